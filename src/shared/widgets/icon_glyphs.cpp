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
      {QStringLiteral("volume_off"), QStringLiteral("\U0001f507")},
      {QStringLiteral("volume_up"), QStringLiteral("\U0001f50a")},
      {QStringLiteral("open_in_full"), QStringLiteral("\u2922")},
      {QStringLiteral("close_fullscreen"), QStringLiteral("\u2921")},
      {QStringLiteral("swap"), QStringLiteral("\u21c6")},
      {QStringLiteral("more_vert"), QStringLiteral("\u22ee")},
      {QStringLiteral("add"), QStringLiteral("+")},
      {QStringLiteral("cloud_off"), QStringLiteral("\u2601")},
      {QStringLiteral("grid_view"), QStringLiteral("\u229e")},
      {QStringLiteral("fullscreen"), QStringLiteral("\u26f6")},
      {QStringLiteral("fullscreen_exit"), QStringLiteral("\u2716")},
      {QStringLiteral("hd"), QStringLiteral("HD")},
      {QStringLiteral("surround_sound"), QStringLiteral("\u25c9")},
      {QStringLiteral("speaker"), QStringLiteral("\u25ce")},
      {QStringLiteral("move"), QStringLiteral("\u2725")},
      {QStringLiteral("close"), QStringLiteral("\u2715")},
      {QStringLiteral("favorite"), QStringLiteral("\u2665")},
      {QStringLiteral("history"), QStringLiteral("\u231a")},
      {QStringLiteral("search"), QStringLiteral("\u2315")},
      {QStringLiteral("check"), QStringLiteral("\u2713")},
      {QStringLiteral("live_tv"), QStringLiteral("\u25a3")},
      {QStringLiteral("arrow_drop_down"), QStringLiteral("\u25be")},
  };
  return glyphs.value(name, QStringLiteral("\u26a0"));
}

}  // namespace kelv
