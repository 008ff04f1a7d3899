#pragma once

#include "core/state/providers.h"
#include "data/datasources/local/app_database.h"

#include <memory>
#include <stdexcept>

namespace kelv {

class NotOverriddenError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The opened database; the entry point overrides it with the file it opened.
extern const state::Provider<std::shared_ptr<AppDatabase>> appDatabaseProvider;

}  // namespace kelv
