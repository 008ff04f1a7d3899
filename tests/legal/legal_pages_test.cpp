/*
 * Drives the legal pages in a real Quick window, where a plain focusable caller item plays the
 * page that opens them. LegalNavigator::show opens a document over that caller, and the tests
 * check the title, the loaded text, the FAQ rows under the keyboard, the focus ring and the
 * start-edge layout in both reading directions. One container is made per process and overrides
 * only the database. Each fixture builds its own engine, window and caller, and SetUp ends with
 * the caller holding active focus, so tests can see focus leave it and come back. The last test
 * reads a LegalDocumentViewModel directly while switching the interface language.
 */
#include "app/qml_module.h"
#include "core/state/qml_container.h"
#include "data/datasources/local/app_database_provider.h"
#include "features/legal/presentation/legal_document_view_model.h"
#include "features/legal/presentation/legal_navigator.h"
#include "l10n/l10n.h"
#include "support/focus_ring.h"
#include "support/quick_find.h"
#include "support/screen_window.h"
#include "support/temp_database.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace kelv {
namespace {

// The legal pages need nothing from the container but the repository, which
// reads the bundled assets, and the settings the focus ring reads (reduced
// animations) from a database.
state::Container& container() {
  // Static, so the temporary database outlives every test and the container built over it;
  // function-local statics are destroyed in reverse order of construction, the container before
  // the database.
  static test::TempDatabase data;
  static state::Container instance{{appDatabaseProvider.overrideWithValue(data.db)}};
  return instance;
}

class LegalPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Titles and texts are compared with English strings, so each test starts in English; TearDown
    // resets it too, because the last test leaves German set.
    L10n::setCurrentLanguage(QStringLiteral("en"));
    addAppModuleImportPath(engine);
    // The container is bound to the engine before any component is created, so the pages' view
    // models find their providers in it.
    state::setQmlContainer(engine, container());
    window.resize(1000, 700);
    QQmlComponent component(&engine);
    // An inline focusable item stands for the page that opens a document; it imports only QtQuick,
    // so an empty URL is enough.
    component.setData("import QtQuick\nItem { focus: true; activeFocusOnTab: true }", QUrl());
    // The created object is owned by the test; the cast gives null if the root is not an item, and
    // the assert below then prints the component's errors.
    caller.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(caller, nullptr) << component.errorString().toStdString();
    caller->setParentItem(window.contentItem());
    caller->setSize(window.size());
    window.show();
    // Focus is forced once the window is shown; every test relies on the caller starting with
    // active focus.
    caller->forceActiveFocus();
  }
  void TearDown() override { L10n::setCurrentLanguage(QStringLiteral("en")); }

  static QQuickItem* child(QQuickItem* root, const QString& name) { return test::findItem(root, name); }

  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> caller;
  // Declared last, so it is destroyed first, before the caller and the window its pages live in.
  LegalNavigator navigator;
};

TEST_F(LegalPagesTest, DocumentOpensOverTheCallerAndEscapeReturnsToIt) {
  // QPointer turns null once the page is deleted, which is how the tests see the page close.
  QPointer<QQuickItem> page = navigator.show(caller.get(), LegalNavigator::Terms);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->property("title").toString(), QStringLiteral("Terms of Use"));
  // The document loads asynchronously: wait until the view named after it exists and is visible
  // before reading its markdown.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    auto* view = child(page, QStringLiteral("legal-terms"));
    return view && view->isVisible();
  }));
  EXPECT_TRUE(
      child(page, QStringLiteral("legal-terms"))->property("markdown").toString().contains(u"Kelv IPTV"));
  // The opened page takes the keyboard from the caller.
  EXPECT_FALSE(caller->hasActiveFocus());

  // The key goes to the window, so it reaches the focused item inside the page.
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }));
  // Closing the page gives focus back to the caller that opened it.
  EXPECT_TRUE(caller->hasActiveFocus());
}

TEST_F(LegalPagesTest, FaqRowsExpandFromTheKeyboard) {
  QPointer<QQuickItem> page = navigator.show(caller.get(), LegalNavigator::Faq);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->property("title").toString(), QStringLiteral("Frequently Asked Questions"));
  // Answers start collapsed: wait until the first answer exists but is hidden before pressing
  // Return on the focused question.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    auto* answer = child(page, QStringLiteral("faq-answer-0"));
    return answer && !answer->isVisible();
  }));
  QTest::keyClick(&window, Qt::Key_Return);
  auto* answer = child(page, QStringLiteral("faq-answer-0"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return answer->isVisible(); }));
  EXPECT_TRUE(answer->property("text").toString().contains(u"player"));

  auto* back = child(page, QStringLiteral("legalBackButton"));
  ASSERT_NE(back, nullptr);
  // Emitting clicked directly needs no settled layout; the back button closes the page just as
  // Escape does.
  QMetaObject::invokeMethod(back, "clicked");
  EXPECT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }));
}

// The questions with the keyboard: the first has it and shows it with the
// focus ring, Down moves it on to the next, ringed too.
TEST_F(LegalPagesTest, TheFocusedQuestionShowsItsRing) {
  // The window is activated and waited for before the page opens, so the key presses below reach
  // it.
  window.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QPointer<QQuickItem> page = navigator.show(caller.get(), LegalNavigator::Faq);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(test::keyboardOnDrawn(window, QStringLiteral("faq-question-0")));
  QTest::keyClick(&window, Qt::Key_Down);
  EXPECT_TRUE(test::keyboardOnDrawn(window, QStringLiteral("faq-question-1")));
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }));
}

// The questions stand at the page's start edge, the right in Arabic, with
// room inside the window for their ring.
TEST_F(LegalPagesTest, TheQuestionsStandAtTheStartEdge) {
  // Each language opens and closes its own page, so the layout is checked on a page made under
  // that language.
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    test::useLanguage(container(), language);
    QPointer<QQuickItem> page = navigator.show(caller.get(), LegalNavigator::Faq);
    ASSERT_NE(page, nullptr);
    QQuickItem* question = nullptr;
    // The assignment inside the wait keeps the item found for the checks below.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (question = child(page, QStringLiteral("faq-question-0"))) != nullptr; }));
    // Scene coordinates are the window's, so at.left() is the gap to the left edge and
    // window.width() - at.right() the gap to the right edge.
    const QRectF at = question->mapRectToScene(QRectF(0, 0, question->width(), question->height()));
    if (QString::fromLatin1(language) == QLatin1String("ar")) {
      // A gap of at least 9 leaves room for the ring, and one of at most 40 keeps the question
      // near the right edge, where Arabic starts.
      EXPECT_GE(window.width() - at.right(), 9);
      EXPECT_LE(window.width() - at.right(), 40);
    } else {
      EXPECT_GE(at.left(), 9);
      EXPECT_LE(at.left(), 40);
    }
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }));
  }
  // The loop leaves Arabic set, so English is restored for later tests.
  test::useLanguage(container(), "en");
}

TEST_F(LegalPagesTest, DocumentFollowsTheInterfaceLanguage) {
  // The model reads the shared container and has no QObject parent; it lives on this stack frame.
  LegalDocumentViewModel model(container(), nullptr);
  // The document is passed as an int, as QML would pass it, and the load starts.
  model.setDocument(static_cast<int>(LegalDocument::dataProtection));
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.loaded(); }));
  EXPECT_TRUE(model.markdown().startsWith(u"# Data Protection Notice"));

  // The title changes at once with the language; the Turkish text is reloaded, so loaded() is
  // awaited again.
  L10n::setCurrentLanguage(QStringLiteral("tr"));
  EXPECT_EQ(model.title(), L10n::current().dataProtectionNotice());
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.loaded(); }));
  EXPECT_TRUE(model.markdown().startsWith(u"# Kişisel Verilerin")) << model.markdown().left(40).toStdString();

  // German has no files of its own: English it is.
  L10n::setCurrentLanguage(QStringLiteral("de"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.loaded(); }));
  EXPECT_TRUE(model.markdown().startsWith(u"# Data Protection Notice"));
}

}  // namespace
}  // namespace kelv
