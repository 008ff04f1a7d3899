/*
 * Tests SettingsViewModel against the container that SettingsAppTest provides, checking that each
 * control writes its field into the stored AppSettings and shows the stored value back. Dropdowns
 * are SettingsChoice objects and switches and language are direct setters, so those tests check
 * results right after the call. Profile and playlist actions on the list models finish later, so
 * those tests poll with waitFor until the store or the row count has changed. The refresh and
 * guide tests serve a playlist and guide files from a LoopbackHttpServer and read the playlists
 * model's message signal.
 */
#include "settings_app.h"

#include "features/settings/presentation/settings_view_model.h"
#include "routing/router_provider.h"
#include "support/loopback_http_server.h"
#include "support/wait.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace kelv {
namespace {

using test::waitFor;

using test::SettingsAppTest;

// Looks up the role number by its name in roleNames() and reads column 0 of the row as a string;
// an unknown name makes QHash::key return 0, which is Qt::DisplayRole.
QString role(const QAbstractItemModel& model, int row, const char* name) {
  const auto roles = model.roleNames();
  return model.data(model.index(row, 0), roles.key(name)).toString();
}

class SettingsViewModelTest : public SettingsAppTest {
 protected:
  // Each test gets a fresh view model built on the fixture's container, so every read goes through
  // the same providers that settings() inspects.
  SettingsViewModel vm{container(), nullptr};
};

// Each case chooses one index and then checks three things: the stored field, the index the
// dropdown now reports, and that changed fired at least once.
TEST_F(SettingsViewModelTest, EachDropdownWritesItsFieldAndShowsTheStoredValue) {
  struct Case {
    const char* name;
    SettingsChoice* choice;
    int index;
    std::function<bool(const AppSettings&)> stored;
  };
  // The cases run in order against one settings store, so after the loop the theme is light, which
  // is what the out-of-range checks below rely on.
  const Case cases[] = {
      {"theme", vm.theme(), 1, [](const AppSettings& s) { return s.themeMode == AppThemeMode::light; }},
      {"startup", vm.startupPage(), 2,
       [](const AppSettings& s) { return s.startupPage == StartupPage::lastWatched; }},
      {"buffer", vm.buffering(), 0,
       [](const AppSettings& s) { return s.bufferProfile == BufferProfile::low; }},
      {"audio", vm.audioMode(), 1, [](const AppSettings& s) { return s.multiScreenAudioMode == "multiple"; }},
  };
  for (const Case& c : cases) {
    QSignalSpy changed(c.choice, &SettingsChoice::changed);
    c.choice->choose(c.index);
    EXPECT_TRUE(c.stored(settings())) << c.name;
    EXPECT_EQ(c.choice->currentIndex(), c.index) << c.name;
    EXPECT_GE(changed.count(), 1) << c.name;
  }
  // The theme case's index 1 is "Light" in this list, and the startup case's index 2 is "Last
  // watched", which matches the values the cases expect to be stored.
  EXPECT_EQ(vm.theme()->labels(), (QStringList{"Dark", "Light", "System"}));
  EXPECT_EQ(vm.startupPage()->labels(), (QStringList{"Home", "Live TV", "Last watched"}));

  // An index outside the labels is an empty choice: nothing is written.
  vm.theme()->choose(3);
  // The theme has three labels (indices 0 to 2), so both 3 and -1 fall outside them and the theme
  // must stay light from the first case.
  vm.theme()->choose(-1);
  EXPECT_EQ(settings().themeMode, AppThemeMode::light);
}

// The stored values are set straight through the notifier, not through the view model, so the
// dropdowns must map values they have no label for.
TEST_F(SettingsViewModelTest, UnknownStoredValuesShowTheFirstChoiceUntilTheUserChooses) {
  // "surround" is not an audio label, and platformNative is not in the engine list, which holds
  // only one entry; both dropdowns must fall back to index 0.
  container().notifier(settingsProvider).update([](const AppSettings& s) {
    AppSettings next = s.copyWith({.multiScreenAudioMode = std::string("surround")});
    next.playerBackend = PlayerBackend::platformNative;
    return next;
  });
  EXPECT_EQ(vm.audioMode()->currentIndex(), 0) << "Single audio shows as selected";
  EXPECT_EQ(vm.audioMode()->labels().at(0), QStringLiteral("Single audio"));
  EXPECT_EQ(vm.playerEngine()->currentIndex(), 0);
  EXPECT_EQ(vm.playerEngine()->labels(), QStringList{QStringLiteral("Kelv IPTV engine (libmpv)")});
  EXPECT_EQ(settings().multiScreenAudioMode, "surround") << "showing does not rewrite";

  // Choosing the only engine writes mpv even though index 0 was already shown, and the copy keeps
  // the unrelated "surround" field.
  vm.playerEngine()->choose(0);
  EXPECT_EQ(settings().playerBackend, PlayerBackend::mpv);
  EXPECT_EQ(settings().multiScreenAudioMode, "surround") << "other fields survive";
}

// settingsChanged must fire once per accepted write: the Turkish language plus four switches gives
// 5, so setLanguage(99) must emit nothing and store nothing.
TEST_F(SettingsViewModelTest, SwitchesAndLanguageWriteTheirFields) {
  QSignalSpy changed(&vm, &SettingsViewModel::settingsChanged);
  vm.setLanguage(static_cast<int>(AppLanguage::turkish));
  vm.setLanguage(99);
  EXPECT_EQ(settings().appLanguage, AppLanguage::turkish);
  EXPECT_EQ(vm.language(), static_cast<int>(AppLanguage::turkish));
  vm.setReduceAnimations(true);
  vm.setNotificationsEnabled(false);
  vm.setAutoPlayNextEpisode(false);
  vm.setRememberMultiScreenLayout(false);
  EXPECT_TRUE(settings().reduceAnimations);
  EXPECT_FALSE(settings().notificationsEnabled);
  EXPECT_FALSE(settings().autoPlayNextEpisode);
  EXPECT_FALSE(settings().rememberMultiScreenLayout);
  EXPECT_TRUE(vm.reduceAnimations());
  EXPECT_EQ(changed.count(), 5);
}

// The subtitle row starts disabled because activeProfileProvider holds no profile, and its text
// names the profile once one is set.
TEST_F(SettingsViewModelTest, SubtitleRowNeedsAnActiveProfile) {
  EXPECT_FALSE(vm.subtitleRowEnabled());
  EXPECT_EQ(vm.subtitleRowText(), QStringLiteral("Select a profile first"));

  QSignalSpy changed(&vm, &SettingsViewModel::activeProfileChanged);
  Profile ana;
  ana.id = "a";
  ana.name = "Ana";
  // Setting the provider directly must emit activeProfileChanged exactly once and enable the row.
  container().set(activeProfileProvider, std::optional<Profile>(ana));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(vm.subtitleRowEnabled());
  EXPECT_EQ(vm.subtitleRowText(), QStringLiteral("For profile \"Ana\""));
}

// The width is 40% of the window, kept between 96 and 220: 200 gives 80, which is raised to 96;
// 500 gives 200 unchanged; 1000 gives 400, which is capped at 220.
TEST(SettingsDropdownWidth, IsFortyPercentOfTheWindowWithinBounds) {
  EXPECT_EQ(SettingsViewModel::dropdownWidth(200), 96);
  EXPECT_EQ(SettingsViewModel::dropdownWidth(500), 200);
  EXPECT_EQ(SettingsViewModel::dropdownWidth(1000), 220);
}

// A subtitle joins "Kids" and "PIN protected" with " · " when both apply, shows one part when only
// one applies, and is empty when neither does.
TEST_F(SettingsViewModelTest, ProfileRowsJoinKidsAndPinLabels) {
  auto& profiles = container().notifier(profilesProvider);
  test::runTask(profiles.createProfile("Both", 0, {.isKids = true, .pin = std::string("1234")}));
  test::runTask(profiles.createProfile("Neither", 1));
  test::runTask(profiles.createProfile("Pin", 2, {.pin = std::string("9")}));
  SettingsProfilesModel& model = *vm.profiles();
  // The Fatal tester aborts the test if the model breaks QAbstractItemModel rules while rows are
  // removed below.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_EQ(model.rowCount(), 3);
  EXPECT_EQ(role(model, 0, "name"), QStringLiteral("Both"));
  EXPECT_EQ(role(model, 0, "subtitle"), QStringLiteral("Kids · PIN protected"));
  EXPECT_EQ(role(model, 1, "subtitle"), QString());
  EXPECT_EQ(role(model, 2, "subtitle"), QStringLiteral("PIN protected"));

  // Removing the middle row must shift "Pin" from row 2 to row 1; removing the unknown id "gone"
  // must leave the count at 2, not 1.
  model.remove(role(model, 1, "profileId"));
  model.remove(QStringLiteral("gone"));
  ASSERT_TRUE(waitFor([&model] { return model.rowCount() == 2; }));
  EXPECT_EQ(role(model, 1, "name"), QStringLiteral("Pin"));
}

// The seeded playlists have never been refreshed, so their summaries show zero counts and "not
// checked".
TEST_F(SettingsViewModelTest, PlaylistActionsChangeTheNamedPlaylist) {
  seedPlaylists({{.id = "p1", .name = "First"}, {.id = "p2", .name = "Second", .priority = 1}});
  SettingsPlaylistsModel& model = *vm.playlists();
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(role(model, 0, "summary"), QStringLiteral("0 live · 0 movies · 0 series · not checked"));
  // Reads the stored playlist straight from the provider rather than the model; an unknown id
  // yields a default Playlist.
  auto playlist = [](const std::string& id) {
    for (const Playlist& p : container().read(playlistsProvider).value())
      if (p.id == id) return p;
    return Playlist{};
  };

  // Only the whitespace rename must be ignored: p2 is stored as "Sports" with its padding trimmed,
  // while p1 keeps "First".
  model.rename(QStringLiteral("p1"), QStringLiteral("   "));
  model.rename(QStringLiteral("p2"), QStringLiteral("  Sports  "));
  ASSERT_TRUE(waitFor([&] { return playlist("p2").name == "Sports"; })) << "stored trimmed";
  EXPECT_EQ(playlist("p1").name, "First") << "a blank name changes nothing";

  model.toggle(QStringLiteral("p1"));
  ASSERT_TRUE(waitFor([&] { return !playlist("p1").enabled; }));
  // The model's EnabledRole must follow the stored flag once the toggle has landed.
  EXPECT_FALSE(model.data(model.index(0), SettingsPlaylistsModel::EnabledRole).toBool());

  EXPECT_EQ(model.intervalLabels().size(), 5);
  // Interval index 1 maps to sixHours; index 5 is one past the last of the five labels.
  model.setInterval(QStringLiteral("p1"), 1);
  ASSERT_TRUE(waitFor([&] { return playlist("p1").refreshInterval == RefreshInterval::sixHours; }));
  model.setInterval(QStringLiteral("p1"), 5);

  model.remove(QStringLiteral("p1"));
  ASSERT_TRUE(waitFor([&] { return model.rowCount() == 1; }));
  EXPECT_EQ(role(model, 0, "playlistId"), QStringLiteral("p2"));
  // Removing p1 leaves p2 as row 0, and p2 keeps the daily interval because only p1's interval was
  // set.
  EXPECT_EQ(playlist("p2").refreshInterval, RefreshInterval::daily) << "other rows untouched";
}

// Adding the one-entry M3U counts one live channel and marks the row online before any refresh
// runs.
TEST_F(SettingsViewModelTest, RefreshShowsBusyOnceThenAMessage) {
  test::LoopbackHttpServer server;
  const QByteArray list = "#EXTM3U\n#EXTINF:-1 group-title=\"News\",One\nhttp://127.0.0.1/1.ts\n";
  server.route("/list.m3u", test::LoopbackResponse::ok(list, "audio/x-mpegurl"));
  auto& playlists = container().notifier(playlistsProvider);
  NewPlaylist request;
  request.name = "News";
  request.url = server.url("/list.m3u").toString().toStdString();
  test::runTask(playlists.addPlaylist(request));
  SettingsPlaylistsModel& model = *vm.playlists();
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(role(model, 0, "summary"), QStringLiteral("1 live · 0 movies · 0 series · online"));
  const QString id = role(model, 0, "playlistId");
  QSignalSpy messages(&model, &SettingsPlaylistsModel::message);

  // BusyRole must be true right after the refresh starts; the second refresh during that time must
  // add no message of its own.
  model.refresh(id);
  EXPECT_TRUE(model.data(model.index(0), SettingsPlaylistsModel::BusyRole).toBool());
  model.refresh(id);  // ignored while busy
  ASSERT_TRUE(waitFor([&] { return messages.count() >= 1; }));
  EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("\"News\" refreshed"));
  EXPECT_FALSE(model.data(model.index(0), SettingsPlaylistsModel::BusyRole).toBool());

  // Once the route answers 404, the same refresh must fail, send the Diagnostics message and clear
  // busy again.
  server.route("/list.m3u", test::LoopbackResponse::withStatus(404, "gone"));
  model.refresh(id);
  ASSERT_TRUE(waitFor([&] { return messages.count() >= 2; }));
  EXPECT_EQ(messages.at(1).at(0).toString(), QStringLiteral("Could not refresh \"News\" — see Diagnostics"));
  // Two messages in total show that the refresh sent while busy was dropped rather than queued.
  EXPECT_EQ(messages.count(), 2) << "the ignored second refresh sent nothing";
  EXPECT_FALSE(model.data(model.index(0), SettingsPlaylistsModel::BusyRole).toBool());
}

// epgUrl holds two guide URLs joined by a comma; only the second returns an HTML page, and the
// message must name that URL.
TEST_F(SettingsViewModelTest, AGuideThatFailsIsToldAndShownOnItsPlaylist) {
  test::LoopbackHttpServer server;
  server.route("/list.m3u",
               test::LoopbackResponse::ok("#EXTM3U\n#EXTINF:-1 tvg-id=\"a\",One\nhttp://127.0.0.1/1.ts\n"));
  const QByteArray guide =
      "<tv><programme channel=\"a\" start=\"20240101120000 +0000\" stop=\"20240101130000 +0000\">"
      "<title>T</title></programme></tv>";
  server.route("/one.xml", test::LoopbackResponse::ok(guide));
  server.route("/two.xml", test::LoopbackResponse::ok("<html><body>Sign in</body></html>", "text/html"));
  SettingsPlaylistsModel& model = *vm.playlists();
  QSignalSpy messages(&model, &SettingsPlaylistsModel::message);
  NewPlaylist request;
  request.name = "News";
  request.url = server.url("/list.m3u").toString().toStdString();
  const QString second = server.url("/two.xml").toString();
  request.epgUrl = (server.url("/one.xml").toString() + u',' + second).toStdString();

  // WHEN the playlist is added and its guides are read, the second being a login page
  test::runTask(container().notifier(playlistsProvider).addPlaylist(request));

  // THEN the message names the guide and the row keeps saying it
  ASSERT_TRUE(waitFor([&] { return messages.count() >= 1; }));
  EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("Guide of \"News\" not updated: ") + second);
  EXPECT_EQ(role(model, 0, "summary"),
            QStringLiteral("1 live · 0 movies · 0 series · online · guide not updated"));

  // Once the guide reads again, the row says nothing more.
  server.route("/two.xml", test::LoopbackResponse::ok(guide));
  // After the second route serves the guide, a refresh must drop "guide not updated" from the
  // summary, and the only new message is the refresh's own.
  model.refresh(role(model, 0, "playlistId"));
  ASSERT_TRUE(waitFor([&] { return !role(model, 0, "summary").contains(QStringLiteral("guide")); }));
  EXPECT_EQ(messages.count(), 2) << "only the refresh's own message";
}

// The router is first placed at /settings, so reaching /playlists/add can only come from
// addPlaylist.
TEST_F(SettingsViewModelTest, AddPlaylistPushesTheAddPage) {
  seedPlaylists({{.id = "p1"}});
  Profile viewer;
  viewer.id = "v";
  container().set(activeProfileProvider, std::optional<Profile>(viewer));
  auto router = container().read(routerProvider);
  router->go(QStringLiteral("/settings"));
  ASSERT_EQ(router->location(), QStringLiteral("/settings"));
  vm.addPlaylist();
  EXPECT_EQ(router->location(), QStringLiteral("/playlists/add"));
}

}  // namespace
}  // namespace kelv
