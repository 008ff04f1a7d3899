// Every built screen as the router shows it, in English and in Arabic (right
// to left), on a large and a small window: the names a user reads first are
// there in full, and each view is saved under build/tests/screens/ for a
// person to look at.
#include "domain/entities/app_language.h"
#include "features/profiles/application/active_profile.h"
#include "features/settings/application/settings_controller.h"
#include "l10n/l10n.h"
#include "routing/route_table.h"
#include "shared/widgets/icons/icon_font.h"
#include "shell_app.h"
#include "support/coro_test.h"

#include <QFontDatabase>
#include <QRegularExpression>
#include <QTest>

namespace kelv {
namespace {

struct Stop {
  const char* location;
  const char* waitFor;  // an item that shows once the page has loaded
  QStringList mustFit;  // named texts that must be whole at 1280 × 800
};

class ScreenTourTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    Profile me;
    me.id = "me";
    me.name = "Me";
    test::shellApp().container->set(activeProfileProvider, std::optional<Profile>(me));
  }
  void TearDown() override { useLanguage("en"); }

  // As the language picker does: the setting, which the app follows.
  static void useLanguage(const char* code) {
    AppLanguage wanted = AppLanguage::english;
    for (const AppLanguage language : kAppLanguages) {
      if (appLanguageCode(language) == std::optional<std::string_view>(code)) wanted = language;
    }
    test::runTask(
        test::shellApp().container->notifier(settingsProvider).update([wanted](const AppSettings& s) {
          AppSettings next = s;
          next.appLanguage = wanted;
          return next;
        }));
    L10n::setCurrentLanguage(QString::fromLatin1(code));
  }
};

TEST_P(ScreenTourTest, EveryScreenReadsInFullInBothDirections) {
  const QString language = QString::fromLatin1(GetParam());
  useLanguage(GetParam());
  const Stop stops[] = {
      {"/live", "channel-n1", {QStringLiteral("destinationLabel"), QStringLiteral("categoryName")}},
      {"/settings", "themeTile", {QStringLiteral("destinationLabel"), QStringLiteral("settingsRowTitle")}},
      {"/multiscreen", "multiscreenGrid", {}},
      {"/notifications", "notifications-empty", {}},
      {"/profiles", "addProfileTile", {QStringLiteral("addProfileLabel")}},
      {"/onboarding", "getStarted", {QStringLiteral("getStarted")}},
      {"/playlists/add", "sourceXtream", {}},
  };
  for (const Stop& stop : stops) {
    for (const QSize size : {QSize(1280, 800), QSize(900, 600)}) {
      test::shellApp().router().go(QString::fromLatin1(stop.location));
      test::ScreenWindow app(*test::shellApp().container,
                             QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {}, size);
      ASSERT_NE(app.item, nullptr);
      const QString page = QString::fromLatin1(stop.waitFor);
      EXPECT_TRUE(QTest::qWaitFor(
          [&] {
            auto* item = app.find<QQuickItem>(page);
            return item && item->isVisible();
          },
          5000))
          << stop.location;
      test::drainEvents();
      if (size.width() >= 1280) {
        EXPECT_TRUE(app.textsFit(stop.mustFit)) << stop.location << " " << GetParam();
      }
      QString file = QString::fromLatin1(stop.location).mid(1).replace(QLatin1Char('/'), QLatin1Char('-'));
      app.grab(QStringLiteral("tour-%1-%2-%3").arg(file, language).arg(size.width()));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenTourTest, ::testing::Values("en", "ar"));

// The page a route names, loaded where the router shows it.
QQuickItem* loadedPage(QQuickItem* item, const QString& page) {
  if (item->property("page").toString() == page && item->property("status").toInt() == 1 /* Loader.Ready */ &&
      item->property("item").value<QQuickItem*>()) {
    return item;
  }
  for (QQuickItem* child : item->childItems()) {
    if (auto* found = loadedPage(child, page)) return found;
  }
  return nullptr;
}

TEST_F(ScreenTourTest, EveryRouteOpensItsPage) {
  test::ScreenWindow app(*test::shellApp().container, QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"),
                         {}, QSize(1280, 800));
  ASSERT_NE(app.item, nullptr);
  for (const RouteDefinition& route : RouteTable::routes()) {
    // A parameter names an item the catalogue may not hold: the page still opens.
    QString location = route.pattern;
    location.replace(QRegularExpression(QStringLiteral(":\\w+")), QStringLiteral("n1"));
    test::shellApp().router().go(location);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return loadedPage(app.window.contentItem(), route.page) != nullptr; }, 5000))
        << location.toStdString() << " did not open " << route.page.toStdString();
  }
  test::shellApp().router().go(QStringLiteral("/home"));
}

// One view in each of the twelve languages: a font draws every script (no
// boxes for Chinese, Japanese or Korean), and the settings read in full.
class LanguageTourTest : public ScreenTourTest {};

TEST_P(LanguageTourTest, SettingsReadInFullInEveryLanguage) {
  const QString language = QString::fromLatin1(GetParam());
  useLanguage(GetParam());
  const struct {
    const char* language;
    QFontDatabase::WritingSystem script;
  } scripts[] = {{"ar", QFontDatabase::Arabic},
                 {"ru", QFontDatabase::Cyrillic},
                 {"ja", QFontDatabase::Japanese},
                 {"ko", QFontDatabase::Korean},
                 {"zh", QFontDatabase::SimplifiedChinese}};
  for (const auto& s : scripts) {
    if (language == QLatin1String(s.language)) {
      EXPECT_FALSE(QFontDatabase::families(s.script).isEmpty()) << "no font for " << s.language;
    }
  }
  test::shellApp().router().go(QStringLiteral("/settings"));
  test::ScreenWindow app(*test::shellApp().container, QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"),
                         {}, QSize(1280, 800));
  ASSERT_NE(app.item, nullptr);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        auto* item = app.find<QQuickItem>(QStringLiteral("themeTile"));
        return item && item->isVisible();
      },
      5000));
  test::drainEvents();
  EXPECT_TRUE(app.textsFit({QStringLiteral("destinationLabel"), QStringLiteral("languageTileName")}))
      << GetParam();
  // The row's arrow points along the reading direction.
  const QString forward = IconGlyphs::glyph(
      language == QLatin1String("ar") ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"),
      false);
  EXPECT_EQ(app.find<QQuickItem>(QStringLiteral("languageTileChevron"))->property("text").toString(), forward)
      << GetParam();
  app.grab(QStringLiteral("tour-language-%1").arg(language));
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageTourTest,
                         ::testing::Values("en", "ar", "de", "es", "fr", "it", "ja", "ko", "pt", "ru", "tr",
                                           "zh"));

}  // namespace
}  // namespace kelv
