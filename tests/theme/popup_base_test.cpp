// Popups are shown in the window's overlay, outside the page tree: they get
// the app's dim, direction and keyboard only through the popup bases and the
// stage. These tests hold every QML popup of the app to that.
#include "app/providers.h"
#include "core/theme/theme.h"
#include "features/settings/application/settings_controller.h"
#include "l10n/l10n.h"
#include "support/qml_sources.h"
#include "support/screen_window.h"
#include "support/wait.h"

#include <QtQuickTest/quicktest.h>
#include <qqml.h>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kelv {
namespace {

TEST(PopupBaseTest, EveryPopupOfTheAppIsOneOfTheBases) {
  const QStringList bases = {QStringLiteral("AppDialog.qml"), QStringLiteral("AppDrawer.qml"),
                             QStringLiteral("AppMenu.qml"), QStringLiteral("AppPopup.qml")};
  // A popup type of Qt Quick Controls made directly, not through a base.
  const QRegularExpression direct(QStringLiteral(R"((^|[^.\w])(Dialog|Drawer|Menu|Popup)\s*\{)"));
  const int files = test::forEachQmlLine([&](const QString& file, int number, const QString& text) {
    if (bases.contains(QFileInfo(file).fileName()) || text.trimmed().startsWith(QStringLiteral("//"))) return;
    const auto match = direct.match(text);
    EXPECT_FALSE(match.hasMatch()) << file.toStdString() << ":" << number << " makes a "
                                   << match.captured(2).toStdString() << "; use App"
                                   << match.captured(2).toStdString() << " (dim, direction, keyboard)";
  });
  EXPECT_GT(files, 100) << "the QML sources were not found";
}

class PopupStageTest : public ::testing::TestWithParam<const char*> {
 protected:
  // The app's setting, not only the current language: each window's app
  // context applies the setting when it starts.
  void SetUp() override {
    const bool arabic = QString::fromLatin1(GetParam()) == QStringLiteral("ar");
    container_->notifier(settingsProvider).update([arabic](const AppSettings& s) {
      AppSettings next = s;
      next.appLanguage = arabic ? AppLanguage::arabic : AppLanguage::english;
      return next;
    });
    ASSERT_TRUE(L10n::setCurrentLanguage(QString::fromLatin1(GetParam())));
  }
  void TearDown() override { L10n::setCurrentLanguage(QStringLiteral("en")); }

  // One base of each kind over the dark stage, with a row of two labels;
  // `dims`: declared modal and dimming, as a dialog is, else as the base is.
  std::unique_ptr<test::ScreenWindow> open(const QString& base, bool dims) {
    auto screen = std::make_unique<test::ScreenWindow>(*container_, R"(
      import QtQuick
      import QtQuick.Layouts
      import QtQuick.Controls
      import Kelv
      Item {
        )" + base.toUtf8() + R"( {
          objectName: "popup"
          )" + QByteArray(dims ? "modal: true; dim: true" : "") + R"(
          width: 320
          height: 200
          x: 480
          y: 300
          RowLayout {
            width: 280
            Label { objectName: "first"; text: "A" }
            Label { objectName: "second"; text: "B"; Layout.fillWidth: true }
          }
        }
      })",
                                                       QSize{1280, 800});
    auto* theme = screen->engine.singletonInstance<ThemeState*>(qmlTypeId("Kelv", 1, 0, "Theme"));
    if (theme) theme->setDark(true);
    QQuickTest::qWaitForPolish(&screen->window);
    const QImage before = screen->window.grabWindow();
    stage_ = before.pixelColor(before.width() / 2, before.height() / 20);
    if (auto* popup = screen->find<QObject>(QStringLiteral("popup")))
      QMetaObject::invokeMethod(popup, "open");
    return screen;
  }

  // The stage beside where the popup opens, before it did.
  QColor stage_;
  QTemporaryDir dir_;
  std::unique_ptr<state::Container> container_ = std::make_unique<state::Container>(
      std::vector<state::Override>{appDatabaseProvider.overrideWithValue(AppDatabase::open(dir_.path()))});
};

// A dialog, drawer or popup dims what is behind it with the theme's dim; a
// menu leaves it as it is (a click beside it only closes it).
TEST_P(PopupStageTest, DialogsDimTheDarkAppDarkMenusDoNotAndAllFollowTheLanguage) {
  const bool arabic = QString::fromLatin1(GetParam()) == QStringLiteral("ar");
  struct Case {
    const char* base;
    bool dims;
  };
  for (const Case& each :
       {Case{"AppDialog", true}, Case{"AppDrawer", true}, Case{"AppPopup", true}, Case{"AppMenu", false}}) {
    const QString base = QString::fromLatin1(each.base);
    SCOPED_TRACE(each.base);
    auto screen = open(base, each.dims);
    auto* popup = screen->find<QObject>(QStringLiteral("popup"));
    ASSERT_NE(popup, nullptr);
    KELV_WAIT_TRUE(popup->property("opened").toBool());
    EXPECT_EQ(popup->property("mirrored").toBool(), arabic);
    auto* first = screen->find<QQuickItem>(QStringLiteral("first"));
    auto* second = screen->find<QQuickItem>(QStringLiteral("second"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->x() > second->x(), arabic) << "the row reads from the language's side";

    // Beside the popup: the stage's near-black, dimmed by the theme's dim,
    // never the style's grey one; beside a menu, the stage as it was.
    const QImage frame = screen->window.grabWindow();
    const QColor beside = frame.pixelColor(frame.width() / 2, frame.height() / 20);
    if (each.dims) {
      EXPECT_LT(beside.lightnessF(), 0.15) << beside.name(QColor::HexArgb).toStdString();
    } else {
      EXPECT_EQ(beside.name(QColor::HexArgb), stage_.name(QColor::HexArgb));
    }
    if (base == QStringLiteral("AppDialog")) {
      screen->grab(QStringLiteral("popup-dim-%1").arg(QString::fromLatin1(GetParam())));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, PopupStageTest, ::testing::Values("en", "ar"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace kelv
