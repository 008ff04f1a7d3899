#pragma once

#include "data/services/import_summary.h"

#include <QObject>

#include <exception>
#include <optional>

namespace kelv {

// The outcome of one running import that later callers for the same
// playlist wait for instead of starting a second import.
class ImportTicket : public QObject {
  Q_OBJECT

 public:
  void settle(std::optional<ImportSummary> summary, std::exception_ptr error) {
    summary_ = std::move(summary);
    error_ = std::move(error);
    settled_ = true;
    emit settled();
  }
  [[nodiscard]] bool isSettled() const noexcept { return settled_; }
  // The summary, or the import's failure thrown.
  [[nodiscard]] ImportSummary result() const {
    if (error_) std::rethrow_exception(error_);
    return *summary_;
  }

 signals:
  void settled();

 private:
  std::optional<ImportSummary> summary_;
  std::exception_ptr error_;
  bool settled_ = false;
};

}  // namespace kelv
