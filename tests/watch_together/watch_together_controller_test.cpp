/*
 * Drives WatchTogetherController instances against a local WebSocketRelay. Each Installation has
 * its own container and a provider whose controller reaches a FakeMediaPlayer, or an injected
 * engine, through an engine source. The owner's player reports become messages the relay records,
 * and frames the relay pushes become commands on the members' players. Tests check which changes
 * are sent and how members apply play, pause and seek against their own position. They also check
 * how joining, lost connections, server closes, leaving and superseded joins change the
 * controller's state.
 */
#include "features/watch_together/application/watch_together_controller.h"
#include "build_settings.h"
#include "core/logging/app_logger.h"
#include "features/watch_together/application/watch_together_provider.h"
#include "support/coro_test.h"
#include "support/fake_media_player.h"
#include "support/wait.h"
#include "support/websocket_relay.h"

#include <QCoreApplication>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>

namespace kelv {
namespace {

using test::waitFor;

using std::chrono::seconds;
using Ms = std::chrono::milliseconds;
using Sent = std::vector<std::pair<std::string, std::int64_t>>;

// One installation: its own container, session player and controller.
struct Installation {
  using EngineSource = WatchTogetherController::EngineSource;

  // The factory captures this, so an Installation must stay where it was built. When no engine
  // source is given, the controller uses this installation's player. Members are declared so that
  // player and provider exist before the container hands out the controller.
  explicit Installation(const QString& baseUrl, EngineSource engine = {})
      : provider("watchTogetherProvider",
                 [this, baseUrl, engine](state::Ref& ref) {
                   return std::make_unique<WatchTogetherController>(
                       ref, baseUrl, engine ? engine : [this]() -> MediaPlayerService& { return player; });
                 }),
        controller(container.notifier(provider)) {
    // Drift is measured from where the last command left the engine.
    player.seekMovesPosition = true;
    // Starts paused with a 600 s duration, and events are drained so the controller has seen this
    // state before any join.
    player.report({.status = PlaybackStatus::paused, .duration = seconds(600)});
    test::drainEvents();
  }

  test::FakeMediaPlayer player;
  state::NotifierProvider<WatchTogetherController> provider;
  state::Container container;
  // Refers to the notifier the container owns, so it is valid only while the container lives.
  WatchTogetherController& controller;
};

class WatchTogetherControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { AppLogger::instance().clear(); }
  void TearDown() override { AppLogger::instance().clear(); }

  // ASSERT inside a helper only returns from the helper, so the calling test goes on after a
  // failed join; the controller's error text is printed on failure.
  void join(Installation& who, const QString& code, bool asOwner) {
    test::runTask(who.controller.joinRoom(code, asOwner));
    ASSERT_TRUE(who.controller.state().connected)
        << who.controller.state().error.value_or(QString()).toStdString();
  }
  // The types and positions the relay took from clients so far.
  Sent sent() const {
    Sent out;
    for (const auto& r : relay.received()) {
      const auto json = nlohmann::json::parse(r.text.toStdString());
      out.emplace_back(json.at("type").get<std::string>(), json.at("position").get<std::int64_t>());
    }
    return out;
  }

  test::WebSocketRelay relay;
};

TEST_F(WatchTogetherControllerTest, OwnersPlayPauseAndJumpsReachTheMember) {
  Installation owner(relay.baseUrl());
  Installation member(relay.baseUrl());
  join(owner, QStringLiteral("room1"), true);
  join(member, QStringLiteral("room1"), false);
  EXPECT_EQ(owner.controller.state().roomCode, QStringLiteral("room1"));
  EXPECT_TRUE(owner.controller.state().asOwner);

  // GIVEN the owner plays from 10 s: one "play" with the position.
  owner.player.report({.status = PlaybackStatus::playing, .position = seconds(10)});
  // The member starts paused at 0, ten seconds away, so it seeks before playing.
  ASSERT_TRUE(waitFor([&] { return member.player.commands.size() == 2; }));
  EXPECT_EQ(member.player.commands, QStringList({"seek 10000", "play"}));

  // WHEN positions advance normally THEN nothing is sent.
  for (int s = 11; s <= 13; ++s) owner.player.report({.position = seconds(s)});
  // WHEN the owner jumps ahead by more than 3 s THEN the member follows.
  owner.player.report({.position = Ms(20'500)});
  ASSERT_TRUE(waitFor([&] { return member.player.commands.size() == 4; }));
  EXPECT_EQ(member.player.commands.mid(2), QStringList({"seek 20500", "play"}));

  // WHEN the owner pauses, twice THEN one "pause".
  owner.player.report({.status = PlaybackStatus::paused});
  owner.player.report({.status = PlaybackStatus::paused});
  ASSERT_TRUE(waitFor([&] { return member.player.commands.size() == 5; }));
  EXPECT_EQ(member.player.commands.last(), QStringLiteral("pause"));

  // WHEN the owner opens other content (loading at 0, far from 20.5 s) THEN "pause" at 0.
  owner.player.playOnOpen = false;
  test::runTask(owner.player.open({}));
  ASSERT_TRUE(waitFor([&] { return relay.received().size() == 4; }));
  test::drainEvents();
  EXPECT_EQ(sent(), (Sent{{"play", 10'000}, {"play", 20'500}, {"pause", 20'500}, {"pause", 0}}));
  for (const auto& r : relay.received()) EXPECT_EQ(r.path, QStringLiteral("/v1/rooms/room1/ws"));
  const auto first = relay.received().front().text.toStdString();
  // rfind from index 0 is a prefix check: type and position come first, followed by an "at" field.
  EXPECT_EQ(first.rfind(R"({"type":"play","position":10000,"at":")", 0), 0u) << first;
}

// A member's own playback changes never reach the relay.
TEST_F(WatchTogetherControllerTest, MembersSendNothingAndFollowTheOwnerOnly) {
  Installation member(relay.baseUrl());
  join(member, QStringLiteral("room1"), false);
  member.player.report({.status = PlaybackStatus::playing, .position = seconds(50)});
  member.player.report({.status = PlaybackStatus::paused, .position = seconds(5)});
  test::drainEvents(20);
  EXPECT_TRUE(relay.received().empty());
}

// duration defaults to 600 000 ms; 0 stands for a stream with no duration.
struct ReceiveCase {
  const char* name;
  Ms memberPosition;
  const char* message;
  QStringList expected;
  Ms duration = Ms(600'000);
};

class ReceiveTest : public WatchTogetherControllerTest, public ::testing::WithParamInterface<ReceiveCase> {};

// Places the member at memberPosition, sends the case's frame, then a seek to 1 as an end marker.
// Everything recorded before "seek 1" is what the case's frame caused.
TEST_P(ReceiveTest, MemberAppliesTheCommand) {
  const auto& c = GetParam();
  Installation member(relay.baseUrl());
  join(member, QStringLiteral("r"), false);
  member.player.report({.position = c.memberPosition, .duration = c.duration});
  test::drainEvents();

  relay.sendTextToAll(QString::fromUtf8(c.message));
  // A marker after the case's message: commands are applied in order.
  relay.sendTextToAll(QStringLiteral(R"({"type":"seek","position":1})"));
  ASSERT_TRUE(waitFor([&] { return member.player.commands.endsWith(QStringLiteral("seek 1")); }));
  EXPECT_EQ(member.player.commands.mid(0, member.player.commands.size() - 1), c.expected);
  EXPECT_TRUE(member.controller.state().connected);
}

// Play seeks first only when more than 2 s away: from 100 000 ms, 101 500 and 98 000 (exactly 2 s)
// only play, while 102 500 seeks. Pause pauses first and then seeks. Positions past the duration,
// negative positions and 1e300 are not sought, but 600 001 is sought on a live stream whose
// duration is 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiveTest,
    ::testing::Values(
        ReceiveCase{"PlayWithin2sOnlyPlays", Ms(100'000), R"({"type":"play","position":101500})", {"play"}},
        ReceiveCase{"PlayBeyond2sSeeksFirst",
                    Ms(100'000),
                    R"({"type":"play","position":102500,"at":"x"})",
                    {"seek 102500", "play"}},
        ReceiveCase{"PlayExactly2sOnlyPlays", Ms(100'000), R"({"type":"play","position":98000})", {"play"}},
        ReceiveCase{"PauseSeeksAfterPausing",
                    Ms(100'000),
                    R"({"type":"pause","position":90000})",
                    {"pause", "seek 90000"}},
        ReceiveCase{
            "PauseWithin2sOnlyPauses", Ms(100'000), R"({"type":"pause","position":99000})", {"pause"}},
        ReceiveCase{"SeekAlwaysSeeks", Ms(100'000), R"({"type":"seek","position":100500})", {"seek 100500"}},
        ReceiveCase{"MissingPositionIsZero", Ms(100'000), R"({"type":"play"})", {"seek 0", "play"}},
        ReceiveCase{"RealPositionIsTruncated", Ms(0), R"({"type":"seek","position":2500.9})", {"seek 2500"}},
        ReceiveCase{"UnknownTypeDoesNothing", Ms(0), R"({"type":"stop","position":9000})", {}},
        ReceiveCase{"NotJsonIsIgnored", Ms(0), "play", {}},
        ReceiveCase{"NotAnObjectIsIgnored", Ms(0), R"(["play", 9000])", {}},
        ReceiveCase{"TextPositionIsIgnored", Ms(0), R"({"type":"play","position":"9000"})", {}},
        // Positions outside the stream are not sought to; the command itself still applies.
        ReceiveCase{"PositionPastTheEndIsNotSought", Ms(0), R"({"type":"play","position":600001})", {"play"}},
        ReceiveCase{
            "NegativePositionIsNotSought", Ms(100'000), R"({"type":"pause","position":-5000})", {"pause"}},
        ReceiveCase{"HugePositionIsNotSought", Ms(0), R"({"type":"seek","position":1e300})", {}},
        // Live streams have no duration: positions are still kept in step.
        ReceiveCase{"LiveStreamSeeks",
                    Ms(5'000),
                    R"({"type":"play","position":600001})",
                    {"seek 600001", "play"},
                    Ms(0)}),
    [](const auto& info) { return std::string(info.param.name); });

// A text frame whose padding alone is kMaxFrameBytes characters, and a binary frame, are both
// dropped without closing the connection; only the marker seek is applied.
TEST_F(WatchTogetherControllerTest, OversizedAndBinaryFramesAreDropped) {
  Installation member(relay.baseUrl());
  join(member, QStringLiteral("r"), false);
  QString big = QStringLiteral(R"({"type":"seek","position":5000,"pad":")");
  big += QString(int(WatchTogetherMessage::kMaxFrameBytes), u'x') + QStringLiteral("\"}");
  relay.sendTextToAll(big);
  relay.sendBinaryToAll(R"({"type":"seek","position":6000})");
  relay.sendTextToAll(QStringLiteral(R"({"type":"seek","position":1})"));
  ASSERT_TRUE(waitFor([&] { return !member.player.commands.isEmpty(); }));
  test::drainEvents();
  EXPECT_EQ(member.player.commands, QStringList({"seek 1"}));
  EXPECT_TRUE(member.controller.state().connected);
}

// An abrupt drop leaves the state disconnected with kConnectionLost and keeps the room code for a
// rejoin. A rejoin clears the error, and a server close then disconnects without setting one.
TEST_F(WatchTogetherControllerTest, LostConnectionAsksToRejoinAndServerCloseDoesNot) {
  Installation member(relay.baseUrl());
  join(member, QStringLiteral("r"), false);
  relay.dropAll();
  ASSERT_TRUE(waitFor([&] { return !member.controller.state().connected; }));
  EXPECT_EQ(member.controller.state().error, WatchTogetherController::kConnectionLost);
  EXPECT_EQ(member.controller.state().roomCode, QStringLiteral("r"));

  join(member, QStringLiteral("r"), false);
  EXPECT_FALSE(member.controller.state().error.has_value());
  relay.closeAll();
  ASSERT_TRUE(waitFor([&] { return !member.controller.state().connected; }));
  EXPECT_FALSE(member.controller.state().error.has_value());
}

// Once the connection is lost, the owner's later reports are not sent.
TEST_F(WatchTogetherControllerTest, OwnerSendsNothingAfterTheConnectionIsLost) {
  Installation owner(relay.baseUrl());
  join(owner, QStringLiteral("r"), true);
  relay.dropAll();
  ASSERT_TRUE(waitFor([&] { return !owner.controller.state().connected; }));
  owner.player.report({.status = PlaybackStatus::playing, .position = seconds(30)});
  test::drainEvents(20);
  EXPECT_TRUE(relay.received().empty());
}

// Runs only when the build names no room server. createRoom then returns nullopt with
// kNotConfigured, and a join fails with exactly one logged warning tagged watch-together.
TEST_F(WatchTogetherControllerTest, UnconfiguredServerRefusesRoomsAndJoins) {
  if (build::kWatchTogetherUrl[0] != '\0') GTEST_SKIP() << "this build names a room server";
  state::Container container;
  auto& controller = container.notifier(watchTogetherProvider);
  EXPECT_FALSE(controller.isConfigured());
  EXPECT_EQ(test::runTask(controller.createRoom()), std::nullopt);
  EXPECT_EQ(controller.state().error, WatchTogetherController::kNotConfigured);
  EXPECT_FALSE(controller.state().roomCode.has_value());

  test::runTask(controller.joinRoom(QStringLiteral("abc")));
  EXPECT_EQ(controller.state().error, WatchTogetherController::kJoinFailed);
  EXPECT_FALSE(controller.state().connected);
  const auto warnings = AppLogger::instance().recentErrors();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].tag, QStringLiteral("watch-together"));
  EXPECT_EQ(warnings[0].message, QStringLiteral("join failed"));
}

TEST_F(WatchTogetherControllerTest, JoinFailsWhenNothingListens) {
  // Takes a free port and releases it, so nothing listens there when the join connects.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const auto port = probe.serverPort();
  probe.close();
  Installation member(QStringLiteral("ws://127.0.0.1:%1").arg(port));
  test::runTask(member.controller.joinRoom(QStringLiteral("r")));
  EXPECT_EQ(member.controller.state(),
            WatchTogetherState::initial().copyWith(std::nullopt, WatchTogetherController::kJoinFailed));
}

// The engine source throws only after the socket has opened; the join still fails, and the relay
// is left with one path it saw and no open connection.
TEST_F(WatchTogetherControllerTest, JoinFailingAfterTheSocketOpenedClosesIt) {
  Installation member(relay.baseUrl(),
                      []() -> MediaPlayerService& { throw std::runtime_error("no engine"); });
  test::runTask(member.controller.joinRoom(QStringLiteral("r")));
  EXPECT_EQ(member.controller.state().error, WatchTogetherController::kJoinFailed);
  EXPECT_FALSE(member.controller.state().roomCode.has_value());
  EXPECT_TRUE(waitFor([&] { return relay.paths().size() == 1 && relay.openConnections() == 0; }));
}

// The room code is percent-encoded as one path segment. Empty, "." and ".." codes fail before any
// connection, so the relay still has only one path.
TEST_F(WatchTogetherControllerTest, RoomCodeIsOneEncodedPathSegment) {
  Installation member(relay.baseUrl());
  join(member, QStringLiteral("a b/c?d"), false);
  ASSERT_EQ(relay.paths().size(), 1);
  EXPECT_EQ(relay.paths()[0], QStringLiteral("/v1/rooms/a%20b%2Fc%3Fd/ws"));

  for (const char* bad : {"", ".", ".."}) {
    test::runTask(member.controller.joinRoom(QString::fromUtf8(bad)));
    EXPECT_EQ(member.controller.state().error, WatchTogetherController::kJoinFailed) << bad;
  }
  EXPECT_EQ(relay.paths().size(), 1);
}

// createRoom yields a six-character code and joins as owner. After leaveRoom the state is back to
// initial and only the member's socket stays open, so the relay keeps just the one play frame.
TEST_F(WatchTogetherControllerTest, CreateRoomJoinsAsOwnerAndLeaveResets) {
  Installation owner(relay.baseUrl());
  Installation member(relay.baseUrl());
  const auto code = test::runTask(owner.controller.createRoom());
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(code->size(), 6);
  EXPECT_TRUE(owner.controller.state().asOwner);
  join(member, *code, false);

  owner.player.report({.status = PlaybackStatus::playing, .position = seconds(42)});
  ASSERT_TRUE(waitFor([&] { return member.player.commands.size() == 2; }));

  test::runTask(owner.controller.leaveRoom());
  EXPECT_EQ(owner.controller.state(), WatchTogetherState::initial());
  ASSERT_TRUE(waitFor([&] { return relay.openConnections() == 1; }));
  owner.player.report({.status = PlaybackStatus::paused, .position = seconds(1)});
  test::drainEvents(20);
  EXPECT_EQ(relay.received().size(), 1u);
}

// The first join's task is started but not awaited before the second join completes; running it
// afterwards leaves room "two" connected with a single open socket.
TEST_F(WatchTogetherControllerTest, ALaterJoinSupersedesOneStillOpening) {
  Installation member(relay.baseUrl());
  auto first = member.controller.joinRoom(QStringLiteral("one"));
  test::runTask(member.controller.joinRoom(QStringLiteral("two")));
  test::runTask(std::move(first));
  EXPECT_EQ(member.controller.state().roomCode, QStringLiteral("two"));
  EXPECT_TRUE(member.controller.state().connected);
  ASSERT_TRUE(waitFor([&] { return relay.openConnections() == 1; }));
}

}  // namespace
}  // namespace kelv
