// The player page's pure rules: key map, zap order, number entry and the
// contents of its menus and sheets.
#include "core/logging/app_logger.h"
#include "core/platform/dbus_wake_lock.h"
#include "features/player/presentation/number_entry.h"
#include "features/player/presentation/player_key_map.h"
#include "features/player/presentation/player_menus.h"
#include "features/player/presentation/zap_order.h"
#include "l10n/locale_resolution.h"
#include "shared/widgets/popups/option_list_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace kelv {
namespace {

using Action = PlayerKeyAction;

// Resolves the English localizations on the first call and keeps them in a function-local static
// for the rest of the run. The menu and text checks below compare against English strings such as
// "Zoom 1.25×" and "Stream information", so they all need this same locale.
const AppLocalizations& english() {
  static auto l10n = lookupAppLocalizations(QStringLiteral("en"));
  return *l10n;
}

// A table of key events with the player context each one arrives in. A channel row and a movie row
// split Left/Right (seek only for a movie) and digits (only during a channel). Up/Down zap only
// with the overlay hidden or passive, where passive means a zap showed it. For example, Up with
// the overlay visible gives none, but the same Up with overlayPassive true gives zapNext.
TEST(PlayerKeyMapTest, MapsKeysByContentAndOverlay) {
  // modifiers and overlayPassive have defaults, so most rows leave them out and only the
  // keypad-plus and passive-overlay rows spell them out.
  struct Case {
    const char* name;
    int key;
    QString text;
    bool channel;
    bool overlayVisible;
    Action expected;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool overlayPassive = false;
  };
  const Case cases[] = {
      {"space toggles", Qt::Key_Space, " ", true, true, Action::togglePlayPause},
      {"media key toggles", Qt::Key_MediaTogglePlayPause, "", false, false, Action::togglePlayPause},
      {"F", Qt::Key_F, "f", false, true, Action::toggleFullscreen},
      {"F11", Qt::Key_F11, "", true, false, Action::toggleFullscreen},
      {"Z", Qt::Key_Z, "z", true, true, Action::zoomIn},
      {"X", Qt::Key_X, "x", true, true, Action::zoomOut},
      {"R", Qt::Key_R, "r", true, true, Action::resetZoom},
      {"M", Qt::Key_M, "m", true, true, Action::toggleMute},
      {"Escape", Qt::Key_Escape, "", true, true, Action::escape},
      {"Left seeks a movie", Qt::Key_Left, "", false, true, Action::seekBack},
      {"Right seeks a movie", Qt::Key_Right, "", false, false, Action::seekForward},
      {"Left during a channel goes on", Qt::Key_Left, "", true, false, Action::none},
      {"Right during a channel goes on", Qt::Key_Right, "", true, true, Action::none},
      {"Up zaps with the overlay hidden", Qt::Key_Up, "", true, false, Action::zapNext},
      {"Channel Down zaps", Qt::Key_ChannelDown, "", true, false, Action::zapPrevious},
      {"Up goes on while the overlay shows", Qt::Key_Up, "", true, true, Action::none},
      {"Down goes on while the overlay shows", Qt::Key_Down, "", true, true, Action::none},
      {"Up zaps while a zap shows the overlay", Qt::Key_Up, "", true, true, Action::zapNext, Qt::NoModifier,
       true},
      {"Down zaps while a zap shows the overlay", Qt::Key_Down, "", true, true, Action::zapPrevious,
       Qt::NoModifier, true},
      {"Enter still goes to the focused control", Qt::Key_Return, "\r", true, true, Action::none,
       Qt::NoModifier, true},
      {"Up during a movie goes on", Qt::Key_Up, "", false, false, Action::none},
      {"equals raises volume", Qt::Key_Equal, "=", false, true, Action::volumeUp},
      {"keypad plus raises volume", Qt::Key_Plus, "+", false, true, Action::volumeUp, Qt::KeypadModifier},
      {"minus lowers volume", Qt::Key_Minus, "-", true, true, Action::volumeDown},
      {"Enter shows a hidden overlay", Qt::Key_Return, "\r", true, false, Action::showOverlay},
      {"Select shows a hidden overlay", Qt::Key_Select, "", false, false, Action::showOverlay},
      {"Enter goes to the focused control", Qt::Key_Enter, "\r", true, true, Action::none},
      {"a digit during a channel", Qt::Key_7, "7", true, true, Action::digit},
      {"a digit during a movie goes on", Qt::Key_7, "7", false, true, Action::none},
      {"another key goes on", Qt::Key_Q, "q", true, true, Action::none},
  };
  // The event is built as {key, modifiers, text, repeat=false} and the context as {channel,
  // overlayVisible, overlayPassive}. Each row's name is streamed into the failure message so a
  // failing row can be found in the table.
  for (const Case& c : cases) {
    EXPECT_EQ(
        mapPlayerKey({c.key, c.modifiers, c.text, false}, {c.channel, c.overlayVisible, c.overlayPassive}),
        c.expected)
        << c.name;
  }
}

// Every event here has the repeat flag set, and each key maps to none whatever it would do once.
// That covers a seek key, Space, a zap key and a digit (the digit even with text "1"). The context
// gives only two fields, so overlayPassive keeps its default.
TEST(PlayerKeyMapTest, RepeatsAreNeverHandled) {
  for (int key : {Qt::Key_Left, Qt::Key_Space, Qt::Key_Up, Qt::Key_1}) {
    EXPECT_EQ(mapPlayerKey({key, Qt::NoModifier, QStringLiteral("1"), true}, {false, false}), Action::none);
  }
}

// Builds channels that have only an id set, in the order given. That order is the zap order
// zapTarget walks.
std::vector<Channel> channels(std::initializer_list<const char*> ids) {
  std::vector<Channel> list;
  for (const char* id : ids) {
    Channel c;
    c.id = id;
    list.push_back(c);
  }
  return list;
}

// zapTarget returns an index into the list, or nullopt when there is nothing to switch to. With a,
// b, c and c playing, +1 wraps to index 0; with a playing, -1 wraps to index 2. A playing id that
// is not listed gives index 0 for either step. A one-channel list that is already playing, or an
// empty list, gives nullopt.
TEST(ZapOrderTest, StepsAndWrapsAround) {
  struct Case {
    const char* name;
    std::vector<Channel> list;
    std::string playing;
    int step;
    std::optional<std::size_t> expected;
  };
  const Case cases[] = {
      {"next", channels({"a", "b", "c"}), "a", +1, 1},
      {"previous", channels({"a", "b", "c"}), "b", -1, 0},
      {"next after the last wraps to the first", channels({"a", "b", "c"}), "c", +1, 0},
      {"previous before the first wraps to the last", channels({"a", "b", "c"}), "a", -1, 2},
      {"not listed, next plays the first", channels({"a", "b", "c"}), "x", +1, 0},
      {"not listed, previous plays the first", channels({"a", "b", "c"}), "x", -1, 0},
      {"a single playing channel plays nothing", channels({"a"}), "a", +1, std::nullopt},
      {"a single other channel plays it", channels({"a"}), "x", -1, 0},
      {"an empty list plays nothing", {}, "a", +1, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(zapTarget(c.list, c.playing, c.step), c.expected) << c.name;
}

// Leading zeros are kept in the shown text but not in the value: "007" shows as "007" and takes as
// 7. take() empties the entry, so a second take() gives nullopt. append() accepts only ASCII
// digits. Both a letter and the Arabic-Indic digit three (U+0663) return false.
TEST(NumberEntryTest, ParsesLeadingZerosAndEmpties) {
  NumberEntry entry;
  for (QChar c : QStringLiteral("007")) EXPECT_TRUE(entry.append(c));
  EXPECT_EQ(entry.text(), QStringLiteral("007"));
  EXPECT_EQ(entry.take(), 7);
  EXPECT_TRUE(entry.isEmpty());
  EXPECT_EQ(entry.take(), std::nullopt);
  EXPECT_FALSE(entry.append(u'x'));
  EXPECT_FALSE(entry.append(QChar(0x0663))) << "only ASCII digits";
}

// For each typed string, the shown text never grows past kMaxDigits. Nine digits take as their
// value, but ten or more take as nullopt. The return value of append is not checked here, because
// only the bound and the taken value matter. After every take, one more '4' gives exactly 4, so
// nothing from an overlong entry carries over.
TEST(NumberEntryTest, StaysBoundedAndTooManyDigitsDialNothing) {
  struct Case {
    const char* typed;
    std::optional<std::int64_t> expected;
  };
  const Case cases[] = {
      {"123456789", 123'456'789},
      {"1234567890", std::nullopt},
      {"9999999999999999999999999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    NumberEntry entry;
    for (QChar digit : QString::fromLatin1(c.typed)) entry.append(digit);
    EXPECT_LE(entry.text().size(), NumberEntry::kMaxDigits) << c.typed;
    EXPECT_EQ(entry.take(), c.expected) << c.typed;
    entry.append(u'4');
    EXPECT_EQ(entry.take(), 4) << "a new entry after " << c.typed << " starts afresh";
  }
}

// A speed label always has at least one decimal and keeps a second only when it is needed: 1.0 and
// 2 give "1.0x" and "2.0x", while 1.25 gives "1.25x". A zoom badge exists only in zoom mode; a
// default display state gives nullopt.
TEST(PlayerMenusTest, SpeedAndZoomTexts) {
  EXPECT_EQ(player_menus::speedLabel(1.0), QStringLiteral("1.0x"));
  EXPECT_EQ(player_menus::speedLabel(1.25), QStringLiteral("1.25x"));
  EXPECT_EQ(player_menus::speedLabel(0.5), QStringLiteral("0.5x"));
  EXPECT_EQ(player_menus::speedLabel(2), QStringLiteral("2.0x"));
  VideoDisplayState zoomed{VideoDisplayMode::zoom, 1.25, {}, false};
  EXPECT_EQ(player_menus::zoomBadge(zoomed, english()), QStringLiteral("Zoom 1.25\u00D7"));
  EXPECT_EQ(player_menus::zoomBadge(VideoDisplayState{}, english()), std::nullopt);
}

// The speed menu has six rows, and the only checked row is the one whose label matches the current
// speed of 1.25.
TEST(PlayerMenusTest, SpeedMenuMarksTheCurrentSpeed) {
  const auto entries = player_menus::speedMenu(1.25);
  ASSERT_EQ(entries.size(), 6u);
  for (const auto& e : entries)
    EXPECT_EQ(e.checked, e.label == QStringLiteral("1.25x")) << e.label.toStdString();
}

// Returns the enabled flags of the last three entries in the order zoom in, zoom out, reset. The
// entries must number at least three.
std::vector<bool> enabledTail(const std::vector<OptionEntry>& entries) {
  // zoom in, zoom out, reset
  return {entries[entries.size() - 3].enabled, entries[entries.size() - 2].enabled, entries.back().enabled};
}

TEST(PlayerMenusTest, DisplayMenuEnablesZoomEntriesByState) {
  auto fit = player_menus::displayMenu(VideoDisplayState{}, english());
  ASSERT_EQ(fit.size(), 13u);
  EXPECT_EQ(fit[0].kind, OptionEntry::Kind::heading);
  EXPECT_TRUE(fit[1].checked) << "fit is the current mode";
  EXPECT_EQ(enabledTail(fit), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(fit[5].label, QStringLiteral("Zoom 1.00\u00D7"));

  auto maxed =
      player_menus::displayMenu(VideoDisplayState{VideoDisplayMode::zoom, 4.0, {}, false}, english());
  EXPECT_EQ(enabledTail(maxed), (std::vector<bool>{false, true, true}));
  auto at150 =
      player_menus::displayMenu(VideoDisplayState{VideoDisplayMode::zoom, 1.5, {}, false}, english());
  EXPECT_TRUE(at150[7].checked);
  EXPECT_FALSE(at150[1].checked);
}

// The first flag picks the live layout of six rows: tracks, fullscreen, mute, a divider, sleep and
// info. Otherwise only sleep and info remain, even with the other flags set. With the second and
// third flags set, the live labels read "Exit fullscreen" and "Unmute". With the fourth set, the
// sleep icon is the filled one.
TEST(PlayerMenusTest, MoreMenuRowsForLiveAndOtherContent) {
  const auto live = player_menus::moreMenu(true, false, false, false, english());
  ASSERT_EQ(live.size(), 6u);
  EXPECT_EQ(live[0].value, player_menus::kTracks);
  EXPECT_EQ(live[1].label, QStringLiteral("Fullscreen"));
  EXPECT_EQ(live[2].label, QStringLiteral("Mute"));
  EXPECT_EQ(live[3].kind, OptionEntry::Kind::divider);
  EXPECT_EQ(live[4].icon, QStringLiteral("bedtime_outline"));

  const auto replay = player_menus::moreMenu(false, true, true, true, english());
  ASSERT_EQ(replay.size(), 2u);
  EXPECT_EQ(replay[0].value, player_menus::kSleep);
  EXPECT_EQ(replay[0].icon, QStringLiteral("bedtime")) << "filled while a sleep timer runs";
  EXPECT_EQ(replay[1].value, player_menus::kInfo);

  const auto mutedFull = player_menus::moreMenu(true, true, true, false, english());
  EXPECT_EQ(mutedFull[1].label, QStringLiteral("Exit fullscreen"));
  EXPECT_EQ(mutedFull[2].label, QStringLiteral("Unmute"));
}

// There are seven options: "Off" with key "sleep-0" first, then durations in minutes starting at
// 15. The last one carries the value 120.
TEST(PlayerMenusTest, SleepOptionsAreOffThenMinutes) {
  const auto options = player_menus::sleepTimerOptions(english());
  ASSERT_EQ(options.size(), 7u);
  EXPECT_EQ(options[0].label, QStringLiteral("Off"));
  EXPECT_EQ(options[0].key, QStringLiteral("sleep-0"));
  EXPECT_EQ(options[1].label, QStringLiteral("15 minutes"));
  EXPECT_EQ(options[6].value, 120);
}

// With empty diagnostics only four rows remain: resolution shown as "Unknown", dropped frames,
// buffered time and status. The 75 s of buffer are written as m:ss, so "1:15". Full diagnostics
// give eight rows. The resolution is wrapped in a left-to-right isolate so it reads the same
// inside right-to-left text. The frame rate keeps one decimal, and 4,500,000 bits per second
// become "4.5 Mbps".
TEST(PlayerMenusTest, DiagnosticsRowsLeaveOutWhatIsUnknown) {
  PlayerState state;
  state.buffered = std::chrono::seconds(75);
  state.status = PlaybackStatus::paused;
  auto rows = player_menus::diagnosticsRows(PlaybackDiagnostics{}, state, english());
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].value, QStringLiteral("Unknown"));
  EXPECT_EQ(rows[1].label, QStringLiteral("Dropped frames"));
  EXPECT_EQ(rows[2].value, QStringLiteral("1:15"));
  EXPECT_EQ(rows[3].value, QStringLiteral("Paused"));

  // Fields in order: video codec, audio codec, width, height, frame rate, bitrate, dropped frames.
  PlaybackDiagnostics full{QStringLiteral("h264"), QStringLiteral("aac"), 1920, 1080, 25.0, 4'500'000, 3};
  rows = player_menus::diagnosticsRows(full, state, english());
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0].value, QStringLiteral("\u20661920 \u00D7 1080\u2069"));
  EXPECT_EQ(rows[3].value, QStringLiteral("25.0"));
  EXPECT_EQ(rows[4].value, QStringLiteral("4.5 Mbps"));
}

// For all six statuses under Arabic, the status row (the last row) must be non-empty and differ
// from playbackStatusName. The six values must also all differ from one another, which the set's
// size of 6 checks. The bitrate row uses the Arabic unit. The streamed text is the failure
// message, printed only if a raw name does show.
TEST(PlayerMenusTest, DiagnosticsValuesAreInTheUsersLanguage) {
  const auto arabic = lookupAppLocalizations(QStringLiteral("ar"));
  PlaybackDiagnostics full{QStringLiteral("h264"), QStringLiteral("aac"), 1920, 1080, 25.0, 4'500'000, 3};
  QSet<QString> shown;
  for (auto status : {PlaybackStatus::idle, PlaybackStatus::loading, PlaybackStatus::playing,
                      PlaybackStatus::paused, PlaybackStatus::ended, PlaybackStatus::error}) {
    PlayerState state;
    state.status = status;
    const auto rows = player_menus::diagnosticsRows(full, state, *arabic);
    const QString value = rows.back().value.toString();
    EXPECT_NE(value, playbackStatusName(status)) << "the raw state name is shown";
    EXPECT_FALSE(value.isEmpty());
    shown.insert(value);
    EXPECT_EQ(rows[4].value, QStringLiteral("4.5 ميغابت/ث"));
  }
  EXPECT_EQ(shown.size(), 6) << "each state reads differently";
}

// A now/next line needs a current programme. With both it is "now · Next: next", with no next it
// is the current title alone, and with no current programme it is nullopt even when next is known.
// Passing true for right-to-left puts a right-to-left mark first and wraps each title in a
// first-strong isolate.
TEST(PlayerMenusTest, NowNextLineNeedsACurrentProgramme) {
  EpgProgram now;
  now.title = "News";
  EpgProgram next;
  next.title = "Weather";
  EXPECT_EQ(player_menus::nowNextLine(NowNext{now, next}, english()),
            QStringLiteral("News  \u00B7  Next: Weather"));
  EXPECT_EQ(player_menus::nowNextLine(NowNext{now, std::nullopt}, english()), QStringLiteral("News"));
  EXPECT_EQ(player_menus::nowNextLine(NowNext{std::nullopt, next}, english()), std::nullopt);
  // Right to left: the line starts in that direction and each title keeps its own.
  const QString line = *player_menus::nowNextLine(NowNext{now, next}, english(), true);
  EXPECT_EQ(line, QStringLiteral("\u200F\u2068News\u2069  \u00B7  Next: \u2068Weather\u2069"));
}

// QAbstractItemModelTester in Fatal mode aborts the run on any inconsistent signal or row count
// during the updates. The spies are attached after the first fill so that fill is not counted.
// Setting only the sleep flag yields one dataChanged, at row 4 (sleep). Leaving live content
// removes rows with one rowsRemoved and no reset, leaving info at row 1 of 2.
TEST(OptionListModelTest, ReplacingRowsSignalsOnlyTheDifference) {
  OptionListModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.setEntries(player_menus::moreMenu(true, false, false, false, english()));
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

  model.setEntries(player_menus::moreMenu(true, false, false, true, english()));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 4) << "only the sleep row changed";

  model.setEntries(player_menus::moreMenu(false, false, false, true, english()));
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(reset.count(), 0);
  EXPECT_EQ(model.indexOfValue(player_menus::kInfo), 1);
  EXPECT_EQ(model.data(model.index(1), OptionListModel::LabelRole), QStringLiteral("Stream information"));
}

// Exercises the lock where the desktop wake-lock service cannot be reached. Repeated and
// unbalanced enable/disable calls must log "wake lock unavailable" at most once. The logger is
// cleared first so entries from earlier runs are not counted. The inner scope destroys the lock
// before the log is read.
TEST(WakeLockTest, WithoutADesktopServiceItSaysSoOnceAndCarriesOn) {
  AppLogger::instance().clear();
  {
    platform::DbusWakeLock lock;
    for (int i = 0; i < 3; ++i) {
      lock.enable();
      lock.enable();
      lock.disable();
      lock.disable();
      lock.disable();  // one disable too many changes nothing
    }
    // Each call to the desktop under way is a child of the lock until its
    // answer is taken in: once none is left, no answer can log later.
    ASSERT_TRUE(QTest::qWaitFor([&lock] { return lock.findChildren<QObject*>().isEmpty(); }, 20000));
  }
  // Matches on the message prefix, so any detail appended after it does not matter.
  int unavailable = 0;
  for (const LogEntry& e : AppLogger::instance().entries()) {
    if (e.message.startsWith(QStringLiteral("wake lock unavailable"))) ++unavailable;
  }
  EXPECT_LE(unavailable, 1);
}

}  // namespace
}  // namespace kelv
