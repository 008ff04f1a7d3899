#include "shared/widgets/icons/icon_font.h"

#include "core/logging/app_logger.h"
#include "l10n/l10n.h"
#include "shared/shared_log.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace kelv {

namespace {

struct Codepoint {
  std::string_view name;
  char32_t code;
};

constexpr Codepoint kCodepoints[] = {
#include "icons/material_icon_codepoints.inc"
};

// Names the app used before it drew the Material font, and a few names of
// outlined variants that the regular font draws under another name.
const QHash<QString, QString>& aliases() {
  static const QHash<QString, QString> table = {
      {QStringLiteral("play"), QStringLiteral("play_arrow")},
      {QStringLiteral("restart"), QStringLiteral("restart_alt")},
      {QStringLiteral("frame"), QStringLiteral("crop_free")},
      {QStringLiteral("server"), QStringLiteral("dns")},
      {QStringLiteral("open_file"), QStringLiteral("folder_open")},
      {QStringLiteral("rocket"), QStringLiteral("rocket_launch")},
      {QStringLiteral("gamepad"), QStringLiteral("sports_esports")},
      {QStringLiteral("heart"), QStringLiteral("favorite")},
      {QStringLiteral("radio_off"), QStringLiteral("radio_button_unchecked")},
      {QStringLiteral("swap"), QStringLiteral("swap_horiz")},
      {QStringLiteral("move"), QStringLiteral("open_with")},
      {QStringLiteral("playlist"), QStringLiteral("playlist_play")},
      {QStringLiteral("pin"), QStringLiteral("push_pin")},
      {QStringLiteral("pin_outlined"), QStringLiteral("push_pin")},
      {QStringLiteral("privacy"), QStringLiteral("privacy_tip")},
      {QStringLiteral("calendar"), QStringLiteral("calendar_today")},
      {QStringLiteral("calendar_outlined"), QStringLiteral("calendar_today")},
      {QStringLiteral("favorite_outlined"), QStringLiteral("favorite_border")},
      {QStringLiteral("hourglass"), QStringLiteral("hourglass_empty")},
      {QStringLiteral("grid"), QStringLiteral("grid_view")},
      {QStringLiteral("bedtime_outline"), QStringLiteral("bedtime_off")},
      {QStringLiteral("chevron_forward"), QStringLiteral("chevron_right")},
      {QStringLiteral("passkey"), QStringLiteral("password")},
  };
  return table;
}

// Arrows that point along the reading direction turn round in right-to-left text.
const QHash<QString, QString>& mirrored() {
  static const QHash<QString, QString> table = {
      {QStringLiteral("chevron_right"), QStringLiteral("chevron_left")},
      {QStringLiteral("arrow_back"), QStringLiteral("arrow_forward")},
      {QStringLiteral("arrow_forward"), QStringLiteral("arrow_back")},
  };
  return table;
}

std::optional<char32_t> codepoint(const QString& name) {
  const QByteArray key = name.toLatin1();
  const std::string_view wanted(key.constData(), static_cast<std::size_t>(key.size()));
  const auto* it = std::lower_bound(std::begin(kCodepoints), std::end(kCodepoints), wanted,
                                    [](const Codepoint& c, std::string_view n) { return c.name < n; });
  if (it == std::end(kCodepoints) || it->name != wanted) return std::nullopt;
  return it->code;
}

// The Material name for an app name: an alias, the name itself, or for an
// outlined variant the font's outline glyph or else the filled one.
std::optional<char32_t> resolve(const QString& name, bool rightToLeft) {
  QString material = aliases().value(name, name);
  if (rightToLeft) material = mirrored().value(material, material);
  if (auto code = codepoint(material)) return code;
  static const QString outlined = QStringLiteral("_outlined");
  if (!material.endsWith(outlined)) return std::nullopt;
  const QString base = material.chopped(outlined.size());
  for (const QString& candidate :
       {base + QStringLiteral("_outline"), base + QStringLiteral("_border"), base}) {
    if (auto code = codepoint(candidate)) return code;
  }
  return std::nullopt;
}

// The character of the icon, or an empty text for an unknown name (logged once).
QString character(const QString& name, bool rightToLeft) {
  if (name.isEmpty()) return {};
  if (auto code = resolve(name, rightToLeft)) return QString::fromUcs4(&*code, 1);
  static QSet<QString> reported;
  if (!reported.contains(name)) {
    reported.insert(name);
    AppLogger::instance().warning(lcShared(), QStringLiteral("no icon named ") + name);
  }
  return {};
}

}  // namespace

QString IconGlyphs::glyph(const QString& name) { return character(name, L10n::instance().isRightToLeft()); }

QString IconGlyphs::glyph(const QString& name, bool rightToLeft) { return character(name, rightToLeft); }

bool IconGlyphs::known(const QString& name) { return resolve(name, false).has_value(); }

void installIconFont() {
  static bool installed = false;
  if (installed || !qGuiApp) return;
  installed = true;
  const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) {
    AppLogger::instance().error(lcShared(), QStringLiteral("the icon font could not be loaded"));
    return;
  }
  // The resolved family first: an alias such as "Sans Serif" would let the
  // icon font, which maps letters for its ligatures, draw ordinary text.
  QFont font = QGuiApplication::font();
  font.setFamilies({QFontInfo(font).family(), families.front()});
  QGuiApplication::setFont(font);
}

}  // namespace kelv
