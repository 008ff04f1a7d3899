/*
 * Builds the player's menus and labels as plain lists of OptionEntry rows and strings: display
 * modes and zoom, speeds, the more menu, sleep timer choices and the stream information sheet.
 * Each builder reads only its arguments and the localisation object, so calling it again with new
 * inputs gives the updated menu. Row keys are derived from row values, giving each choice a stable
 * control name.
 */
#include "features/player/presentation/player_menus.h"

#include "core/extensions/duration_extensions.h"

#include <cmath>
#include <iterator>

namespace kelv::player_menus {

namespace {

// The row's control is named after its value ("option-fill").
QString keyFor(const QVariant& value) { return QStringLiteral("option-") + value.toString(); }

// An action row.
OptionEntry item(QString label, QString icon, QVariant value, bool enabled = true) {
  // The key is read before value is moved into the entry.
  QString key = keyFor(value);
  return OptionEntry{.label = std::move(label),
                     .icon = std::move(icon),
                     .value = std::move(value),
                     .enabled = enabled,
                     .key = std::move(key)};
}

// One choice of a set.
OptionEntry choice(QString label, QVariant value, bool checked) {
  // As in item, the key must be read before value is moved.
  QString key = keyFor(value);
  return OptionEntry{.label = std::move(label),
                     .value = std::move(value),
                     .checkable = true,
                     .checked = checked,
                     .key = std::move(key)};
}

// Dividers are built disabled and carry no key.
OptionEntry divider() { return OptionEntry{.kind = OptionEntry::Kind::divider, .enabled = false}; }

OptionEntry row(QString label, const QString& value) {
  return OptionEntry{.label = std::move(label), .value = value};
}

QString statusText(PlaybackStatus status, const AppLocalizations& l10n) {
  switch (status) {
    case PlaybackStatus::idle:
      return l10n.playbackIdle();
    case PlaybackStatus::loading:
      return l10n.playbackLoading();
    case PlaybackStatus::playing:
      return l10n.playbackPlaying();
    case PlaybackStatus::paused:
      return l10n.playbackPaused();
    case PlaybackStatus::ended:
      return l10n.playbackEnded();
    case PlaybackStatus::error:
      return l10n.playbackError();
  }
  // Reached only for a value outside the enum's listed statuses.
  return l10n.unknown();
}

}  // namespace

QString speedLabel(double speed) {
  // Six significant digits, with .0 added to whole numbers: 1 becomes 1.0x and 1.25 stays 1.25x.
  QString text = QString::number(speed, 'g', 6);
  if (!text.contains(u'.') && !text.contains(u'e')) text += QStringLiteral(".0");
  return text + u'x';
}

// Always two decimals, so 1.5 reads 1.50; the same text feeds both labels and zoom keys.
QString zoomFactorText(double zoom) { return QString::number(zoom, 'f', 2); }

std::optional<QString> zoomBadge(const VideoDisplayState& display, const AppLocalizations& l10n) {
  // No badge outside zoom mode or at a zoom of 1.0 or below.
  if (display.mode != VideoDisplayMode::zoom || display.zoom <= 1.0) return std::nullopt;
  return l10n.zoomLevel(zoomFactorText(display.zoom));
}

std::optional<QString> nowNextLine(const std::optional<NowNext>& entry, const AppLocalizations& l10n,
                                   bool rightToLeft) {
  // Nothing without a current programme; a missing next programme leaves only the current title.
  if (!entry || !entry->now) return std::nullopt;
  // In a right-to-left line each title keeps its own direction, and the
  // line takes the interface's: a Latin title first would turn it around.
  const auto title = [rightToLeft](const std::string& text) {
    const QString value = QString::fromStdString(text);
    return rightToLeft ? QChar(0x2068) + value + QChar(0x2069) : value;
  };
  QString line = title(entry->now->title);
  if (entry->next) line += QStringLiteral("  \u00B7  ") + l10n.nextProgram(title(entry->next->title));
  // The line-level mark goes once in front, and only in right-to-left layouts.
  return rightToLeft ? QChar(0x200F) + line : line;
}

QString volumeIcon(double volume) {
  // Zero or less is off, below 0.5 low, and 0.5 and up high, so 0.5 itself shows volume_up.
  if (volume <= 0.0) return QStringLiteral("volume_off");
  return volume < 0.5 ? QStringLiteral("volume_down") : QStringLiteral("volume_up");
}

std::vector<OptionEntry> displayMenu(const VideoDisplayState& display, const AppLocalizations& l10n) {
  // zoomed needs zoom mode above 1.0; effectiveZoom treats any other mode as 1.0, so zoom in stays
  // available there while the limit allows.
  const bool zoomed = display.mode == VideoDisplayMode::zoom && display.zoom > 1.0;
  const double effectiveZoom = display.mode == VideoDisplayMode::zoom ? display.zoom : 1.0;
  std::vector<OptionEntry> entries;
  entries.push_back(
      OptionEntry{.kind = OptionEntry::Kind::heading, .label = l10n.display(), .enabled = false});
  entries.push_back(choice(l10n.displayFit(), kFit, display.mode == VideoDisplayMode::fit));
  entries.push_back(choice(l10n.displayFill(), kFill, display.mode == VideoDisplayMode::fill));
  entries.push_back(choice(l10n.displayOriginal(), kOriginal, display.mode == VideoDisplayMode::original));
  entries.push_back(divider());
  for (double factor : kZoomFactors) {
    // Exact double equality: only a zoom equal to a listed factor checks its row.
    const bool checked = display.mode == VideoDisplayMode::zoom && display.zoom == factor;
    // Each factor's value is kZoomPrefix plus its two-decimal text, and keyFor adds the option-
    // prefix to that.
    entries.push_back(
        choice(l10n.zoomLevel(zoomFactorText(factor)), kZoomPrefix + zoomFactorText(factor), checked));
  }
  entries.push_back(divider());
  // Zoom in is offered below kMaxZoom; zoom out and reset only while zoomed.
  entries.push_back(
      item(l10n.zoomIn(), QStringLiteral("zoom_in"), kZoomIn, effectiveZoom < VideoDisplayState::kMaxZoom));
  entries.push_back(item(l10n.zoomOut(), QStringLiteral("zoom_out"), kZoomOut, zoomed));
  entries.push_back(item(l10n.resetZoom(), QStringLiteral("frame"), kReset, zoomed));
  return entries;
}

std::vector<OptionEntry> speedMenu(double current) {
  std::vector<OptionEntry> entries;
  entries.reserve(std::size(kSpeeds));
  // The speed equal to current is checked, and none is when current matches no listed speed.
  for (double speed : kSpeeds) entries.push_back(choice(speedLabel(speed), speed, speed == current));
  return entries;
}

std::vector<OptionEntry> moreMenu(bool live, bool muted, bool fullscreen, bool sleepRunning,
                                  const AppLocalizations& l10n) {
  std::vector<OptionEntry> entries;
  // The tracks, fullscreen and mute rows, and the divider after them, appear only for live
  // playback.
  if (live) {
    entries.push_back(item(l10n.audioAndSubtitles(), QStringLiteral("subtitles"), kTracks));
    entries.push_back(fullscreen ? item(l10n.exitFullscreen(), QStringLiteral("fullscreen_exit"), kFullscreen)
                                 : item(l10n.fullscreen(), QStringLiteral("fullscreen"), kFullscreen));
    entries.push_back(muted ? item(l10n.unmute(), QStringLiteral("volume_up"), kMute)
                            : item(l10n.mute(), QStringLiteral("volume_off"), kMute));
    entries.push_back(divider());
  }
  entries.push_back(item(l10n.sleepTimer(),
                         sleepRunning ? QStringLiteral("bedtime") : QStringLiteral("bedtime_outline"),
                         kSleep));
  entries.push_back(item(l10n.streamInfo(), QStringLiteral("info"), kInfo));
  return entries;
}

std::vector<OptionEntry> sleepTimerOptions(const AppLocalizations& l10n) {
  std::vector<OptionEntry> entries;
  for (int minutes : kSleepMinutes) {
    // A value of 0 is labelled off.
    OptionEntry entry = item(minutes == 0 ? l10n.off() : l10n.minutesCount(minutes), {}, minutes);
    // The key is replaced with sleep-N, so these rows do not use keyFor's option- names.
    entry.key = QStringLiteral("sleep-%1").arg(minutes);
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<OptionEntry> diagnosticsRows(const PlaybackDiagnostics& diagnostics, const PlayerState& state,
                                         const AppLocalizations& l10n) {
  std::vector<OptionEntry> rows;
  // A width below 1 is unknown; the height is shown as given.
  rows.push_back(
      row(l10n.resolution(),
          diagnostics.width >= 1
              // Isolated left to right: in Arabic it would read "1080 × 1920".
              ? QStringLiteral("\u2066%1 \u00D7 %2\u2069").arg(diagnostics.width).arg(diagnostics.height)
              : l10n.unknown()));
  if (diagnostics.videoCodec) rows.push_back(row(l10n.videoCodec(), *diagnostics.videoCodec));
  if (diagnostics.audioCodec) rows.push_back(row(l10n.audioCodec(), *diagnostics.audioCodec));
  // Zero fps and bitrate count as unknown and drop their rows, while dropped frames and buffered
  // are always listed.
  if (diagnostics.fps > 0) rows.push_back(row(l10n.fps(), QString::number(diagnostics.fps, 'f', 1)));
  // Bits per second become megabits with one decimal: 4,500,000 shows as 4.5.
  if (diagnostics.bitrate > 0) {
    rows.push_back(row(l10n.bitrate(), l10n.bitrateMbps(QString::number(
                                           static_cast<double>(diagnostics.bitrate) / 1'000'000.0, 'f', 1))));
  }
  rows.push_back(row(l10n.droppedFrames(), QString::number(diagnostics.droppedFrames)));
  rows.push_back(row(l10n.buffered(), DurationFormatting::playerLabel(state.buffered)));
  rows.push_back(row(l10n.playerState(), statusText(state.status, l10n)));
  return rows;
}

}  // namespace kelv::player_menus
