#include "shared/widgets/icon_glyphs.h"

#include <QHash>

namespace kelv {

QString IconGlyphs::glyph(const QString& name) {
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
      {QStringLiteral("check_circle"), QStringLiteral("\u2714")},
      {QStringLiteral("cancel"), QStringLiteral("\u2716")},
      {QStringLiteral("server"), QStringLiteral("\u2630")},
      {QStringLiteral("link"), QStringLiteral("\u26ad")},
      {QStringLiteral("open_file"), QStringLiteral("\u2750")},
      {QStringLiteral("play_circle"), QStringLiteral("\u25b6")},
      {QStringLiteral("chevron_forward"), QStringLiteral("\u203a")},
      {QStringLiteral("arrow_back"), QStringLiteral("\u2190")},
      {QStringLiteral("network_check"), QStringLiteral("\u21c4")},
      {QStringLiteral("language"), QStringLiteral("\U0001f310")},
      {QStringLiteral("check"), QStringLiteral("\u2713")},
      {QStringLiteral("radio_off"), QStringLiteral("\u25cb")},
      {QStringLiteral("arrow_drop_down"), QStringLiteral("\u25be")},
      {QStringLiteral("verified_user"), QStringLiteral("\U0001f6e1")},
      {QStringLiteral("inbox"), QStringLiteral("\u2610")},
      {QStringLiteral("dark_mode"), QStringLiteral("\u263e")},
      {QStringLiteral("login"), QStringLiteral("\u21e5")},
      {QStringLiteral("animation"), QStringLiteral("\u25ce")},
      {QStringLiteral("notifications"), QStringLiteral("\u266a")},
      {QStringLiteral("skip_next"), QStringLiteral("\u23ed")},
      {QStringLiteral("download"), QStringLiteral("\u2913")},
      {QStringLiteral("grid_view"), QStringLiteral("\u229e")},
      {QStringLiteral("history"), QStringLiteral("\u21ba")},
      {QStringLiteral("subtitles"), QStringLiteral("\u2261")},
      {QStringLiteral("playlist"), QStringLiteral("\u2630")},
      {QStringLiteral("add"), QStringLiteral("+")},
      {QStringLiteral("person"), QStringLiteral("\u263a")},
      {QStringLiteral("person_add"), QStringLiteral("\u263b")},
      {QStringLiteral("edit"), QStringLiteral("\u270e")},
      {QStringLiteral("delete"), QStringLiteral("\u2717")},
      {QStringLiteral("more_vert"), QStringLiteral("\u22ee")},
      {QStringLiteral("shield"), QStringLiteral("\u26e8")},
      {QStringLiteral("lock_open"), QStringLiteral("\U0001f513")},
      {QStringLiteral("category"), QStringLiteral("\u25a6")},
      {QStringLiteral("pin"), QStringLiteral("#")},
      {QStringLiteral("help"), QStringLiteral("?")},
      {QStringLiteral("privacy"), QStringLiteral("\u26bf")},
      {QStringLiteral("gavel"), QStringLiteral("\u2696")},
  };
  return glyphs.value(name, QStringLiteral("\u26a0"));
}

}  // namespace kelv
