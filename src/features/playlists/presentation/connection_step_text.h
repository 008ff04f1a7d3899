#pragma once

#include "data/services/connection_test_report.h"
#include "l10n/app_localizations.h"

#include <QString>

#include <cstdint>

namespace kelv {

// Wraps text in left-to-right isolates so that host names, addresses and
// types keep their order inside right-to-left lines.
[[nodiscard]] QString ltrIsolate(const QString& text);

// "27 bytes" below 1 KiB, "1.5 KB" below 1 MiB, "1.0 MB" from there.
[[nodiscard]] QString formatSize(const AppLocalizations& l10n, std::int64_t bytes);

// One line of the connection test dialog for a step's detail.
[[nodiscard]] QString describeConnectionStep(const AppLocalizations& l10n, const ConnectionTestDetail& detail,
                                             bool rightToLeft);

}  // namespace kelv
