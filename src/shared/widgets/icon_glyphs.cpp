/*
 * Maps the app's icon names to single characters or short strings that the default fonts can draw,
 * so a QML item can show an icon as plain text. One function-local table is built on the first
 * call and reused by every later call. Each lookup is a single hash query, and every name the
 * table lacks gets the same glyph as "error". Several names share one glyph, so a glyph on screen
 * does not tell which name asked for it.
 */
#include "shared/widgets/icon_glyphs.h"

#include <QHash>

namespace kelv {

// Matches the name exactly and case-sensitively as a QString key; it does no trimming, aliasing or
// case folding, so "Play" or "play " falls through to the fallback.
QString IconGlyphs::glyph(const QString& name) {
  // Static local: C++ builds it once, guarded against concurrent first calls, and it lives until
  // the program exits. A key listed twice would keep only one value, so each name appears once
  // here. "pause" maps to two characters and "subtitles" and "add" to ASCII text, so callers must
  // not assume a single code point.
  static const QHash<QString, QString> glyphs = {
      {QStringLiteral("error"), QStringLiteral("\u26a0")},
      {QStringLiteral("wifi_off"), QStringLiteral("\u2298")},
      {QStringLiteral("hourglass"), QStringLiteral("\u231b")},
      {QStringLiteral("lock"), QStringLiteral("\U0001f512")},
      {QStringLiteral("search_off"), QStringLiteral("\u2205")},
      {QStringLiteral("dns"), QStringLiteral("\u2630")},
      {QStringLiteral("description"), QStringLiteral("\u2637")},
      {QStringLiteral("sd_card"), QStringLiteral("\u26c1")},
      {QStringLiteral("refresh"), QStringLiteral("\u21bb")},
      {QStringLiteral("play"), QStringLiteral("\u25b6")},
      {QStringLiteral("pause"), QStringLiteral("\u275a\u275a")},
      {QStringLiteral("replay_10"), QStringLiteral("\u21ba")},
      {QStringLiteral("forward_30"), QStringLiteral("\u21bb")},
      {QStringLiteral("restart"), QStringLiteral("\u21e4")},
      {QStringLiteral("subtitles"), QStringLiteral("CC")},
      {QStringLiteral("volume_off"), QStringLiteral("\u2715")},
      {QStringLiteral("volume_down"), QStringLiteral("\u266a")},
      {QStringLiteral("volume_up"), QStringLiteral("\u266b")},
      {QStringLiteral("fullscreen"), QStringLiteral("\u2922")},
      {QStringLiteral("fullscreen_exit"), QStringLiteral("\u2921")},
      {QStringLiteral("aspect_ratio"), QStringLiteral("\u25ad")},
      {QStringLiteral("more_vert"), QStringLiteral("\u22ee")},
      {QStringLiteral("bedtime"), QStringLiteral("\u263e")},
      {QStringLiteral("bedtime_outline"), QStringLiteral("\u263d")},
      {QStringLiteral("info"), QStringLiteral("\u2139")},
      {QStringLiteral("zoom_in"), QStringLiteral("\u2295")},
      {QStringLiteral("zoom_out"), QStringLiteral("\u2296")},
      {QStringLiteral("frame"), QStringLiteral("\u25a2")},
      {QStringLiteral("cloud_off"), QStringLiteral("\u2601")},
      {QStringLiteral("check_circle"), QStringLiteral("\u2714")},
      {QStringLiteral("cancel"), QStringLiteral("\u2716")},
      {QStringLiteral("server"), QStringLiteral("\u2630")},
      {QStringLiteral("link"), QStringLiteral("\u26ad")},
      {QStringLiteral("open_file"), QStringLiteral("\u2750")},
      {QStringLiteral("play_circle"), QStringLiteral("\u25b6")},
      {QStringLiteral("chevron_forward"), QStringLiteral("\u203a")},
      {QStringLiteral("arrow_back"), QStringLiteral("\u2190")},
      {QStringLiteral("network_check"), QStringLiteral("\u21c4")},
      {QStringLiteral("face"), QStringLiteral("\u263a")},
      {QStringLiteral("star"), QStringLiteral("\u2605")},
      // Shapes the default fonts have: a club for a paw print, a plane for
      // a rocket, a die for a game controller.
      {QStringLiteral("pets"), QStringLiteral("\u2663")},
      {QStringLiteral("rocket"), QStringLiteral("\u2708")},
      {QStringLiteral("music_note"), QStringLiteral("\u266a")},
      {QStringLiteral("gamepad"), QStringLiteral("\u2680")},
      {QStringLiteral("heart"), QStringLiteral("\u2665")},
      {QStringLiteral("bolt"), QStringLiteral("\u26a1")},
      {QStringLiteral("add"), QStringLiteral("+")},
      {QStringLiteral("language"), QStringLiteral("\u2295")},
      {QStringLiteral("check"), QStringLiteral("\u2713")},
      {QStringLiteral("radio_off"), QStringLiteral("\u25cb")},
      {QStringLiteral("arrow_drop_down"), QStringLiteral("\u25be")},
      {QStringLiteral("verified_user"), QStringLiteral("\u2611")},
      {QStringLiteral("inbox"), QStringLiteral("\u2610")},
  };
  // An unknown or empty name never yields an empty string, so a text item always shows a mark.
  // Because it equals the "error" entry, a typo in a name looks on screen like a deliberate error
  // icon.
  return glyphs.value(name, QStringLiteral("\u26a0"));
}

}  // namespace kelv
