#pragma once

#include "domain/entities/epg.h"
#include "features/player/application/video_display_state.h"
#include "features/player/domain/playback_diagnostics.h"
#include "features/player/domain/player_state.h"
#include "l10n/app_localizations.h"
#include "shared/widgets/popups/option_list_model.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// The contents of the player overlay's menus, dialogs and sheets, and the
// small texts of its controls.
namespace kelv::player_menus {

inline constexpr std::array<double, 6> kSpeeds{0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
inline constexpr std::array<double, 4> kZoomFactors{1.0, 1.25, 1.5, 2.0};
inline constexpr std::array<int, 7> kSleepMinutes{0, 15, 30, 45, 60, 90, 120};

// Values the display menu's rows give back.
inline const QString kFit = QStringLiteral("fit");
inline const QString kFill = QStringLiteral("fill");
inline const QString kOriginal = QStringLiteral("original");
inline const QString kZoomPrefix = QStringLiteral("zoom:");
inline const QString kZoomIn = QStringLiteral("zoomIn");
inline const QString kZoomOut = QStringLiteral("zoomOut");
inline const QString kReset = QStringLiteral("reset");

// Values the More menu's rows give back.
inline const QString kTracks = QStringLiteral("tracks");
inline const QString kFullscreen = QStringLiteral("fullscreen");
inline const QString kMute = QStringLiteral("mute");
inline const QString kSleep = QStringLiteral("sleep");
inline const QString kInfo = QStringLiteral("info");

// Shortest form with at least one decimal, then "x": 1.0x, 1.25x.
[[nodiscard]] QString speedLabel(double speed);
// Two decimals: 1.25, 1.50.
[[nodiscard]] QString zoomFactorText(double zoom);
// The zoom badge of the top bar, absent unless zoomed above 1.
[[nodiscard]] std::optional<QString> zoomBadge(const VideoDisplayState& display,
                                               const AppLocalizations& l10n);
// The current programme, then "  ·  Next: …" when a next one is known.
[[nodiscard]] std::optional<QString> nowNextLine(const std::optional<NowNext>& entry,
                                                 const AppLocalizations& l10n, bool rightToLeft = false);
// volume_off at 0 or below, volume_down below 0.5, volume_up from 0.5.
[[nodiscard]] QString volumeIcon(double volume);

[[nodiscard]] std::vector<OptionEntry> displayMenu(const VideoDisplayState& display,
                                                   const AppLocalizations& l10n);
[[nodiscard]] std::vector<OptionEntry> speedMenu(double current);
[[nodiscard]] std::vector<OptionEntry> moreMenu(bool live, bool muted, bool fullscreen, bool sleepRunning,
                                                const AppLocalizations& l10n);
[[nodiscard]] std::vector<OptionEntry> sleepTimerOptions(const AppLocalizations& l10n);
// The stream information sheet: label and value per row.
[[nodiscard]] std::vector<OptionEntry> diagnosticsRows(const PlaybackDiagnostics& diagnostics,
                                                       const PlayerState& state,
                                                       const AppLocalizations& l10n);

}  // namespace kelv::player_menus
