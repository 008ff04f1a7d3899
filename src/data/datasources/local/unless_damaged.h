#pragma once

#include "data/datasources/local/database_health.h"

#include <QCoroTask>

#include <exception>

namespace kelv {

// Awaits one part of what a page shows (the user's favourites, groups,
// history or orders; a row of the catalogue): one that meets a damaged page gives
// an empty value, its error kept in `error` when asked for, so the rest of
// the page still shows. Any other error goes on.
template <class T>
QCoro::Task<T> unlessDamaged(QCoro::Task<T> read, std::exception_ptr* error = nullptr) {
  try {
    co_return co_await std::move(read);
  } catch (const std::exception& e) {
    if (!DatabaseHealth::isDamage(e)) throw;
    if (error) *error = std::current_exception();
  }
  co_return T{};
}

}  // namespace kelv
