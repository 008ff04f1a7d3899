// Every built screen as the router shows it, in English and in Arabic (right
// to left), on a large and a small window: the names a user reads first are
// there in full, and each view is saved under build/tests/screens/ for a
// person to look at.
#include "features/profiles/application/active_profile.h"
#include "l10n/l10n.h"
#include "shell_app.h"
#include "support/coro_test.h"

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
  void TearDown() override { L10n::setCurrentLanguage(QStringLiteral("en")); }
};

TEST_P(ScreenTourTest, EveryScreenReadsInFullInBothDirections) {
  const QString language = QString::fromLatin1(GetParam());
  L10n::setCurrentLanguage(language);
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
      if (size.width() >= 1280) EXPECT_TRUE(app.textsFit(stop.mustFit)) << stop.location << " " << GetParam();
      QString file = QString::fromLatin1(stop.location).mid(1).replace(QLatin1Char('/'), QLatin1Char('-'));
      app.grab(QStringLiteral("tour-%1-%2-%3").arg(file, language).arg(size.width()));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenTourTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace kelv
