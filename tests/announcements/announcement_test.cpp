/*
 * Checks how announcements are read from and written to JSON, plus two helpers for the
 * announcements API: building a route URL and the stored installation id. Parsing rejects an entry
 * without a usable id, title or creation time, reads the optional fields leniently, and returns
 * lists newest first. The entry() helper starts from the smallest valid entry, so each case
 * changes a single field.
 */
#include "features/announcements/domain/announcement.h"
#include "data/datasources/local/settings_store.h"
#include "features/announcements/data/api_config.h"
#include "features/announcements/data/installation_id.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace kelv {
namespace {

using Json = nlohmann::ordered_json;

Json entry(Json fields) {
  Json base = {{"id", 1}, {"title", "T"}, {"createdAt", "2024-05-01T10:00:00Z"}};
  for (auto& [key, value] : fields.items()) base[key] = value;
  return base;
}

TEST(AnnouncementTest, TheSmallestValidEntryGetsItsDefaults) {
  const auto list = Announcement::listFromJson(
      Json::parse(R"({"items":[{"id":3,"title":"  Hi  ","createdAt":"2024-05-01T10:00:00Z"}]})"));
  ASSERT_EQ(list.size(), 1u);
  const Announcement& a = list[0];
  EXPECT_EQ(a.id, 3);
  EXPECT_EQ(a.title, "Hi");
  EXPECT_EQ(a.body, "");
  EXPECT_EQ(a.kind, AnnouncementKind::inApp);
  EXPECT_EQ(a.url, std::nullopt);
  EXPECT_EQ(a.expiresAt, std::nullopt);
  EXPECT_EQ(formatIsoUtc(a.createdAt), "2024-05-01T10:00:00.000Z");
}

TEST(AnnouncementTest, InvalidEntriesAreRejected) {
  // Rejected: a non-object; an id that is a string, null or out of integer range; an empty, blank
  // or non-string title; and a creation time that is unparseable or numeric.
  const Json cases[] = {
      Json::array(),
      entry({{"id", "5"}}),
      entry({{"id", nullptr}}),
      entry({{"id", 1e300}}),
      entry({{"title", ""}}),
      entry({{"title", " \t "}}),
      entry({{"title", 7}}),
      entry({{"createdAt", "yesterday"}}),
      entry({{"createdAt", 1714557600}}),
  };
  for (const auto& value : cases) EXPECT_EQ(Announcement::fromJson(value), std::nullopt) << value.dump();
}

TEST(AnnouncementTest, FieldsAreReadLeniently) {
  struct Case {
    Json fields;
    std::function<bool(const Announcement&)> holds;
  };
  // A fractional id is cut to an integer (7.9 to 7). Kind matches case-sensitively and falls back
  // to inApp. Urls keep their case but must be http(s) links. The body is trimmed, and a
  // non-string body is empty. An unparseable expiry is dropped, and an offset time is converted to
  // UTC.
  const Case cases[] = {
      {{{"id", 7.9}}, [](const Announcement& a) { return a.id == 7; }},
      {{{"kind", "push"}}, [](const Announcement& a) { return a.kind == AnnouncementKind::push; }},
      {{{"kind", "both"}}, [](const Announcement& a) { return a.kind == AnnouncementKind::both; }},
      {{{"kind", "Push"}}, [](const Announcement& a) { return a.kind == AnnouncementKind::inApp; }},
      {{{"url", "ftp://example.org/x"}}, [](const Announcement& a) { return !a.url; }},
      {{{"url", ""}}, [](const Announcement& a) { return !a.url; }},
      {{{"url", "not a link"}}, [](const Announcement& a) { return !a.url; }},
      {{{"url", "HTTPS://example.org/a"}},
       [](const Announcement& a) { return a.url == "HTTPS://example.org/a"; }},
      {{{"body", "  text \n"}}, [](const Announcement& a) { return a.body == "text"; }},
      {{{"body", 5}}, [](const Announcement& a) { return a.body.empty(); }},
      {{{"expiresAt", "never"}}, [](const Announcement& a) { return !a.expiresAt; }},
      {{{"createdAt", "2024-05-01T12:00:00+02:00"}},
       [](const Announcement& a) { return formatIsoUtc(a.createdAt) == "2024-05-01T10:00:00.000Z"; }},
  };
  for (const auto& c : cases) {
    const auto parsed = Announcement::fromJson(entry(c.fields));
    ASSERT_TRUE(parsed) << c.fields.dump();
    EXPECT_TRUE(c.holds(*parsed)) << c.fields.dump();
  }
}

TEST(AnnouncementTest, ListsAreSortedNewestFirstAndOnlyTheTwoShapesCount) {
  // The entry with a string id is dropped; the others share one creation time and come out as 9,
  // 5, 2.
  const Json items = {entry({{"id", 2}}), entry({{"id", "x"}}), entry({{"id", 9}}), entry({{"id", 5}})};
  std::vector<std::int64_t> ids;
  for (const auto& a : Announcement::listFromJson(items)) ids.push_back(a.id);
  EXPECT_EQ(ids, (std::vector<std::int64_t>{9, 5, 2}));
  // Only a bare array or an object with an "items" array is read; another key, another value type
  // or a scalar gives an empty list.
  EXPECT_EQ(Announcement::listFromJson(Json{{"items", items}}).size(), 3u);
  EXPECT_TRUE(Announcement::listFromJson(Json{{"data", items}}).empty());
  EXPECT_TRUE(Announcement::listFromJson(Json{{"items", "none"}}).empty());
  EXPECT_TRUE(Announcement::listFromJson(Json(42)).empty());
}

TEST(AnnouncementTest, ExpiresAtItsInstant) {
  auto a = *Announcement::fromJson(entry({{"expiresAt", "2024-06-01T00:00:00Z"}}));
  const UtcTime at = *a.expiresAt;
  // Expiry is inclusive: one millisecond before is still live and the instant itself is expired,
  // while no expiry never expires.
  EXPECT_FALSE(a.isExpired(at - std::chrono::milliseconds(1)));
  EXPECT_TRUE(a.isExpired(at));
  a.expiresAt.reset();
  EXPECT_FALSE(a.isExpired(at + std::chrono::hours(24 * 365)));
}

TEST(AnnouncementTest, JsonFormRoundTripsInItsKeyOrder) {
  const auto a = *Announcement::fromJson(entry({{"id", 4},
                                                {"body", "B"},
                                                {"kind", "both"},
                                                {"url", "https://example.org"},
                                                {"expiresAt", "2024-06-01T00:00:00Z"}}));
  // Keys come out in a fixed order with times normalised to millisecond ISO strings, and the
  // result parses back equal.
  const Json json = a.toJson();
  EXPECT_EQ(json.dump(), R"({"id":4,"title":"T","body":"B","kind":"both","url":"https://example.org",)"
                         R"("createdAt":"2024-05-01T10:00:00.000Z","expiresAt":"2024-06-01T00:00:00.000Z"})");
  EXPECT_EQ(Announcement::fromJson(json), a);
  // An absent url is written as an explicit null.
  EXPECT_EQ(Announcement::fromJson(entry({})).value().toJson()["url"], nullptr);
}

TEST(AnnouncementTest, RouteStripsTrailingSlashesAndEncodesValuesInOrder) {
  // Trailing slashes on the base are trimmed, the route goes into an r= query on index.php, and
  // the parameters keep their order, with spaces and ampersands percent-encoded.
  const QUrl url = ApiConfig("https://panel.example.org/app//")
                       .route("api/v1/announcements", {{"tier", "a b"}, {"lang", "en&x"}});
  EXPECT_EQ(url.toString(QUrl::FullyEncoded),
            "https://panel.example.org/app/index.php?r=api%2Fv1%2Fannouncements&tier=a%20b&lang=en%26x");
}

TEST(InstallationIdTest, IsCreatedOnceAndRenewedWhenRemoved) {
  auto store = SettingsStore::inMemory();
  // The id is 32 lowercase hex characters, stored under kInstallIdKey and returned unchanged on
  // later calls.
  const std::string first = installationId(*store);
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(QString::fromStdString(first)).hasMatch()) << first;
  EXPECT_EQ(installationId(*store), first);
  EXPECT_EQ(store->readRaw(kInstallIdKey), first);

  // An emptied stored value counts as missing, so a different id is made and stored.
  store->writeRaw(kInstallIdKey, "");
  const std::string renewed = installationId(*store);
  EXPECT_NE(renewed, first);
  EXPECT_EQ(store->readRaw(kInstallIdKey), renewed);
}

}  // namespace
}  // namespace kelv
