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
  };
  return glyphs.value(name, QStringLiteral("\u26a0"));
}

}  // namespace kelv
