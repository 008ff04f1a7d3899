#pragma once

#include "data/services/import_progress.h"
#include "data/services/import_summary.h"
#include "l10n/app_localizations.h"

#include <QString>

#include <optional>

namespace kelv {

// The progress view's stage line; "Preparing…" before the first step.
[[nodiscard]] QString importProgressText(const AppLocalizations& l10n,
                                         const std::optional<ImportProgress>& progress);

// "12 channels · 1 series", only counts above 0, or "Ready to play.".
[[nodiscard]] QString importCountsText(const AppLocalizations& l10n, const ImportSummary& summary);

}  // namespace kelv
