/*
 * Tests onboarding at two levels: OnboardingViewModel on its own, and the OnboardingScreen QML
 * driven by real key and mouse events. All tests share one process-wide state container set up by
 * the global environment, so settings such as the app language and the stored legal acceptance
 * carry over from test to test; each test that changes the language sets it back. The fixture
 * loads the screen into its own window with the container attached to the engine, while the last
 * two tests build the whole app window through the router instead. The steps go Welcome, Legal,
 * AddPlaylist, and only forward.
 */
#include "app/providers.h"
#include "app/providers_stores.h"
#include "app/qml_module.h"
#include "core/state/qml_container.h"
#include "features/onboarding/presentation/onboarding_view_model.h"
#include "features/settings/application/settings_controller.h"
#include "l10n/l10n.h"
#include "routing/router_provider.h"
#include "support/fake_platform.h"
#include "support/focus_ring.h"
#include "support/process_app.h"
#include "support/quick_find.h"
#include "support/screen_window.h"
#include "support/temp_database.h"
#include "support/wait.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kelv {
namespace {

using Step = OnboardingViewModel::Step;
using namespace std::chrono_literals;

// Registered during static initialisation so the shared process app exists before any test runs;
// gtest takes ownership of the environment, and the pointer is kept only to force the call.
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::ProcessAppEnvironment);

// Every test reads and writes through this one container, so state left by one test is seen by the
// next.
state::Container& container() { return *test::processApp().container; }

// The raw stored text under the acceptance key, or nullopt while nothing has been stored.
std::optional<std::string> storedAcceptance() {
  return container().read(settingsStoreProvider)->readRaw(OnboardingViewModel::kLegalAcceptedKey);
}

void setAppLanguage(AppLanguage language) {
  container().notifier(settingsProvider).update([language](const AppSettings& s) {
    return s.copyWith({.appLanguage = language});
  });
}

// The millisecond part checks that the record keeps three fractional digits.
const UtcTime kAcceptedAt{std::chrono::sys_days{std::chrono::December / 14 / 2026} + 10h + 17min + 59s +
                          123ms};

// Each call made out of turn is ignored: accepting on Welcome, a second getStarted, accepting
// while unticked, and getStarted on AddPlaylist. Only the two real moves emit stepChanged, hence
// the count of 2.
TEST(OnboardingViewModelTest, StepsOnlyMoveForwardAndLegalNeedsTheTick) {
  OnboardingViewModel model(
      container(), [] { return kAcceptedAt; }, nullptr);
  QSignalSpy steps(&model, &OnboardingViewModel::stepChanged);
  EXPECT_EQ(model.step(), Step::Welcome);

  model.acceptLegal();
  EXPECT_EQ(model.step(), Step::Welcome);
  model.getStarted();
  model.getStarted();
  EXPECT_EQ(model.step(), Step::Legal);

  model.acceptLegal();
  EXPECT_EQ(model.step(), Step::Legal);
  model.setAccepted(true);
  // Ticking and then unticking leaves the box unticked, so the next accept must still fail.
  model.setAccepted(false);
  model.acceptLegal();
  EXPECT_EQ(model.step(), Step::Legal);

  model.setAccepted(true);
  model.acceptLegal();
  EXPECT_EQ(model.step(), Step::AddPlaylist);
  model.getStarted();
  EXPECT_EQ(model.step(), Step::AddPlaylist);
  EXPECT_EQ(steps.count(), 2);
}

TEST(OnboardingViewModelTest, AcceptanceIsRecordedEachTimeWithItsUtcTime) {
  // A fresh model on each pass. The second acceptance overwrites the first, so the store ends with
  // the time one minute later, 18 minutes past the hour rather than 17.
  for (const auto at : {kAcceptedAt, kAcceptedAt + 1min}) {
    OnboardingViewModel model(
        container(), [at] { return at; }, nullptr);
    model.getStarted();
    model.setAccepted(true);
    model.acceptLegal();
    EXPECT_EQ(storedAcceptance(), OnboardingViewModel::legalAcceptanceRecord(at));
  }
  EXPECT_EQ(storedAcceptance(), R"({"version":"1","at":"2026-12-14T10:18:59.123Z"})");
  // At a whole midnight every time field is zero-padded, and the fraction is still written as
  // .000.
  EXPECT_EQ(OnboardingViewModel::legalAcceptanceRecord(
                UtcTime{std::chrono::sys_days{std::chrono::January / 2 / 2027}}),
            R"({"version":"1","at":"2027-01-02T00:00:00.000Z"})");
  // runTask blocks until the flush coroutine finishes, so any exception it raises surfaces in this
  // check.
  EXPECT_NO_THROW(test::runTask(container().read(settingsStoreProvider)->flush()));
}

TEST(OnboardingViewModelTest, ChosenLanguageIsSavedInTheSettings) {
  OnboardingViewModel model(container(), utcNow, nullptr);
  QSignalSpy changed(&model, &OnboardingViewModel::languageChanged);
  // The language crosses the view model as the enum's int value, while the settings hold the
  // AppLanguage itself.
  model.setLanguage(static_cast<int>(AppLanguage::german));
  EXPECT_EQ(container().read(settingsProvider).appLanguage, AppLanguage::german);
  EXPECT_EQ(model.language(), static_cast<int>(AppLanguage::german));
  EXPECT_EQ(changed.count(), 1);
  // An int outside the enum is ignored, so the setting stays German.
  model.setLanguage(99);
  EXPECT_EQ(container().read(settingsProvider).appLanguage, AppLanguage::german);
  // Puts the system language back, since the container outlives this test.
  setAppLanguage(AppLanguage::system);
}

// The screen in its own window, driven with real key events.
class OnboardingScreenTest : public ::testing::Test {
 protected:
  // English comes first, so the picker's current row and the expected texts are the English ones
  // whatever an earlier test left. The import path and the container must be on the engine before
  // load() creates any QML that reads them.
  void SetUp() override {
    setAppLanguage(AppLanguage::english);
    addAppModuleImportPath(engine);
    state::setQmlContainer(engine, container());
    window.resize(1280, 800);
    load();
  }
  // The screen is destroyed first, while the engine and window still exist. English is then put
  // back for the next test sharing the container.
  void TearDown() override {
    root.reset();
    setAppLanguage(AppLanguage::english);
  }

  // Creates a fresh screen and replaces any earlier one, which root then deletes. The ASSERTs
  // return only from load, but when load runs from SetUp the fatal failure still stops the test
  // body. The model is whatever the new screen exposes as viewModel, so a second call gives a new
  // model.
  void load() {
    QQmlComponent component(
        &engine,
        QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/onboarding/presentation/OnboardingScreen.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    window.show();
    // Gives the screen the window's focus so that the first key clicks reach it.
    root->forceActiveFocus();
    model = root->property("viewModel").value<OnboardingViewModel*>();
    ASSERT_NE(model, nullptr);
  }

  QQuickItem* find(const char* name) const {
    return test::findItem(window.contentItem(), QString::fromLatin1(name));
  }
  QString focused() const {
    return window.activeFocusItem() ? window.activeFocusItem()->objectName() : QString();
  }
  // Polls for up to five seconds, because focus may move only after later events are processed.
  bool waitForFocus(const char* name) {
    return QTest::qWaitFor([&] { return focused() == QLatin1String(name); }, 5000);
  }
  void key(Qt::Key k) { QTest::keyClick(&window, k); }

  // Declared before window and root so that it is destroyed after them.
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
  OnboardingViewModel* model = nullptr;
};

TEST_F(OnboardingScreenTest, KeyboardWalksFromWelcomeThroughTheLegalStepToTheForm) {
  ASSERT_TRUE(waitForFocus("getStarted"));
  key(Qt::Key_Return);
  ASSERT_EQ(model->step(), Step::Legal);
  ASSERT_TRUE(waitForFocus("legal-accept"));
  auto* proceed = find("legal-continue");
  ASSERT_NE(proceed, nullptr);
  EXPECT_FALSE(proceed->isEnabled());

  // Ticking enables "I understand"; unticking disables it again.
  key(Qt::Key_Space);
  EXPECT_TRUE(model->accepted());
  EXPECT_TRUE(proceed->isEnabled());
  key(Qt::Key_Space);
  EXPECT_FALSE(proceed->isEnabled());
  // A third Space leaves the box ticked for the continue step.
  key(Qt::Key_Space);

  key(Qt::Key_Tab);
  ASSERT_TRUE(waitForFocus("legal-continue"));
  // Accepting writes the record through the shared container, so the store checks below see this
  // screen's tick.
  key(Qt::Key_Return);
  EXPECT_EQ(model->step(), Step::AddPlaylist);
  EXPECT_TRUE(QTest::qWaitFor([&] { return find("addPlaylist") != nullptr; }));
  ASSERT_TRUE(storedAcceptance().has_value());
  EXPECT_TRUE(storedAcceptance()->starts_with(R"({"version":"1","at":")"));

  // A new visit starts over at the welcome step.
  load();
  // load() read the new screen's view model, so this is a fresh model and not the one left at
  // AddPlaylist.
  EXPECT_EQ(model->step(), Step::Welcome);
  EXPECT_TRUE(waitForFocus("getStarted"));
}

// In Arabic the box stands at the start edge, the right, beside the words of
// its label, not over their first ones.
TEST_F(OnboardingScreenTest, InArabicTheTickBoxStandsBesideItsWords) {
  setAppLanguage(AppLanguage::arabic);
  // As the stage mirrors the window.
  QQmlProperty(root.get(), QStringLiteral("LayoutMirroring.enabled"), qmlContext(root.get())).write(true);
  QQmlProperty(root.get(), QStringLiteral("LayoutMirroring.childrenInherit"), qmlContext(root.get()))
      .write(true);
  model->getStarted();
  ASSERT_TRUE(waitForFocus("legal-accept"));
  auto* box = find("legal-accept");
  // The box's own parts: the indicator is the drawn tick and the contentItem is the text label.
  auto* indicator = box->property("indicator").value<QQuickItem*>();
  auto* label = box->property("contentItem").value<QQuickItem*>();
  ASSERT_TRUE(indicator && label);
  const QRectF tick = indicator->mapRectToScene(QRectF(0, 0, indicator->width(), indicator->height()));
  const qreal left = label->property("leftPadding").toReal();
  const qreal right = label->property("rightPadding").toReal();
  // The label's padding is cut off on both sides, so the rectangle covers only the text and not
  // the room left for the tick.
  const QRectF words = label->mapRectToScene(QRectF(left, 0, label->width() - left - right, label->height()));
  // Compared in scene coordinates: the tick's centre must lie to the right of the box's middle.
  EXPECT_GT(tick.center().x(), box->mapToScene(QPointF(box->width() / 2, 0)).x()) << "at the right";
  EXPECT_LE(words.right(), tick.left()) << "the words end before the box";
}

TEST_F(OnboardingScreenTest, ReadingADocumentKeepsTheTick) {
  model->getStarted();
  ASSERT_TRUE(waitForFocus("legal-accept"));
  // Ticks the box before leaving for the document.
  key(Qt::Key_Space);
  auto* privacy = find("onboarding-privacy");
  ASSERT_NE(privacy, nullptr);
  privacy->forceActiveFocus();
  key(Qt::Key_Return);
  auto* page = find("legal-privacy");
  ASSERT_NE(page, nullptr);
  // The page fills in its markdown after it opens, so the test waits for the heading.
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return page->property("markdown").toString().startsWith(u"# Privacy Policy"); }));

  // Escape closes the page and hands focus back to the link that opened it; the tick must survive
  // the round trip.
  key(Qt::Key_Escape);
  EXPECT_TRUE(waitForFocus("onboarding-privacy"));
  EXPECT_TRUE(model->accepted());
  EXPECT_TRUE(find("legal-accept")->property("checked").toBool());
  EXPECT_TRUE(find("legal-continue")->isEnabled());
}

TEST_F(OnboardingScreenTest, ChangingTheLanguageRedrawsTheStepAndSavesIt) {
  ASSERT_TRUE(waitForFocus("getStarted"));
  // Backtab from getStarted reaches the selector, so the selector comes before the button in the
  // tab order.
  key(Qt::Key_Backtab);
  ASSERT_TRUE(waitForFocus("language-selector"));
  key(Qt::Key_Return);
  // English is current and focused; one row down is Turkish.
  ASSERT_TRUE(waitForFocus("language-english"));
  key(Qt::Key_Down);
  ASSERT_TRUE(waitForFocus("language-turkish"));
  key(Qt::Key_Return);

  EXPECT_EQ(container().read(settingsProvider).appLanguage, AppLanguage::turkish);
  // The button's text must match the new current translation, which shows the step was redrawn and
  // not just the setting saved.
  EXPECT_EQ(find("getStarted")->property("text").toString(), L10n::current().getStarted());
  EXPECT_EQ(L10n::instance().localeName(), QStringLiteral("tr"));
  // The selector shows the chosen language under its own name.
  EXPECT_EQ(find("languageSelectorName")->property("text").toString(), QStringLiteral("Türkçe"));
}

// A fresh start as the router shows it: the welcome step has the keyboard at
// once, and the mouse reaches the legal step's documents.
TEST_F(OnboardingScreenTest, AFreshStartAnswersReturnAtOnce) {
  // Drops the fixture's screen so that only the full app window below is shown.
  root.reset();
  // The route is set before the app window exists, so the window opens straight on onboarding, as
  // a fresh start would.
  container().read(routerProvider)->go(QStringLiteral("/onboarding"));
  test::ScreenWindow app(container(), QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {},
                         {1280, 800});
  ASSERT_NE(app.item, nullptr);
  // Name plus class name, so a failure shows what holds focus even when it has no objectName. The
  // checks match the name with its trailing space, so a longer name sharing the prefix cannot
  // pass.
  const auto focused = [&app] {
    QQuickItem* item = app.window.activeFocusItem();
    return item ? item->objectName() + QLatin1Char(' ') + QString::fromLatin1(item->metaObject()->className())
                : QStringLiteral("nothing");
  };
  KELV_WAIT_TRUE(focused().startsWith(QStringLiteral("getStarted "))) << focused().toStdString();
  EXPECT_TRUE(app.textsFit({QStringLiteral("getStarted")}));
  app.grab(QStringLiteral("onboarding-welcome"));
  QTest::keyClick(&app.window, Qt::Key_Return);
  KELV_WAIT_TRUE(focused().startsWith(QStringLiteral("legal-accept "))) << focused().toStdString();
  // Waits until onboardingSteps no longer reports busy, so the click lands on the settled
  // checkbox.
  KELV_WAIT_TRUE(!app.find<QObject>(QStringLiteral("onboardingSteps"))->property("busy").toBool());
  ASSERT_TRUE(app.click(QStringLiteral("legal-accept")));
  KELV_WAIT_TRUE(app.find<QQuickItem>(QStringLiteral("legal-continue"))->isEnabled());
  app.grab(QStringLiteral("onboarding-legal"));
}

// A fresh start with the keyboard alone: wherever the keyboard is, the
// focus ring shows it, in the language picker too, and the picker gives it
// back to the button that opened it.
TEST_F(OnboardingScreenTest, AFreshStartShowsWhereTheKeyboardIs) {
  root.reset();
  container().read(routerProvider)->go(QStringLiteral("/onboarding"));
  test::ScreenWindow app(container(), QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {},
                         {1280, 800});
  ASSERT_NE(app.item, nullptr);
  // Each check names the item that should hold the keyboard with its focus ring drawn.
  EXPECT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("getStarted")));

  QTest::keyClick(&app.window, Qt::Key_Backtab);
  EXPECT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("language-selector")));
  QTest::keyClick(&app.window, Qt::Key_Return);
  EXPECT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("language-english")));
  QTest::keyClick(&app.window, Qt::Key_Down);
  EXPECT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("language-turkish")));
  app.grab(QStringLiteral("onboarding-language-keyboard"));
  // Escape closes the picker without choosing and hands focus back to the selector that opened it.
  QTest::keyClick(&app.window, Qt::Key_Escape);
  EXPECT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("language-selector")));

  QTest::keyClick(&app.window, Qt::Key_Tab);
  EXPECT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("getStarted")));
  QTest::keyClick(&app.window, Qt::Key_Return);
  KELV_WAIT_TRUE(!app.find<QObject>(QStringLiteral("onboardingSteps"))->property("busy").toBool());
  EXPECT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("legal-accept")));
  // Ticking with Space must leave the ring on the box, not move it to the continue button that is
  // now enabled.
  QTest::keyClick(&app.window, Qt::Key_Space);
  KELV_WAIT_TRUE(app.find<QQuickItem>(QStringLiteral("legal-continue"))->isEnabled());
  EXPECT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("legal-accept")));
  app.grab(QStringLiteral("onboarding-legal-keyboard"));
}

}  // namespace
}  // namespace kelv
