/*
 * Checks the L10n singleton as QML sees it. Bindings to its texts, counted messages and
 * right-to-left flag re-evaluate as soon as the current language changes. languageChanged fires
 * once for each real change, and not for an unsupported or unchanged code. The app language
 * setting selects its catalogue.
 */
#include "l10n/l10n.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace kelv {
namespace {

class L10nQmlTest : public ::testing::Test {
 protected:
  // The current language is process-wide, so each test leaves English behind for the tests that
  // follow, which start from it.
  void TearDown() override { L10n::setCurrentLanguage(QStringLiteral("en")); }
};

TEST_F(L10nQmlTest, BindingsFollowALanguageChangeAtOnce) {
  QQmlEngine engine;
  QQmlComponent component(&engine);
  // delete_ carries an underscore because delete is a keyword in both C++ and JavaScript, while
  // its text is still the plain word.
  component.setData(R"(
    import QtQuick
    import Kelv
    Item {
      property string plain: L10n.back
      property string counted: L10n.messages.seasonsCount(3)
      property string reordered: L10n.messages.ctTcpUnreachable(80, 2, "x")
      property string keyword: L10n.delete_
      property bool rtl: L10n.isRightToLeft
    })",
                    QUrl());
  std::unique_ptr<QObject> item(component.create());
  ASSERT_NE(item, nullptr) << component.errorString().toStdString();
  EXPECT_EQ(item->property("plain").toString(), QStringLiteral("Back"));
  EXPECT_EQ(item->property("counted").toString(), QStringLiteral("3 seasons"));
  EXPECT_EQ(item->property("keyword").toString(), QStringLiteral("Delete"));

  QSignalSpy changed(&L10n::instance(), &L10n::languageChanged);
  // One switch must emit exactly one signal, and by the time it returns the bindings must show the
  // German texts.
  ASSERT_TRUE(L10n::setCurrentLanguage(QStringLiteral("de")));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(item->property("plain").toString(), QStringLiteral("Zurück"));
  EXPECT_EQ(item->property("counted").toString(), QStringLiteral("3 Staffeln"));
  EXPECT_EQ(L10n::current().localeName(), QStringLiteral("de"));

  ASSERT_TRUE(L10n::setCurrentLanguage(QStringLiteral("ko")));
  EXPECT_EQ(item->property("reordered").toString(),
            QStringLiteral("주소 2개에서 포트 80에 연결할 수 없음(x)"));
  EXPECT_FALSE(item->property("rtl").toBool());

  ASSERT_TRUE(L10n::setCurrentLanguage(QStringLiteral("ar")));
  EXPECT_TRUE(item->property("rtl").toBool());
}

TEST_F(L10nQmlTest, UnsupportedOrUnchangedLanguageEmitsNothing) {
  QSignalSpy changed(&L10n::instance(), &L10n::languageChanged);
  // An unsupported code is refused, so the language stays English and no signal fires.
  EXPECT_FALSE(L10n::instance().setLanguageCode(QStringLiteral("nl")));
  // The language is already English, so the call succeeds but has nothing to announce.
  EXPECT_TRUE(L10n::setCurrentLanguage(QStringLiteral("en")));
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(L10n::current().localeName(), QStringLiteral("en"));
}

TEST_F(L10nQmlTest, AppLanguageSettingSelectsItsCatalogue) {
  L10n::setAppLanguage(AppLanguage::turkish);
  EXPECT_EQ(L10n::current().localeName(), QStringLiteral("tr"));
  L10n::setAppLanguage(AppLanguage::english);
  EXPECT_EQ(L10n::current().localeName(), QStringLiteral("en"));
}

}  // namespace
}  // namespace kelv
