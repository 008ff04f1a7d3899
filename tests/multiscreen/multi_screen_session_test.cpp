// The multi-screen session value, its JSON form and the per-profile store.
#include "features/multiscreen/domain/multi_screen_session.h"
#include "data/datasources/local/settings_store.h"
#include "features/multiscreen/data/multi_screen_repository_impl.h"
#include "support/coro_test.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kelv {
namespace {

// Slot i gets channel "c"+i, is muted when i is even, and has volume 0.1·(i+1); with count 4, slot
// 3 is {3, "c3", false, 0.4}.
MultiScreenSession withChannels(int count, MultiScreenAudioMode mode = MultiScreenAudioMode::multiple) {
  std::vector<MultiScreenSlot> slotList;
  for (int i = 0; i < count; ++i) slotList.push_back({i, "c" + std::to_string(i), i % 2 == 0, 0.1 * (i + 1)});
  return MultiScreenSession(mode, count, std::move(slotList));
}

// Flattens the mute state in slot order so a whole pattern can be compared in a single
// expectation.
std::vector<bool> mutedFlags(const MultiScreenSession& s) {
  std::vector<bool> out;
  for (const auto& slot : s.slotList()) out.push_back(slot.muted);
  return out;
}

TEST(MultiScreenSession, ResizeKeepsLowerSlotsAndAddsMutedEmptyOnes) {
  const auto four = withChannels(4).copyWith({.selectedIndex = 3});
  const auto two = four.resized(2);
  ASSERT_EQ(two.slotCount(), 2);
  ASSERT_EQ(two.slotList().size(), 2u);
  EXPECT_EQ(two.slot(0), four.slot(0));
  EXPECT_EQ(two.slot(1), four.slot(1));
  // The selection at 3 no longer exists after shrinking to two slots, so it is pulled down to the
  // last remaining slot, 1.
  EXPECT_EQ(two.selectedIndex(), 1);

  const auto six = four.resized(6);
  ASSERT_EQ(six.slotList().size(), 6u);
  EXPECT_EQ(six.slot(3), four.slot(3));
  EXPECT_EQ(six.slot(4), MultiScreenSlot::fresh(4));
  EXPECT_EQ(six.slot(5), MultiScreenSlot::fresh(5));
  EXPECT_EQ(six.audioMode(), four.audioMode());

  // Slot counts are held within 1..8: 0 becomes one slot, and 12 becomes eight slots.
  EXPECT_EQ(four.resized(0).slotCount(), 1);
  EXPECT_EQ(four.resized(12).slotList().size(), 8u);
  EXPECT_EQ(four.slotCount(), 4) << "the receiver is unchanged";
}

TEST(MultiScreenSession, SwapMovesChannelMuteAndVolumeWithTheSlot) {
  const auto s = withChannels(4).copyWith({.selectedIndex = 2});
  // Swapping a slot with itself yields a session equal to the original.
  EXPECT_EQ(s.swapped(1, 1), s);
  const auto swapped = s.swapped(0, 3);
  // The content (channel, mute, volume) moves, but each slot keeps the index of its position; the
  // selection stays at position 2 rather than following the content.
  EXPECT_EQ(swapped.slot(0), s.slot(3).copyWith({.index = 0}));
  EXPECT_EQ(swapped.slot(3), s.slot(0).copyWith({.index = 3}));
  EXPECT_EQ(swapped.selectedIndex(), 2);
}

TEST(MultiScreenSession, SingleModeKeepsOneSlotAudible) {
  // The empty session has four slots, all muted. In single mode, unmuting slot 1 mutes slot 0
  // again, so only slot 1 stays audible.
  const auto single =
      MultiScreenSession::empty(MultiScreenAudioMode::single).withMuted(0, false).withMuted(1, false);
  EXPECT_EQ(mutedFlags(single), (std::vector<bool>{true, false, true, true}));
  EXPECT_EQ(mutedFlags(single.withMuted(2, false)), (std::vector<bool>{true, true, false, true}));
  const auto multi =
      MultiScreenSession::empty(MultiScreenAudioMode::multiple).withMuted(0, false).withMuted(1, false);
  EXPECT_EQ(mutedFlags(multi.withMuted(1, true)), (std::vector<bool>{false, true, true, true}))
      << "muting never touches other slots";
}

TEST(MultiScreenSession, SwitchingToSingleKeepsSelectedOrLowestAudibleSlot) {
  // Slots 0 and 3 are audible. Selecting 3 keeps 3 audible; selecting the muted slot 1 keeps the
  // lowest audible slot, 0.
  const auto base =
      MultiScreenSession::empty(MultiScreenAudioMode::multiple).withMuted(0, false).withMuted(3, false);
  const auto keptSelected = base.copyWith({.selectedIndex = 3}).withAudioMode(MultiScreenAudioMode::single);
  EXPECT_EQ(mutedFlags(keptSelected), (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(keptSelected.audioMode(), MultiScreenAudioMode::single);
  const auto keptLowest = base.copyWith({.selectedIndex = 1}).withAudioMode(MultiScreenAudioMode::single);
  EXPECT_EQ(mutedFlags(keptLowest), (std::vector<bool>{false, true, true, true}));
  EXPECT_EQ(mutedFlags(base.withAudioMode(MultiScreenAudioMode::multiple)), mutedFlags(base));
}

TEST(MultiScreenSession, EffectiveVolumeAndActiveStreams) {
  auto s = MultiScreenSession::empty(MultiScreenAudioMode::multiple).copyWith({.masterVolume = 0.5});
  s = s.updateSlot(1, [](const MultiScreenSlot& slot) {
    return slot.copyWith({.channelId = std::string("x"), .muted = false, .volume = 0.8});
  });
  // Effective volume is master × slot: 0.5 × 0.8 = 0.4. Slot 0 is still muted, so it gives 0.
  EXPECT_DOUBLE_EQ(s.effectiveVolume(1), 0.4);
  EXPECT_DOUBLE_EQ(s.effectiveVolume(0), 0.0);
  EXPECT_EQ(s.activeStreamCount(), 1);
  // Volume takes part in both equality and the hash.
  EXPECT_NE(MultiScreenSlot::fresh(0), MultiScreenSlot::fresh(0).copyWith({.volume = 0.5}));
  EXPECT_NE(std::hash<MultiScreenSlot>{}(MultiScreenSlot::fresh(0)),
            std::hash<MultiScreenSlot>{}(MultiScreenSlot::fresh(0).copyWith({.volume = 0.5})));
  // When `clearChannel` is set, it wins over a `channelId` given in the same Changes.
  const MultiScreenSlot::Changes clearWins{.channelId = std::string("b"), .clearChannel = true};
  const MultiScreenSlot withChannel{0, "a"};
  EXPECT_FALSE(withChannel.copyWith(clearWins).channelId);
}

TEST(MultiScreenSession, EmptySessionIsStoredInItsFixedForm) {
  const auto empty = MultiScreenSession::empty(MultiScreenAudioMode::single);
  // A per-slot template; the loop below replaces "%d" with the slot index and joins the four slots
  // with commas.
  const std::string slot = R"({"index":%d,"channelId":null,"muted":true,"volume":1.0})";
  std::string slotList;
  for (int i = 0; i < 4; ++i) {
    std::string one = slot;
    one.replace(one.find("%d"), 2, std::to_string(i));
    slotList += (i ? "," : "") + one;
  }
  // The dump fixes both key order and number format, such as 1.0 rather than 1.
  EXPECT_EQ(empty.toJson().dump(),
            R"({"slotCount":4,"slots":[)" + slotList +
                R"(],"selectedIndex":0,"audioMode":"single","masterVolume":1.0,"quality":"auto"})");
  EXPECT_EQ(MultiScreenSession::fromJson(empty.toJson()), empty);
  const auto busy =
      withChannels(6).copyWith({.selectedIndex = 5, .masterVolume = 0.3, .quality = StreamQuality::medium});
  // A round trip through text and ordered_json parsing restores a six-slot session exactly.
  EXPECT_EQ(MultiScreenSession::fromJson(nlohmann::ordered_json::parse(busy.toJson().dump())), busy);
}

class MultiScreenRepositoryTest : public ::testing::Test {
 protected:
  std::optional<MultiScreenSession> loadStored(const std::string& text) {
    // The repository keeps profile "p1" under this key, so tests can feed it exact stored text.
    store->writeRaw("multi_screen_session.p1", text);
    return test::runTask(repository.load("p1"));
  }

  std::shared_ptr<SettingsStore> store = SettingsStore::inMemory();
  MultiScreenRepositoryImpl repository{store};
};

TEST_F(MultiScreenRepositoryTest, SavesPerProfileAndClearLeavesAnEmptyEntry) {
  const auto session = withChannels(3);
  test::runTask(repository.save("p1", session));
  EXPECT_EQ(test::runTask(repository.load("p1")), session);
  EXPECT_EQ(test::runTask(repository.load("p2")), std::nullopt);
  test::runTask(repository.clear("p1"));
  // Clearing writes an empty string rather than removing the key, and that empty text loads as
  // nullopt.
  EXPECT_EQ(store->readRaw("multi_screen_session.p1"), std::string());
  EXPECT_EQ(test::runTask(repository.load("p1")), std::nullopt);
}

TEST_F(MultiScreenRepositoryTest, UnreadableTextLoadsNothing) {
  // Each text is rejected whole: it is not JSON, not an object, or has a field of the wrong type
  // (string count, integer muted, object slots, numeric mode).
  for (const char* text : {"", "not json", "[1,2]", R"({"slotCount":"4"})", R"({"slots":[{"muted":1}]})",
                           R"({"slots":{}})", R"({"audioMode":3})"}) {
    EXPECT_EQ(loadStored(text), std::nullopt) << text;
  }
}

TEST_F(MultiScreenRepositoryTest, StoredValuesAreClampedAndMissingOnesDefaulted) {
  EXPECT_EQ(loadStored(R"({"slotCount":12})")->slotList().size(), 8u);
  EXPECT_EQ(loadStored(R"({"slotCount":0})")->slotCount(), 1);
  // A fractional count is truncated, so 2.9 becomes 2.
  EXPECT_EQ(loadStored(R"({"slotCount":2.9})")->slotCount(), 2);
  // The selection is clamped to the last slot: with four slots, 9 becomes 3.
  EXPECT_EQ(loadStored(R"({"slotCount":4,"selectedIndex":9})")->selectedIndex(), 3);
  EXPECT_EQ(loadStored(R"({"masterVolume":1.7})")->masterVolume(), 1.0);
  // An unknown quality name falls back to automatic.
  EXPECT_EQ(loadStored(R"({"quality":"ultra"})")->quality(), StreamQuality::automatic);
  EXPECT_EQ(loadStored(R"({"quality":"low"})")->quality(), StreamQuality::low);
  EXPECT_EQ(loadStored(R"({})")->audioMode(), MultiScreenAudioMode::single);

  const auto partial =
      loadStored(R"({"slotCount":4,"slots":[{"index":7,"channelId":"a"},5,{"volume":0.25,"muted":false}]})");
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->slot(0), (MultiScreenSlot{0, "a", true, 1.0}))
      << "placement by position, muted by default";
  EXPECT_EQ(partial->slot(1), MultiScreenSlot::fresh(1)) << "a non-object element becomes a new slot";
  EXPECT_EQ(partial->slot(2), (MultiScreenSlot{2, std::nullopt, false, 0.25}));
  EXPECT_EQ(partial->slot(3), MultiScreenSlot::fresh(3));
}

}  // namespace
}  // namespace kelv
