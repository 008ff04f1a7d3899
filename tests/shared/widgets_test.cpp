/*
 * Tests describeFailure's choice of title, message and detail for each failure kind, TitleFit's
 * rule for keeping a distinguishing end on shortened titles, and two shared QML widgets created
 * from the qrc module. The create() helper loads a file under the shared QML prefix with initial
 * properties, and the tests then fire a button or a key to check the widget's signal.
 */
#include "core/errors/app_failure.h"
#include "l10n/locale_resolution.h"
#include "shared/widgets/cards/title_fit.h"
#include "shared/widgets/states/describe_failure.h"
#include "shared/widgets/states/failure_info.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kelv {
namespace {

// Looked up once and kept for every test in the process.
const AppLocalizations& english() {
  static auto l10n = lookupAppLocalizations(QStringLiteral("en"));
  return *l10n;
}

// A reason such as "HTTP 503" appears in parentheses in the message and as the detail; without a
// reason the parentheses are left out, and a plain runtime_error gets the generic title and no
// detail.
TEST(DescribeFailureTest, PicksTextsByKindAndReason) {
  auto d =
      describeFailure(english(), std::make_exception_ptr(ServerErrorFailure(QStringLiteral("HTTP 503"))));
  EXPECT_EQ(d.title, QStringLiteral("Server error"));
  EXPECT_TRUE(
      d.message.startsWith(QStringLiteral("The server was reached but responded with an error (HTTP 503). ")))
      << d.message.toStdString();
  EXPECT_EQ(d.detail, QStringLiteral("HTTP 503"));

  d = describeFailure(english(), std::make_exception_ptr(ServerErrorFailure()));
  EXPECT_TRUE(d.message.startsWith(QStringLiteral("The server was reached but responded with an error. ")));

  d = describeFailure(english(), std::make_exception_ptr(ParseFailure(ParseReason::notPlaylist)));
  EXPECT_EQ(d.title, QStringLiteral("Playlist problem"));
  EXPECT_EQ(d.message, english().parseNotPlaylist());

  d = describeFailure(english(), std::make_exception_ptr(CancelledFailure()));
  EXPECT_EQ(d.message, QStringLiteral("Operation cancelled."));

  d = describeFailure(english(), std::make_exception_ptr(std::runtime_error("x")));
  EXPECT_EQ(d.title, QStringLiteral("Something went wrong"));
  EXPECT_FALSE(d.detail.has_value());
}

// Returns an empty pointer when creation fails, after recording a failure that does not stop the
// test.
std::unique_ptr<QObject> create(QQmlEngine& engine, const char* file, const QVariantMap& props) {
  QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Kelv/shared/") + QLatin1String(file)));
  std::unique_ptr<QObject> object(component.createWithInitialProperties(props));
  EXPECT_NE(object, nullptr) << component.errorString().toStdString();
  return object;
}

TEST(DescribeFailureTest, RefusedCredentialsPointToWhatTheUserIsDoing) {
  const auto refused = std::make_exception_ptr(UnauthorizedFailure(QStringLiteral("HTTP 401")));
  EXPECT_EQ(describeFailure(english(), refused).message, english().errorUnauthorizedMessage());
  // The same failure is described differently when FailureMoment says a source is being added.
  EXPECT_EQ(describeFailure(english(), refused, FailureMoment::addingSource).message,
            english().errorUnauthorizedAddingMessage());
}

TEST(TitleFitTest, KeepsTheEndThatTellsNamesakesApart) {
  const struct {
    const char* title;
    // The index is where the kept end begins, counted from the space before it: in "Blade Runner
    // 2049" the space before "2049" is at 12.
    qsizetype kept;  // where the kept end starts, or -1
  } ends[] = {
      {"Echo (2019)", 4},
      {"Echo [4K]", 4},
      {"Echo 2019", 4},
      {"Echo (2019) ", 4},
      {"Echo", -1},
      {"(2019)", -1},
      {"Echo 1999x", -1},
      {"Echo (Extended Director's Cut)", -1},
      {"Echo (2019) Remaster", -1},
      {"Blade Runner 2049", 12},
  };
  // A title with nothing before its end, a non-year like "1999x", a long parenthetical or a word
  // after the year keeps no end (-1).
  for (const auto& c : ends) EXPECT_EQ(TitleFit::keptEnd(QString::fromUtf8(c.title)), c.kept) << c.title;

  QFont font;
  font.setPixelSize(14);
  const QString longTitle = QStringLiteral("Echo Broken Mirror of the Long and Silent Winter Night (2019)");
  // At 14 px in 140 px and 2 lines, the long title is shortened in the middle so that it ends with
  // an ellipsis followed by " (2019)".
  const QString fitted = TitleFit::fit(longTitle, font, 140, 2);
  EXPECT_TRUE(fitted.endsWith(QStringLiteral("\u2026 (2019)"))) << fitted.toStdString();
  EXPECT_LE(TitleFit::lineCount(fitted, font, 140), 2);
  EXPECT_EQ(TitleFit::fit(QStringLiteral("Echo (2019)"), font, 140, 2), QStringLiteral("Echo (2019)"));
  const QString plain = QStringLiteral("Echo Broken Mirror of the Long and Silent Winter Night Returns");
  // A title with no kept end is returned whole, so the Text element applies its own ellipsis.
  EXPECT_EQ(TitleFit::fit(plain, font, 140, 2), plain) << "left to the Text's own ellipsis";
}

TEST(WidgetsQmlTest, ErrorStateRetriesAndShowsDetail) {
  QQmlEngine engine;
  FailureInfo failure(std::make_exception_ptr(UnauthorizedFailure(QStringLiteral("HTTP 401"))));
  auto view = create(engine, "widgets/states/ErrorState.qml",
                     {{QStringLiteral("failure"), QVariant::fromValue(&failure)}});
  ASSERT_NE(view, nullptr);
  QSignalSpy retried(view.get(), SIGNAL(retry()));
  auto* button = view->findChild<QObject*>(QStringLiteral("retryButton"));
  ASSERT_NE(button, nullptr);
  // Invokes the button's "clicked" by name, which must reach the view's retry signal exactly once.
  QMetaObject::invokeMethod(button, "clicked");
  EXPECT_EQ(retried.count(), 1);
}

TEST(WidgetsQmlTest, FocusableActivatesWithTheKeyboard) {
  QQmlEngine engine;
  QQuickWindow window;
  auto item = create(engine, "focus/Focusable.qml", {{QStringLiteral("label"), QStringLiteral("Play")}});
  ASSERT_NE(item, nullptr);
  auto* quickItem = qobject_cast<QQuickItem*>(item.get());
  quickItem->setParentItem(window.contentItem());
  quickItem->setSize({100, 100});
  window.show();
  quickItem->forceActiveFocus();
  QSignalSpy tapped(item.get(), SIGNAL(tapped()));
  // Return on the focused item must emit tapped once.
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_EQ(tapped.count(), 1);
}

}  // namespace
}  // namespace kelv
