/*
 * End-to-end tests of the add-playlist body in a real window, over one app shared by the whole
 * process. Each test loads the QML over the app's container and drives it with key events or mouse
 * clicks. It then checks the view model, the shared database and the fake secret store. Servers
 * are local: a loopback HTTP server and a fake Xtream panel. SetUp empties the playlists, clears
 * the active profile and sends the router to onboarding, so each test starts as a new user.
 */
#include "app/providers.h"
#include "app/providers_stores.h"
#include "app/qml_module.h"
#include "core/errors/app_failure.h"
#include "core/state/qml_container.h"
#include "data/datasources/local/secret_store.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/playlists/presentation/add_playlist_view_model.h"
#include "features/playlists/presentation/connection_test_view_model.h"
#include "features/profiles/application/active_profile.h"
#include "features/settings/application/settings_controller.h"
#include "l10n/l10n.h"
#include "routing/launch_file.h"
#include "routing/router_provider.h"
#include "support/coro_test.h"
#include "support/fake_panel_server.h"
#include "support/fake_platform.h"
#include "support/fake_secure_storage.h"
#include "support/loopback_http_server.h"
#include "support/process_app.h"
#include "support/screen_window.h"
#include "support/temp_database.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace kelv {
namespace {

using test::waitFor;

// Registers, during static initialisation, the environment that builds the shared app every test
// reads through processApp(). The returned pointer is not used.
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::ProcessAppEnvironment);

// A screen in its own window, driven with real key events.
class AddPlaylistScreenTest : public ::testing::Test {
 protected:
  // English first, so the literal texts the tests compare match the catalogue.
  void SetUp() override {
    L10n::setCurrentLanguage(QStringLiteral("en"));
    auto& controller = container().notifier(playlistsProvider);
    test::runTask(controller.reload());
    // Deleting through the controller keeps its state in step with the database, and later tests
    // count rows from zero.
    for (const Playlist& p : controller.state().valueOrNull().value_or(PlaylistList{})) {
      test::runTask(controller.deletePlaylist(p.id));
    }
    // No active profile and the onboarding route put the app before its gate, which is why a
    // finished add continues to /profiles.
    container().set(activeProfileProvider, std::optional<Profile>());
    router().go(QStringLiteral("/onboarding"));
    window.resize(1280, 800);
    // The engine needs the app's QML import path and the container before any component loads,
    // since singletons such as UiContext take the container when they are created.
    addAppModuleImportPath(engine);
    state::setQmlContainer(engine, container());
  }

  static state::Container& container() { return *test::processApp().container; }
  static AppRouter& router() { return *container().read(routerProvider); }
  static std::int64_t playlistRows() {
    // Counts rows straight from the shared database, independent of what the controller holds.
    return test::processApp().data.count("SELECT COUNT(*) FROM playlists");
  }

  // The add-playlist body as onboarding shows it: no file, inside the window.
  void openBody(const QVariantMap& properties = {}) {
    // load's ASSERTs only leave load itself; ASSERT_NO_FATAL_FAILURE also stops the caller on a
    // failure inside it.
    ASSERT_NO_FATAL_FAILURE(load(
        QStringLiteral("qrc:/qt/qml/Kelv/features/playlists/presentation/AddPlaylistBody.qml"), properties));
    model = root->property("viewModel").value<AddPlaylistViewModel*>();
    ASSERT_NE(model, nullptr);
  }

  void load(const QString& url, const QVariantMap& properties) {
    QQmlComponent component(&engine, QUrl(url));
    // Qt 6.4 crashes creating a component that failed to load.
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    // Initial properties such as initialFile are set before the component completes, so its
    // startup code already sees them.
    root.reset(component.createWithInitialProperties(properties));
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    auto* item = qobject_cast<QQuickItem*>(root.get());
    // Parenting into the content item puts the screen in the window's scene. processEvents lets
    // the show and the focus take effect before the first key.
    item->setParentItem(window.contentItem());
    item->setSize(window.size());
    window.show();
    item->forceActiveFocus();
    QCoreApplication::processEvents();
  }

  template <class T = QQuickItem>
  T* find(const char* name) const {
    // findChild searches all QObject descendants by objectName.
    return root->findChild<T*>(QString::fromLatin1(name));
  }

  // The text input inside one of the form's labelled fields.
  QQuickItem* input(const char* field) const {
    auto* f = find(field);
    // Each labelled field exposes its text input through an "input" property; a missing field
    // gives null.
    return f ? f->property("input").value<QQuickItem*>() : nullptr;
  }

  void key(Qt::Key k) { QTest::keyClick(&window, k); }
  // QtTest types into windows one ASCII character at a time.
  void type(const QString& text) {
    // toLatin1 turns characters outside Latin-1 into 0, so only ASCII text types correctly here.
    for (const QChar c : text) QTest::keyClick(&window, c.toLatin1());
  }

  // Fills the panel form from its first field, as "user", and submits it.
  void submitPanel(const QString& url, const QString& password) {
    // Relies on the focus order name, URL, username, password, and on Return in the last field
    // submitting the form.
    type(QStringLiteral("Panel"));
    key(Qt::Key_Tab);
    type(url);
    key(Qt::Key_Tab);
    type(QStringLiteral("user"));
    key(Qt::Key_Tab);
    type(password);
    key(Qt::Key_Return);
  }

  // Waits until the import settles into the success or the error view.
  AddPlaylistViewModel::View settledView() {
    // Allows up to 30 seconds for an import; any view other than Progress counts as settled.
    waitFor([this] { return model->view() != AddPlaylistViewModel::View::Progress; }, 30000);
    return model->view();
  }

  // Empty when there is no failure; used as the message of failed assertions.
  QString failureTitle() const { return model->failure() ? model->failure()->title() : QString(); }
  // Presses "Test connection" from the keyboard and waits for the report.
  ConnectionTestViewModel* runConnectionTest() {
    // Space activates the focused button. The dialog is found by its objectName, and its view
    // model is a child of it.
    find("testConnectionButton")->forceActiveFocus();
    key(Qt::Key_Space);
    auto* dialog = find<QObject>("connectionTestDialog");
    EXPECT_NE(dialog, nullptr);
    auto* test = dialog ? dialog->findChild<ConnectionTestViewModel*>() : nullptr;
    EXPECT_NE(test, nullptr);
    if (test) {
      EXPECT_TRUE(waitFor([test] { return !test->testing(); }));
    }
    return test;
  }

  // Members are destroyed in reverse order, so root goes before the window and the engine that
  // created it.
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QObject> root;
  AddPlaylistViewModel* model = nullptr;
  test::LoopbackHttpServer server;
};

// Three entries in two groups, which gives the "3 channels" and "3+ entries" expected below.
const QByteArray kPlaylist =
    "#EXTM3U\n"
    "#EXTINF:-1 group-title=\"News\",News One\nhttp://127.0.0.1/live/1.ts\n"
    "#EXTINF:-1 group-title=\"News\",News Two\nhttp://127.0.0.1/live/2.ts\n"
    "#EXTINF:-1 group-title=\"Sport\",Sport One\nhttp://127.0.0.1/live/3.ts\n";

// One Down from the first option, Xtream, selects the M3U URL option, and Return opens its form.
TEST_F(AddPlaylistScreenTest, NewUserAddsAnM3uUrlAndContinuesToProfiles) {
  server.route("/list.m3u", test::LoopbackResponse::ok(kPlaylist, "audio/x-mpegurl"));
  ASSERT_NO_FATAL_FAILURE(openBody());
  EXPECT_EQ(model->view(), AddPlaylistViewModel::View::Picker);
  EXPECT_TRUE(find("sourceXtream")->hasActiveFocus()) << "the first option has the focus";

  key(Qt::Key_Down);
  key(Qt::Key_Return);
  ASSERT_EQ(model->view(), AddPlaylistViewModel::View::Form);
  EXPECT_EQ(model->form()->source(), AddPlaylistForm::Source::M3uUrl);
  ASSERT_TRUE(input("nameField")->hasActiveFocus());
  type(QStringLiteral("  My news "));
  key(Qt::Key_Tab);
  type(server.url(QStringLiteral("/list.m3u")).toString());
  EXPECT_EQ(find("urlPreview")->property("text").toString(),
            QStringLiteral("Will connect to: http://127.0.0.1 · port %1 (explicit)").arg(server.port()));
  key(Qt::Key_Return);

  ASSERT_EQ(settledView(), AddPlaylistViewModel::View::Success) << failureTitle().toStdString();
  EXPECT_EQ(find("countsText")->property("text").toString(), QStringLiteral("3 channels"));
  EXPECT_FALSE(find("partialNotice")->isVisible());
  // The name is stored trimmed: "  My news " is saved as "My news".
  EXPECT_EQ(test::processApp().data.db->db().execAndGet("SELECT name FROM playlists").getString(), "My news");

  ASSERT_TRUE(find("continueButton")->hasActiveFocus());
  key(Qt::Key_Space);
  EXPECT_EQ(router().location(), QStringLiteral("/profiles"));
}

// The local file is the third option, so two Downs select it. Chosen this way, the name keeps the
// file's extension.
TEST_F(AddPlaylistScreenTest, LocalFileFromThePickerTakesTheFileName) {
  const QString path = test::processApp().scratch.filePath(QStringLiteral("sports.m3u8"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(kPlaylist);
  file.close();
  ASSERT_NO_FATAL_FAILURE(openBody());

  key(Qt::Key_Down);
  key(Qt::Key_Down);
  key(Qt::Key_Return);
  ASSERT_EQ(model->form()->source(), AddPlaylistForm::Source::M3uFile);
  auto* picker = find<QObject>("filePicker");
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(waitFor([picker] { return picker->property("visible").toBool(); }))
      << "the file picker opens at once";
  EXPECT_FALSE(find("testConnectionButton")->isVisible()) << "a file has no connection to test";
  // The dialog's own accept() takes the selection from its file list, which
  // a test cannot click in; the choice is handed over as the dialog would.
  picker->setProperty("selectedFile", QUrl::fromLocalFile(path));
  QMetaObject::invokeMethod(picker, "accepted");
  QMetaObject::invokeMethod(picker, "close");

  ASSERT_TRUE(waitFor([this, &path] { return model->form()->url() == path; }));
  EXPECT_EQ(model->form()->name(), QStringLiteral("sports.m3u8")) << "the extension stays";
  input("nameField")->forceActiveFocus();
  key(Qt::Key_Return);
  ASSERT_EQ(settledView(), AddPlaylistViewModel::View::Success) << failureTitle().toStdString();
  EXPECT_EQ(playlistRows(), 1);
}

TEST_F(AddPlaylistScreenTest, FileThatIsNotAPlaylistShowsAParseErrorAndLeavesNoRow) {
  const QString path = test::processApp().scratch.filePath(QStringLiteral("notes.m3u"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Shopping list\nmilk\nbread\n");
  file.close();
  // initialFile opens the form directly, and the name drops the extension: "notes.m3u" gives
  // "notes".
  ASSERT_NO_FATAL_FAILURE(openBody({{QStringLiteral("initialFile"), path}}));
  ASSERT_EQ(model->view(), AddPlaylistViewModel::View::Form);
  EXPECT_EQ(model->form()->name(), QStringLiteral("notes"));

  input("nameField")->forceActiveFocus();
  key(Qt::Key_Return);
  ASSERT_EQ(settledView(), AddPlaylistViewModel::View::Error);
  EXPECT_EQ(failureTitle(), L10n::current().errorParseTitle());
  EXPECT_EQ(playlistRows(), 0);
  EXPECT_FALSE(find("errorTestConnectionButton")->isVisible()) << "no address to test for a file";

  // Edit details returns to the form with every text kept.
  find<QObject>("editDetailsButton")
      ->metaObject()
      ->invokeMethod(find<QObject>("editDetailsButton"), "clicked");
  ASSERT_EQ(model->view(), AddPlaylistViewModel::View::Form);
  EXPECT_EQ(model->form()->url(), path);
}

TEST_F(AddPlaylistScreenTest, MissingPlaylistUrlShowsNotFoundAndRetryRunsAgain) {
  // A 404 from the server shows as the not-found failure.
  server.route("/list.m3u", test::LoopbackResponse::withStatus(404, "no such list"));
  ASSERT_NO_FATAL_FAILURE(openBody());
  model->chooseSource(AddPlaylistForm::Source::M3uUrl);
  model->form()->setName(QStringLiteral("Gone"));
  model->form()->setUrl(server.url(QStringLiteral("/list.m3u")).toString());
  input("nameField")->forceActiveFocus();
  key(Qt::Key_Return);

  ASSERT_EQ(settledView(), AddPlaylistViewModel::View::Error);
  EXPECT_EQ(failureTitle(), L10n::current().errorNotFoundTitle());
  EXPECT_EQ(playlistRows(), 0) << "a failed add leaves no row behind";
  EXPECT_TRUE(find("errorTestConnectionButton")->isVisible());

  // Retry (it has the focus) imports again with the same details.
  server.route("/list.m3u", test::LoopbackResponse::ok(kPlaylist, "audio/x-mpegurl"));
  ASSERT_TRUE(find("retryButton")->hasActiveFocus());
  key(Qt::Key_Space);
  ASSERT_EQ(settledView(), AddPlaylistViewModel::View::Success) << failureTitle().toStdString();
  EXPECT_EQ(playlistRows(), 1);
}

// Xtream is the first option, so Return alone picks it. The username gets only blanks and the
// password is left empty, and both are refused.
TEST_F(AddPlaylistScreenTest, InvalidInputShowsMessagesAndNeverReachesTheController) {
  ASSERT_NO_FATAL_FAILURE(openBody());
  key(Qt::Key_Return);  // Xtream Codes
  ASSERT_EQ(model->view(), AddPlaylistViewModel::View::Form);
  type(QStringLiteral("Panel"));
  key(Qt::Key_Tab);
  type(QStringLiteral("localhost/get.php"));
  key(Qt::Key_Tab);
  type(QStringLiteral("   "));
  key(Qt::Key_Return);

  EXPECT_EQ(model->view(), AddPlaylistViewModel::View::Form);
  EXPECT_EQ(model->form()->urlError(), QStringLiteral("Enter a valid http(s) URL"));
  EXPECT_EQ(model->form()->usernameError(), QStringLiteral("Enter your username"));
  EXPECT_EQ(model->form()->passwordError(), QStringLiteral("Enter your password"));
  EXPECT_EQ(playlistRows(), 0);

  // Back (Escape from the field, as the back button) keeps the texts for the next kind.
  key(Qt::Key_Escape);
  ASSERT_EQ(model->view(), AddPlaylistViewModel::View::Picker);
  model->chooseSource(AddPlaylistForm::Source::DirectStream);
  EXPECT_EQ(model->form()->name(), QStringLiteral("Panel"));
  EXPECT_EQ(model->form()->urlError(), QString());
}

// A wrong password shows as unauthorized and leaves neither a row nor a secret. The corrected form
// stores one secret and reports counts rather than "Ready to play".
TEST_F(AddPlaylistScreenTest, PanelAccountIsAddedAndAWrongPasswordIsRefused) {
  test::FakePanelServer panel("user", "pass");
  ASSERT_NO_FATAL_FAILURE(openBody());
  key(Qt::Key_Return);  // Xtream Codes
  submitPanel(panel.baseUrl(), QStringLiteral("wrong"));

  ASSERT_EQ(settledView(), AddPlaylistViewModel::View::Error);
  EXPECT_EQ(failureTitle(), L10n::current().errorUnauthorizedTitle());
  EXPECT_EQ(playlistRows(), 0);
  EXPECT_TRUE(test::processApp().secrets->secrets.empty()) << "no password is left behind";

  QMetaObject::invokeMethod(find<QObject>("editDetailsButton"), "clicked");
  ASSERT_EQ(model->view(), AddPlaylistViewModel::View::Form);
  model->form()->setPassword(QStringLiteral("pass"));
  input("passwordField")->forceActiveFocus();
  key(Qt::Key_Return);
  ASSERT_EQ(settledView(), AddPlaylistViewModel::View::Success) << failureTitle().toStdString();
  EXPECT_EQ(playlistRows(), 1);
  EXPECT_EQ(test::processApp().secrets->secrets.size(), 1U);
  EXPECT_NE(model->countsText(), L10n::current().readyToPlay());
}

TEST_F(AddPlaylistScreenTest, APasswordTheKeychainCannotKeepIsSaidPlainly) {
  test::FakePanelServer panel("user", "pass");
  auto& secrets = *test::processApp().secrets;
  // A store that cannot keep secrets: the notice shows on the form, and after success the view
  // says the password is held in memory only.
  secrets.keepsSecrets = false;
  ASSERT_NO_FATAL_FAILURE(openBody());
  key(Qt::Key_Return);  // Xtream Codes
  auto* notice = find("credentialsNotice");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->property("text").toString(), L10n::current().credentialsMemoryOnly());
  submitPanel(panel.baseUrl(), QStringLiteral("pass"));
  ASSERT_EQ(settledView(), AddPlaylistViewModel::View::Success) << failureTitle().toStdString();
  auto* kept = find("passwordMemoryOnlyNotice");
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->isVisible()) << "the success view does not claim the password is stored";
  // Restored because the fake store is shared with later tests.
  secrets.keepsSecrets = true;
}

// A first start on a desktop without a keyring: nothing has failed yet when
// the panel form opens, and it still says where the password will go.
TEST_F(AddPlaylistScreenTest, ThePanelFormAsksTheKeychainBeforeItClaimsToStoreThePassword) {
  // A separate container over the shared database and router, with a failing keychain that only
  // this test sees.
  auto keychain = std::make_shared<test::FakeSecureStorage>();
  keychain->failing = true;
  state::Container app{{appDatabaseProvider.overrideWithValue(test::processApp().data.db),
                        secretStoreProvider.overrideWithValue(std::make_shared<SecureSecretStore>(keychain)),
                        routerProvider.overrideWithValue(container().read(routerProvider))}};
  auto useLanguage = [&app](AppLanguage language) {
    // Copies the current settings, changes only the language and returns the copy as the new
    // state.
    app.notifier(settingsProvider).update([language](const AppSettings& s) {
      AppSettings next = s;
      next.appLanguage = language;
      return next;
    });
  };
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    useLanguage(std::string_view(language) == "ar" ? AppLanguage::arabic : AppLanguage::english);
    L10n::setCurrentLanguage(QString::fromLatin1(language));
    test::ScreenWindow screen(
        app, QStringLiteral("qrc:/qt/qml/Kelv/features/playlists/presentation/AddPlaylistBody.qml"), {});
    ASSERT_TRUE(screen.click(QStringLiteral("sourceXtream")));
    QQuickItem* notice = nullptr;
    KELV_WAIT_TRUE((notice = screen.find<QQuickItem>(QStringLiteral("credentialsNotice"))) != nullptr &&
                   notice->property("text").toString() == L10n::current().credentialsMemoryOnly());
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(screen.textsFit({QStringLiteral("credentialsNotice")}));
    screen.grab(QStringLiteral("add-panel-no-keychain-") + QString::fromLatin1(language));
  }
  // Back to the system language setting and the English catalogue for the tests that follow.
  useLanguage(AppLanguage::system);
  L10n::setCurrentLanguage(QStringLiteral("en"));
}

// A new user types a wrong password into the panel form with the mouse and
// keyboard: the refusal speaks of the fields in front of them, not of a
// playlist to edit, and the connection test gives a short answer in bytes.
TEST_F(AddPlaylistScreenTest, AWrongPanelPasswordIsExplainedForTheSourceBeingAdded) {
  // Runs once per language and drives the form with clicks and typed keys.
  test::FakePanelServer panel("user", "pass");
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    test::useLanguage(container(), language);
    test::ScreenWindow screen(
        container(), QStringLiteral("qrc:/qt/qml/Kelv/features/playlists/presentation/AddPlaylistBody.qml"),
        {});
    ASSERT_NE(screen.item, nullptr);
    const auto typeInto = [&](const char* field, const QString& text) {
      QQuickItem* input =
          screen.find<QQuickItem>(QString::fromLatin1(field))->property("input").value<QQuickItem*>();
      ASSERT_TRUE(screen.click(input)) << field;
      for (const QChar c : text) QTest::keyClick(&screen.window, c.toLatin1());
    };
    ASSERT_TRUE(screen.click(QStringLiteral("sourceXtream")));
    ASSERT_NO_FATAL_FAILURE(typeInto("nameField", QStringLiteral("Panel")));
    ASSERT_NO_FATAL_FAILURE(typeInto("urlField", panel.baseUrl()));
    ASSERT_NO_FATAL_FAILURE(typeInto("usernameField", QStringLiteral("user")));
    ASSERT_NO_FATAL_FAILURE(typeInto("passwordField", QStringLiteral("wrong")));

    ASSERT_TRUE(screen.click(QStringLiteral("testConnectionButton")));
    QQuickItem* http = nullptr;
    KELV_WAIT_TRUE((http = screen.find<QQuickItem>(QStringLiteral("stepDescription-HTTP"))) != nullptr);
    QQuickItem* api = nullptr;
    KELV_WAIT_TRUE((api = screen.find<QQuickItem>(QStringLiteral("stepDescription-API"))) != nullptr);
    // The panel's refusal, {"user_info":{"auth":0}}: a few bytes, read and declared.
    const QString size =
        L10n::current().sizeBytes(static_cast<int>(std::strlen(R"({"user_info":{"auth":0}})")));
    const QString line = http->property("text").toString();
    EXPECT_EQ(line.count(size), 2) << line.toStdString();
    // Both the test dialog and the failure view use the message written for a source being added.
    EXPECT_EQ(api->property("text").toString(), L10n::current().errorUnauthorizedAddingMessage());
    screen.grab(QStringLiteral("add-panel-wrong-password-test-") + QString::fromLatin1(language));
    ASSERT_TRUE(screen.click(QStringLiteral("closeButton")));
    KELV_WAIT_TRUE(
        screen.find<QObject>(QStringLiteral("connectionTestDialog")) == nullptr ||
        !screen.find<QObject>(QStringLiteral("connectionTestDialog"))->property("visible").toBool());

    ASSERT_TRUE(screen.click(QStringLiteral("connectButton")));
    QQuickItem* message = nullptr;
    KELV_WAIT_TRUE((message = screen.find<QQuickItem>(QStringLiteral("failureMessage"))) != nullptr &&
                   message->isVisible());
    EXPECT_EQ(message->property("text").toString(), L10n::current().errorUnauthorizedAddingMessage());
    EXPECT_EQ(playlistRows(), 0);
    screen.grab(QStringLiteral("add-panel-wrong-password-") + QString::fromLatin1(language));
  }
  // Back to English for the tests that follow.
  test::useLanguage(container(), "en");
}

// A panel with correct details passes all five steps. The last step is the API step, and it
// reports the account's status.
TEST_F(AddPlaylistScreenTest, ConnectionTestOfAPanelAsksItsApiAddressWithTheTypedAccount) {
  test::FakePanelServer panel("user", "pass");
  ASSERT_NO_FATAL_FAILURE(openBody());
  model->chooseSource(AddPlaylistForm::Source::Xtream);
  model->form()->setUrl(panel.baseUrl());
  model->form()->setUsername(QStringLiteral("user"));
  model->form()->setPassword(QStringLiteral("pass"));
  auto* test = runConnectionTest();
  ASSERT_NE(test, nullptr);
  auto* steps = test->steps();
  ASSERT_EQ(steps->rowCount(), 5);
  for (int row = 0; row < 5; ++row)
    EXPECT_TRUE(steps->index(row).data(ConnectionStepsModel::OkRole).toBool()) << row;
  EXPECT_EQ(steps->index(4).data(ConnectionStepsModel::StageRole).toString(), QStringLiteral("API"));
  EXPECT_EQ(steps->index(4).data(ConnectionStepsModel::DescriptionRole).toString(),
            QStringLiteral("status: Active"));
  EXPECT_EQ(panel.hits(""), 1) << "the account request, not the panel's root";
  key(Qt::Key_Escape);
}

// A blank URL opens no dialog. Leading spaces are trimmed, and the last step reports the three
// entries of kPlaylist.
TEST_F(AddPlaylistScreenTest, ConnectionTestListsEveryStepOfAReachablePlaylist) {
  server.route("/list.m3u", test::LoopbackResponse::ok(kPlaylist, "audio/x-mpegurl"));
  ASSERT_NO_FATAL_FAILURE(openBody());
  model->chooseSource(AddPlaylistForm::Source::M3uUrl);

  // A blank URL opens nothing.
  QMetaObject::invokeMethod(find<QObject>("testConnectionButton"), "clicked");
  EXPECT_EQ(find<QObject>("connectionTestDialog"), nullptr);

  model->form()->setUrl(QStringLiteral("  ") + server.url(QStringLiteral("/list.m3u")).toString());
  auto* test = runConnectionTest();
  ASSERT_NE(test, nullptr);
  EXPECT_EQ(test->url(), server.url(QStringLiteral("/list.m3u")).toString()) << "the URL is trimmed";
  auto* dialog = find<QObject>("connectionTestDialog");

  auto* steps = test->steps();
  ASSERT_EQ(steps->rowCount(), 5);
  for (int row = 0; row < 5; ++row)
    EXPECT_TRUE(steps->index(row).data(ConnectionStepsModel::OkRole).toBool());
  EXPECT_EQ(steps->index(4).data(ConnectionStepsModel::StageRole).toString(), QStringLiteral("M3U"));
  EXPECT_EQ(steps->index(4).data(ConnectionStepsModel::DescriptionRole).toString(),
            QStringLiteral("M3U detected · 3+ entries in first 4 KB"));
  EXPECT_TRUE(test->totalText().startsWith(QStringLiteral("Total: ")));

  QPointer<QObject> closing(dialog);
  key(Qt::Key_Escape);
  // The dialog is destroyed on close, so the QPointer becomes null.
  EXPECT_TRUE(waitFor([&closing] { return closing.isNull(); })) << "a closed dialog is gone";
}

// Four Downs move past the four source options to the demo button.
TEST_F(AddPlaylistScreenTest, DemoContentImportsFromTheBundledPlaylist) {
  ASSERT_NO_FATAL_FAILURE(openBody());
  for (int i = 0; i < 4; ++i) key(Qt::Key_Down);
  ASSERT_TRUE(find("demoButton")->hasActiveFocus());
  key(Qt::Key_Space);
  ASSERT_EQ(settledView(), AddPlaylistViewModel::View::Success) << failureTitle().toStdString();
  // The bundled demo playlist holds four channels and one movie. It is copied into the scratch
  // directory, and the chosen source stays None.
  EXPECT_EQ(model->countsText(), QStringLiteral("4 channels · 1 movie"));
  EXPECT_TRUE(
      QFile::exists(test::processApp().scratch.filePath(QStringLiteral("support/demo_playlist.m3u"))));
  EXPECT_EQ(test::processApp().data.db->db().execAndGet("SELECT name FROM playlists").getString(),
            "Demo content");
  EXPECT_EQ(model->form()->source(), AddPlaylistForm::Source::None) << "the chosen kind is not changed";
}

// The first view model of the page on top of the root view.
AddPlaylistViewModel* topAddPlaylist(QQuickItem* item) {
  // Searches visible items depth-first and returns the first view model found as a direct child.
  // Hidden items and everything under them are skipped.
  AddPlaylistViewModel* found = nullptr;
  if (item->isVisible()) {
    found = item->findChild<AddPlaylistViewModel*>(QString(), Qt::FindDirectChildrenOnly);
    for (QQuickItem* child : item->childItems()) {
      if (!found) found = topAddPlaylist(child);
    }
  }
  return found;
}

void sendDrop(QQuickWindow& window, const QString& path) {
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(path)});
  // The drop follows an enter at the same point, at the window's centre, as a real drag would.
  const QPoint at(window.width() / 2, window.height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &enter);
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &drop);
}

TEST_F(AddPlaylistScreenTest, RouteFileAndWindowDropsOpenTheLocalFileForm) {
  // Past the gate: a playlist exists and a profile is active.
  test::processApp().data.seed([](SQLite::Database& db) {
    // A seeded playlist plus an active profile put the app past its gate, so /home can show.
    db.exec("INSERT INTO playlists (id, name, source_type, url) VALUES ('p0', 'Seed', 'm3uFile', '/x.m3u')");
  });
  test::runTask(container().notifier(playlistsProvider).reload());
  Profile me;
  me.id = "pr1";
  me.name = "Me";
  container().set(activeProfileProvider, std::optional<Profile>(me));
  router().go(QStringLiteral("/home"));
  ASSERT_NO_FATAL_FAILURE(load(QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {}));

  // Opening a launch file routes to the add screen on its form, named from the path without its
  // last extension.
  router().push(launchFileLocation(QStringLiteral("/srv/lists/my.sports.m3u")));
  ASSERT_EQ(router().location(), QStringLiteral("/playlists/add"));
  AddPlaylistViewModel* page = nullptr;
  ASSERT_TRUE(waitFor([&] { return (page = topAddPlaylist(window.contentItem())) != nullptr; }));
  EXPECT_EQ(page->view(), AddPlaylistViewModel::View::Form);
  EXPECT_EQ(page->form()->url(), QStringLiteral("/srv/lists/my.sports.m3u"));
  EXPECT_EQ(page->form()->name(), QStringLiteral("my.sports"));

  // On top of the add screen the window ignores drops; elsewhere an M3U opens it.
  sendDrop(window, QStringLiteral("/srv/lists/other.m3u"));
  // On the add screen the drop is ignored, so the stack still holds home and the add screen.
  EXPECT_EQ(router().stack().size(), 2);
  router().pop();
  // Back on home, a .txt file is ignored and an upper-case .M3U opens the add screen with that
  // path.
  sendDrop(window, QStringLiteral("/srv/lists/notes.txt"));
  EXPECT_EQ(router().location(), QStringLiteral("/home"));
  sendDrop(window, QStringLiteral("/srv/lists/LIST.M3U"));
  ASSERT_EQ(router().location(), QStringLiteral("/playlists/add"));
  ASSERT_TRUE(waitFor([&] {
    page = topAddPlaylist(window.contentItem());
    return page && page->form()->url() == QStringLiteral("/srv/lists/LIST.M3U");
  }));
}

// In the picker, a .m3u8 drop opens the file form and keeps the name already typed. Once the form
// shows, dropFiles refuses further drops.
TEST_F(AddPlaylistScreenTest, PickerTakesDroppedPlaylistFilesOnly) {
  ASSERT_NO_FATAL_FAILURE(openBody());
  sendDrop(window, QStringLiteral("/srv/lists/notes.txt"));
  EXPECT_EQ(model->view(), AddPlaylistViewModel::View::Picker);
  model->form()->setName(QStringLiteral("Typed"));
  sendDrop(window, QStringLiteral("/srv/lists/tv.m3u8"));
  ASSERT_EQ(model->view(), AddPlaylistViewModel::View::Form);
  EXPECT_EQ(model->form()->url(), QStringLiteral("/srv/lists/tv.m3u8"));
  EXPECT_EQ(model->form()->name(), QStringLiteral("Typed")) << "a typed name stays";
  EXPECT_FALSE(model->dropFiles({QUrl::fromLocalFile(QStringLiteral("/srv/lists/b.m3u"))}))
      << "only the picker takes drops";
}

// With the mouse: the four sources show their icons, a click opens a form,
// and the connection test dialog is dark.
TEST_F(AddPlaylistScreenTest, MousePicksASourceAndTestsTheConnectionInADarkDialog) {
  // Each of the four source icons needs text and a colour with a lightness above 0.3. The dialog's
  // background must be below 0.3.
  server.route("/list.m3u", test::LoopbackResponse::ok(kPlaylist, "audio/x-mpegurl"));
  test::ScreenWindow screen(
      container(), QStringLiteral("qrc:/qt/qml/Kelv/features/playlists/presentation/AddPlaylistBody.qml"),
      {});
  ASSERT_NE(screen.item, nullptr);
  auto* body = screen.object->property("viewModel").value<AddPlaylistViewModel*>();
  ASSERT_NE(body, nullptr);
  for (const char* source : {"sourceXtream", "sourceM3uUrl", "sourceLocalFile", "sourceDirectStream"}) {
    auto* icon = test::ScreenWindow::findIn(screen.find<QQuickItem>(QString::fromLatin1(source)),
                                            QStringLiteral("sourceIcon"));
    ASSERT_NE(icon, nullptr) << source;
    EXPECT_FALSE(icon->property("text").toString().isEmpty()) << source;
    EXPECT_GT(icon->property("color").value<QColor>().lightnessF(), 0.3)
        << source << " stands out of the page";
  }
  screen.grab(QStringLiteral("add-playlist"));

  ASSERT_TRUE(screen.click(QStringLiteral("sourceM3uUrl")));
  ASSERT_EQ(body->view(), AddPlaylistViewModel::View::Form);
  body->form()->setUrl(server.url(QStringLiteral("/list.m3u")).toString());
  ASSERT_TRUE(screen.click(QStringLiteral("testConnectionButton")));
  QObject* dialog = nullptr;
  KELV_WAIT_TRUE((dialog = screen.find<QObject>(QStringLiteral("connectionTestDialog"))) != nullptr);
  auto* surface = dialog->property("background").value<QQuickItem*>();
  ASSERT_NE(surface, nullptr);
  EXPECT_LT(surface->property("color").value<QColor>().lightnessF(), 0.3) << "a dark dialog";
  screen.grab(QStringLiteral("add-playlist-connection-test"));
}

// Typing an address shows where it will connect without moving the fields
// below it: a click aimed at the guide field lands there.
TEST_F(AddPlaylistScreenTest, TheGuideFieldStaysPutWhileTheAddressIsTyped) {
  // Space for the preview is kept in the layout, so the guide field's scene position is the same
  // before and after the address is typed.
  test::ScreenWindow screen(
      container(), QStringLiteral("qrc:/qt/qml/Kelv/features/playlists/presentation/AddPlaylistBody.qml"), {},
      {900, 600});
  auto* body = screen.object->property("viewModel").value<AddPlaylistViewModel*>();
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(screen.click(QStringLiteral("sourceM3uUrl")));
  auto* address = screen.find<QQuickItem>(QStringLiteral("urlField"))->property("input").value<QQuickItem*>();
  auto* guide =
      screen.find<QQuickItem>(QStringLiteral("epgUrlField"))->property("input").value<QQuickItem*>();
  ASSERT_NE(address, nullptr);
  ASSERT_NE(guide, nullptr);
  const QPointF before = guide->mapToScene(QPointF(0, 0));

  ASSERT_TRUE(screen.click(address));
  for (const char c : std::string("http://example.org:8080/list.m3u")) QTest::keyClick(&screen.window, c);
  EXPECT_TRUE(screen.find<QQuickItem>(QStringLiteral("urlPreview"))
                  ->property("text")
                  .toString()
                  .startsWith(QStringLiteral("Will connect to: http://example.org")));
  EXPECT_EQ(guide->mapToScene(QPointF(0, 0)), before) << "the guide field has not moved";

  ASSERT_TRUE(screen.click(guide));
  EXPECT_TRUE(guide->hasActiveFocus());
  for (const char c : std::string("http://example.org/guide.xml")) QTest::keyClick(&screen.window, c);
  EXPECT_EQ(body->form()->epgUrl(), QStringLiteral("http://example.org/guide.xml"));
  EXPECT_EQ(body->form()->url(), QStringLiteral("http://example.org:8080/list.m3u"));
}

// Focus is where the mouse left it: Return still activates the focused
// button of each view, as Space does.
TEST_F(AddPlaylistScreenTest, ReturnContinuesAfterAMouseStartedDemoImport) {
  // After a mouse-started demo import the focus moves to continue, and Return then leads to
  // /profiles, as Space would.
  test::ScreenWindow screen(
      container(), QStringLiteral("qrc:/qt/qml/Kelv/features/playlists/presentation/AddPlaylistBody.qml"),
      {});
  auto* body = screen.object->property("viewModel").value<AddPlaylistViewModel*>();
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(screen.click(QStringLiteral("demoButton")));
  KELV_WAIT_TRUE(body->view() == AddPlaylistViewModel::View::Success);
  KELV_WAIT_TRUE(screen.find<QQuickItem>(QStringLiteral("continueButton"))->hasActiveFocus());
  QTest::keyClick(&screen.window, Qt::Key_Return);
  EXPECT_EQ(router().location(), QStringLiteral("/profiles"));
}

}  // namespace
}  // namespace kelv
