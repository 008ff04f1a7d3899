#pragma once

#include "domain/entities/playlist.h"
#include "l10n/app_localizations.h"

#include <QString>

namespace kelv {

// The add-playlist form's pure rules: URL checks, the connection preview and
// the names taken from file paths.
class PlaylistFormRules {
 public:
  enum class UrlCheck { ok, empty, invalid };

  struct UrlPreview {
    QString text;  // empty: nothing to show
    bool warning = false;
  };

  // http(s) with a host for every kind; any other well-formed reference only
  // for a direct stream.
  [[nodiscard]] static UrlCheck checkUrl(const QString& text, PlaylistSourceType kind);
  // "Will connect to: …", the double-scheme warning, or nothing.
  [[nodiscard]] static UrlPreview urlPreview(const AppLocalizations& l10n, const QString& text,
                                             bool rightToLeft);

  // The last part of a path after its last slash or backslash.
  [[nodiscard]] static QString fileNameOf(const QString& path);
  // The file name without its extension; a leading full stop alone is not one.
  [[nodiscard]] static QString nameFromLaunchPath(const QString& path);
  // Ends in ".m3u" or ".m3u8", letter case ignored.
  [[nodiscard]] static bool isPlaylistPath(const QString& path);
};

}  // namespace kelv
