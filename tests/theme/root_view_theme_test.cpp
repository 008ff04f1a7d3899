#include <QQmlEngine>

#include "app/app_context.h"
#include "app/providers.h"
#include "app/qml_module.h"
#include "core/state/qml_container.h"
#include "core/theme/theme.h"
#include "features/settings/application/settings_controller.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>

namespace kelv {
namespace {

TEST(RootViewTheme, FollowsTheStoredThemeModeAtOnce) {
  QTemporaryDir dir;
  state::Container container({appDatabaseProvider.overrideWithValue(AppDatabase::open(dir.path()))});
  const auto setMode = [&container](AppThemeMode mode) {
    container.notifier(settingsProvider).update([mode](const AppSettings& s) {
      return s.copyWith({.themeMode = mode});
    });
  };
  setMode(AppThemeMode::light);
  QQmlEngine engine;
  addAppModuleImportPath(engine);
  state::setQmlContainer(engine, container);
  QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml")));
  std::unique_ptr<QObject> root(component.create());
  ASSERT_NE(root, nullptr) << component.errorString().toStdString();
  auto* theme = engine.singletonInstance<ThemeState*>(qmlTypeId("Kelv", 1, 0, "Theme"));
  ASSERT_NE(theme, nullptr);

  EXPECT_FALSE(theme->dark());
  EXPECT_EQ(theme->colors().background, AppTheme::light().colors.background);

  setMode(AppThemeMode::dark);
  EXPECT_TRUE(theme->dark());
  EXPECT_EQ(theme->colors().background, AppTheme::dark().colors.background);

  setMode(AppThemeMode::system);
  auto* context = engine.singletonInstance<AppContext*>(qmlTypeId("Kelv", 1, 0, "AppContext"));
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(theme->dark(), context->darkTheme());

  root.reset();
}

TEST(RootViewTheme, TokensReachQml) {
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData(R"(
    import QtQuick
    import Kelv
    QtObject {
      property real card: QuorvantaRadii.card
      property real pill: QuorvantaRadii.pill
      property real glowBlur: QuorvantaFocus.glow[0].blurRadius
      property int bodySize: Theme.text.bodyMedium.font.pixelSize
      property real titleLineHeight: Theme.text.titleLarge.lineHeight
      property color primary: Theme.colors.primary
      property int buttonHeight: Theme.metrics.buttonMinHeight
      property bool tv: FormFactorContext.isTv
      property bool focusNavigation: FormFactorContext.usesFocusNavigation
    })",
                    QUrl());
  std::unique_ptr<QObject> object(component.create());
  ASSERT_NE(object, nullptr) << component.errorString().toStdString();

  EXPECT_EQ(object->property("card").toDouble(), 12);
  EXPECT_EQ(object->property("pill").toDouble(), 999);
  EXPECT_EQ(object->property("glowBlur").toDouble(), 24);
  EXPECT_EQ(object->property("bodySize").toInt(), 14);
  EXPECT_DOUBLE_EQ(object->property("titleLineHeight").toDouble(), 1.3);
  EXPECT_EQ(object->property("primary").value<QColor>(), QColor(0x2F, 0x7F, 0xE6));
  EXPECT_EQ(object->property("buttonHeight").toInt(), 48);
  EXPECT_FALSE(object->property("tv").toBool());
  EXPECT_TRUE(object->property("focusNavigation").toBool());
}

}  // namespace
}  // namespace kelv
