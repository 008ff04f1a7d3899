#pragma once

#include "data/services/connection_test_report.h"
#include "l10n/app_localizations.h"

#include <QString>

namespace kelv {

// Wraps text in left-to-right isolates so that host names, addresses and
// types keep their order inside right-to-left lines.
[[nodiscard]] QString ltrIsolate(const QString& text);

// One line of the connection test dialog for a step's detail.
[[nodiscard]] QString describeConnectionStep(const AppLocalizations& l10n, const ConnectionTestDetail& detail,
                                             bool rightToLeft);

}  // namespace kelv
