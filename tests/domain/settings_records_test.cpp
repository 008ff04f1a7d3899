/*
 * Checks how AppSettings and ParentalControlSettings are written to JSON and read back. Reading is
 * lenient: an enumeration falls back to its default on an unknown name, a null or a wrong type.
 * Another field with a wrong type keeps its default, and its key is appended to the damaged vector
 * when one is passed. copyWith must keep every field its argument leaves out.
 */
#include "domain/entities/json_fields.h"
#include "domain/entities/settings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kelv {
namespace {

using Json = nlohmann::ordered_json;

// Compares the whole JSON form with that of a default-built AppSettings, so any single field that
// differs from its default fails.
void expectDefaults(const AppSettings& s) {
  const Json defaults = AppSettings{}.toJson();
  EXPECT_EQ(s.toJson(), defaults);
}

// Optional fields without a value are written as null here, not left out.
TEST(AppSettingsTest, DefaultJsonHasSixteenKeysInFieldOrder) {
  EXPECT_EQ(
      AppSettings{}.toJson().dump(),
      R"({"themeMode":"dark","startupPage":"home","reduceAnimations":false,"autoPlayNextEpisode":true,)"
      R"("playerBackend":"mpv","hardwareAcceleration":true,"bufferProfile":"balanced",)"
      R"("defaultAspectRatio":"fit","epgUpdateIntervalHours":12,"epgTimezoneOffsetOverrideMinutes":null,)"
      R"("notificationsEnabled":true,"appLanguage":"system","rememberMultiScreenLayout":true,)"
      R"("multiScreenAudioMode":"single","multiScreenBandwidthWarningShown":false,"lastProfileId":null})");
}

TEST(AppSettingsTest, LenientEnumerationsFallBackToDefaults) {
  // The cases cover a missing key, an unknown name, a number instead of a name, a null, and a key
  // the reader does not know.
  for (const char* json : {"{}", R"({"themeMode":"sepia"})", R"({"themeMode":3,"bufferProfile":null})",
                           R"({"appLanguage":"klingon","unknownKey":[1,2]})"}) {
    SCOPED_TRACE(json);
    expectDefaults(AppSettings::fromJson(Json::parse(json)));
  }
}

TEST(AppSettingsTest, KnownNamesAreKeptAndTheRestDefaults) {
  const AppSettings s =
      AppSettings::fromJson(Json::parse(R"({"playerBackend":"platformNative","appLanguage":"korean"})"));
  EXPECT_EQ(s.playerBackend, PlayerBackend::platformNative);
  EXPECT_EQ(s.appLanguage, AppLanguage::korean);
  EXPECT_EQ(s.themeMode, AppThemeMode::dark);
  EXPECT_TRUE(s.autoPlayNextEpisode);
  EXPECT_EQ(s.defaultAspectRatio, "fit");
}

TEST(AppSettingsTest, AWrongTypeCostsOnlyItsOwnFieldAndIsNamed) {
  // 9223372036854775808 is one past the largest signed 64-bit value. 1 and 12.5 are numbers of the
  // wrong kind. Each case must cost only its own key.
  for (const char* json :
       {R"({"reduceAnimations":"yes"})", R"({"reduceAnimations":1})", R"({"epgUpdateIntervalHours":"12"})",
        R"({"epgUpdateIntervalHours":12.5})", R"({"epgUpdateIntervalHours":9223372036854775808})",
        R"({"epgTimezoneOffsetOverrideMinutes":true})", R"({"defaultAspectRatio":4})",
        R"({"lastProfileId":7})"}) {
    Json object = Json::parse(json);
    // Adding themeMode after parsing puts it second in the ordered object, so begin() still names
    // the damaged key. Its light value must survive the neighbouring error.
    object["themeMode"] = "light";
    std::vector<std::string> damaged;
    AppSettings read = AppSettings::fromJson(object, &damaged);
    EXPECT_EQ(read.themeMode, AppThemeMode::light) << json;
    ASSERT_EQ(damaged.size(), 1u) << json;
    EXPECT_EQ(damaged[0], object.begin().key()) << json;
    // Undoing the one deliberate change lets expectDefaults prove that the damaged field went back
    // to its default and nothing else moved.
    read.themeMode = AppThemeMode::dark;
    expectDefaults(read);
  }
}

TEST(AppSettingsTest, RoundTripKeepsAllSixteenValues) {
  AppSettings s;
  s.themeMode = AppThemeMode::light;
  s.startupPage = StartupPage::lastWatched;
  s.reduceAnimations = true;
  s.autoPlayNextEpisode = false;
  s.playerBackend = PlayerBackend::platformNative;
  s.hardwareAcceleration = false;
  s.bufferProfile = BufferProfile::high;
  s.defaultAspectRatio = "zoom";
  s.epgUpdateIntervalHours = 6;
  // A negative offset and a set lastProfileId give both optional fields values, so the round trip
  // covers them as well as their null form.
  s.epgTimezoneOffsetOverrideMinutes = -90;
  s.notificationsEnabled = false;
  s.appLanguage = AppLanguage::turkish;
  s.rememberMultiScreenLayout = false;
  s.multiScreenAudioMode = "multiple";
  s.multiScreenBandwidthWarningShown = true;
  s.lastProfileId = "p-1";
  const Json json = s.toJson();
  EXPECT_EQ(AppSettings::fromJson(Json::parse(json.dump())).toJson(), json);
  expectDefaults(AppSettings::fromJson(AppSettings{}.toJson()));
}

TEST(AppSettingsTest, CopyWithKeepsFieldsItDoesNotTake) {
  AppSettings s;
  s.hardwareAcceleration = false;
  s.epgTimezoneOffsetOverrideMinutes = 60;
  s.lastProfileId = "p1";
  const AppSettings changed = s.copyWith({.themeMode = AppThemeMode::system, .reduceAnimations = true});
  EXPECT_EQ(changed.themeMode, AppThemeMode::system);
  EXPECT_TRUE(changed.reduceAnimations);
  // These three were set before the copy and are absent from the argument, so they must come
  // through unchanged.
  EXPECT_FALSE(changed.hardwareAcceleration);
  EXPECT_EQ(changed.epgTimezoneOffsetOverrideMinutes, 60);
  EXPECT_EQ(changed.lastProfileId, "p1");
}

TEST(ParentalControlSettingsTest, JsonFormAndReading) {
  ParentalControlSettings p;
  p.pinHash = "h";
  p.lockedCategoryIds = {"c2", "c1"};
  p.lockedCategories = {{CategoryKind::vod, "p2", "5"}, {CategoryKind::live, "p1", "5"}};
  // Sets are written in their sorted order, not insertion order: c2 and c1 come out as c1, c2, and
  // the p1 live lock precedes the p2 vod one. An empty lockedChannelIds is still written as [].
  EXPECT_EQ(p.toJson().dump(),
            R"({"pinHash":"h","lockedCategoryIds":["c1","c2"],)"
            R"("lockedCategories":[{"kind":"live","playlistId":"p1","id":"5"},)"
            R"({"kind":"vod","playlistId":"p2","id":"5"}],"lockedChannelIds":[],"autoLockMinutes":10})");
  EXPECT_EQ(ParentalControlSettings::fromJson(p.toJson()).lockedCategories, p.lockedCategories);

  const auto read = ParentalControlSettings::fromJson(
      Json::parse(R"({"lockedChannelIds":["a","b","a"],"lockedCategoryIds":null,"autoLockMinutes":5})"));
  // Duplicate ids collapse in the set, and a null list reads as empty.
  EXPECT_EQ(read.lockedChannelIds, (std::set<std::string>{"a", "b"}));
  EXPECT_TRUE(read.lockedCategoryIds.empty());
  EXPECT_EQ(read.autoLockMinutes, 5);
  EXPECT_FALSE(read.enabled());

  const auto empty = ParentalControlSettings::fromJson(Json::parse("{}"));
  // With no pinHash key the hash has no value and enabled() is false; an empty string is not
  // enabled either.
  EXPECT_FALSE(empty.pinHash);
  EXPECT_EQ(empty.autoLockMinutes, 10);
  EXPECT_FALSE(ParentalControlSettings::fromJson(Json::parse(R"({"pinHash":""})")).enabled());

  // A wrong shape costs its own field only; the PIN survives them all.
  std::vector<std::string> damaged;
  const auto mixed = ParentalControlSettings::fromJson(
      Json::parse(
          R"({"pinHash":"h","lockedChannelIds":["a",1],"lockedCategoryIds":"c","autoLockMinutes":"10"})"),
      &damaged);
  EXPECT_TRUE(mixed.enabled());
  EXPECT_EQ(mixed.lockedChannelIds, (std::set<std::string>{"a"}));
  EXPECT_TRUE(mixed.lockedCategoryIds.empty());
  EXPECT_EQ(mixed.autoLockMinutes, 10);
  // A list with one bad element keeps its good ones, while a list given as a string is dropped
  // whole. The expected order follows toJson's key order, not the input's.
  EXPECT_EQ(damaged, (std::vector<std::string>{"lockedCategoryIds", "lockedChannelIds", "autoLockMinutes"}));

  // One unreadable lock costs only itself: a kind this build does not know,
  // a missing playlist, another shape.
  damaged.clear();
  const auto partly = ParentalControlSettings::fromJson(
      Json::parse(R"({"lockedCategories":[{"kind":"series","playlistId":"p1","id":"9"},)"
                  R"({"kind":"radio","playlistId":"p1","id":"1"},{"kind":"vod","id":"2"},"vod:p1:3"]})"),
      &damaged);
  EXPECT_EQ(partly.lockedCategories, (std::set<LockedCategory>{{CategoryKind::series, "p1", "9"}}));
  // Three unreadable entries still name lockedCategories only once.
  EXPECT_EQ(damaged, std::vector<std::string>{"lockedCategories"});
  // A pinHash of the wrong type does not count as a PIN.
  EXPECT_FALSE(ParentalControlSettings::fromJson(Json::parse(R"({"pinHash":5})")).enabled());
}

TEST(ParentalControlSettingsTest, CopyWithClearPinWinsOverAGivenHash) {
  ParentalControlSettings p;
  p.pinHash = "old";
  p.lockedChannelIds = {"ch"};
  p.autoLockMinutes = 3;
  // clearPin empties pinHash even when a new hash is given in the same call.
  EXPECT_FALSE(p.copyWith({.pinHash = "new", .clearPin = true}).pinHash);
  EXPECT_EQ(p.copyWith({}).pinHash, "old");
  // Only pinHash and lockedCategoryIds are given, so the channel locks and autoLockMinutes must
  // keep their values.
  const auto changed = p.copyWith({.pinHash = "new", .lockedCategoryIds = std::set<std::string>{"cat"}});
  EXPECT_EQ(changed.pinHash, "new");
  EXPECT_EQ(changed.lockedCategoryIds, (std::set<std::string>{"cat"}));
  EXPECT_EQ(changed.lockedChannelIds, (std::set<std::string>{"ch"}));
  EXPECT_EQ(changed.autoLockMinutes, 3);
}

}  // namespace
}  // namespace kelv
