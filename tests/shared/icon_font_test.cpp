// Icons are characters of the bundled Material Icons font: every name a
// screen uses must draw a glyph of that font, never a box or nothing.
#include "shared/widgets/icons/icon_font.h"
#include "app/sidebar_destinations_model.h"
#include "core/errors/app_failure.h"
#include "features/announcements/presentation/announcement_texts.h"
#include "l10n/l10n.h"
#include "l10n/locale_resolution.h"
#include "shared/widgets/avatars/avatar_style.h"
#include "shared/widgets/states/describe_failure.h"

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace kelv {
namespace {

// Icon names written literally in the QML files: IconGlyphs.glyph("…") and
// the icon properties of shared rows and images.
QSet<QString> namesInQml() {
  static const QRegularExpression named(QStringLiteral(
      R"re((?:IconGlyphs\.glyph\(|(?:glyph|icon|fallbackIcon|iconName)\s*:\s*)"([a-z0-9_]+)")re"));
  QSet<QString> names;
  QDirIterator it(QStringLiteral(KELV_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(file.readAll());
    for (const auto& match : named.globalMatch(text)) names.insert(match.captured(1));
  }
  return names;
}

// Names the view models hand to the screens.
QSet<QString> namesFromModels() {
  QSet<QString> names{kBellGlyph, kRingingBellGlyph, kMegaphoneGlyph};
  SidebarDestinationsModel sidebar;
  for (int row = 0; row < sidebar.rowCount(); ++row) {
    const QString path = sidebar.data(sidebar.index(row), SidebarDestinationsModel::PathRole).toString();
    names.insert(sidebar.data(sidebar.index(row), SidebarDestinationsModel::IconRole).toString());
    sidebar.setLocation(path);
    names.insert(sidebar.data(sidebar.index(row), SidebarDestinationsModel::IconRole).toString());
  }
  for (int i = 0; i < kAvatarStyleCount; ++i) names.insert(avatarStyle(i).icon);
  const auto l10n = lookupAppLocalizations(QStringLiteral("en"));
  const std::exception_ptr failures[] = {
      std::make_exception_ptr(NetworkFailure()),        std::make_exception_ptr(TimeoutFailure()),
      std::make_exception_ptr(UnauthorizedFailure()),   std::make_exception_ptr(NotFoundFailure()),
      std::make_exception_ptr(ServerErrorFailure()),    std::make_exception_ptr(StorageFailure()),
      std::make_exception_ptr(ParseFailure()),          std::make_exception_ptr(UnknownFailure()),
      std::make_exception_ptr(std::runtime_error("x")),
  };
  for (const auto& failure : failures) names.insert(describeFailure(*l10n, failure).icon);
  return names;
}

TEST(IconFontTest, EveryIconTheScreensNameIsAGlyphOfTheBundledFont) {
  installIconFont();
  const QRawFont font(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"), 24);
  ASSERT_TRUE(font.isValid());
  const QSet<QString> names = namesInQml() | namesFromModels();
  ASSERT_GT(names.size(), 60);
  for (const QString& name : names) {
    const QString glyph = IconGlyphs::glyph(name);
    ASSERT_FALSE(glyph.isEmpty()) << "no icon named " << name.toStdString();
    EXPECT_TRUE(font.supportsCharacter(glyph.toUcs4().front())) << name.toStdString();
  }
}

TEST(IconFontTest, NamesResolveByAliasAndOutlinedVariant) {
  struct Case {
    const char* name;
    const char* drawnAs;  // empty: nothing is drawn
  } cases[] = {
      {"search", "search"},      {"favorite_outlined", "favorite_border"},
      {"home_outlined", "home"}, {"swap", "swap_horiz"},
      {"no_such_icon", ""},      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IconGlyphs::glyph(QString::fromLatin1(c.name)),
              IconGlyphs::glyph(QString::fromLatin1(c.drawnAs)))
        << c.name;
  }
}

TEST(IconFontTest, ArrowsAlongTheReadingDirectionTurnInRightToLeftText) {
  L10n::setCurrentLanguage(QStringLiteral("ar"));
  EXPECT_EQ(IconGlyphs::glyph(QStringLiteral("chevron_forward")),
            IconGlyphs::glyph(QStringLiteral("chevron_left")));
  EXPECT_EQ(IconGlyphs::glyph(QStringLiteral("arrow_back")), QString(QChar(0xe5c8)))
      << "drawn as arrow_forward";
  EXPECT_EQ(IconGlyphs::glyph(QStringLiteral("search")), QString(QChar(0xe8b6)));
  L10n::setCurrentLanguage(QStringLiteral("en"));
  EXPECT_EQ(IconGlyphs::glyph(QStringLiteral("chevron_forward")),
            IconGlyphs::glyph(QStringLiteral("chevron_right")));
}

// Any text item draws icons: the font is a fallback family of the app font,
// after the platform's own family, so ordinary text keeps its font.
TEST(IconFontTest, TheAppFontFallsBackToTheIconFontAfterItsOwnFamily) {
  installIconFont();
  const QStringList families = QGuiApplication::font().families();
  ASSERT_EQ(families.size(), 2);
  EXPECT_EQ(families.back(), QStringLiteral("Material Icons"));
  EXPECT_NE(families.front(), QStringLiteral("Material Icons"));
}

}  // namespace
}  // namespace kelv
