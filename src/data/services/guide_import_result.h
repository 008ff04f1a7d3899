#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace kelv {

// One guide address of a list that could not be read; its channels keep the
// programmes stored before.
struct GuideSourceFailure {
  QString address;  // as the log shows it, credentials removed
  QString reason;   // the failure's kind and detail, e.g. "parse (not a guide: ...)"

  friend bool operator==(const GuideSourceFailure&, const GuideSourceFailure&) = default;
};

// What one guide refresh stored, and which of its guides failed.
struct GuideImportResult {
  std::int64_t stored = 0;
  std::vector<GuideSourceFailure> failures;

  [[nodiscard]] bool isPartial() const noexcept { return !failures.empty(); }
};

}  // namespace kelv
