#pragma once

#include "l10n/app_localizations.h"

#include <QString>

#include <exception>
#include <optional>

namespace kelv {

struct FailureDescription {
  QString icon;  // icon name: "error", "wifi_off", "hourglass", "lock", "search_off", "dns", "description",
                 // "sd_card"
  QString title;
  QString message;
  std::optional<QString> detail;  // the AppFailure's technical detail, already masked
};

// What the user is doing where the failure shows: advice that names a next
// step must name one that is there.
enum class FailureMoment { any, addingSource };

// Icon, title and message of any caught error; an AppFailure gives the best texts.
[[nodiscard]] FailureDescription describeFailure(const AppLocalizations& l10n,
                                                 const std::exception_ptr& error,
                                                 FailureMoment moment = FailureMoment::any);

}  // namespace kelv
