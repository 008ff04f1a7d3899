/*
 * Tests how the announcements state file is read and written. Reading is lenient: unparsable text,
 * a non-object, missing keys or wrongly typed values fall back to the defaults field by field.
 * Writing emits keys in a fixed order, keeps only the largest notified ids, and leaves no ".tmp"
 * sibling behind. When the write fails, the old file keeps its bytes.
 */
#include "features/announcements/data/notified_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

namespace kelv {
namespace {

class NotifiedStoreTest : public ::testing::Test {
 protected:
  // Makes the nested folder first, because the path sits one level below the temporary directory
  // and QFile does not create folders.
  void writeFile(const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  QByteArray fileText() {
    QFile file(path);
    // An empty array stands for a file that cannot be opened, so a missing file and an empty one
    // compare alike.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir dir;
  QString path = dir.path() + QStringLiteral("/nested/announcements_state.json");
};

TEST_F(NotifiedStoreTest, ReadsLeniently) {
  struct Case {
    QByteArray text;
    std::function<bool(const NotifiedState&)> holds;
  };
  // Each case writes its text and then reads it with a fresh store. A missing key keeps its
  // default (enabled true, lang "en"), and a value of the wrong type does too: 0 does not turn
  // enabled off, and "true" as a string does not set pushDelivered.
  const Case cases[] = {
      {"not json", [](const NotifiedState& s) { return s == NotifiedState{}; }},
      {"[1,2]", [](const NotifiedState& s) { return s == NotifiedState{}; }},
      {R"({"tier":"gold"})",
       [](const NotifiedState& s) { return s.enabled && s.tier == "gold" && s.lang == "en"; }},
      {R"({"enabled":0,"pushDelivered":"true"})",
       [](const NotifiedState& s) { return s.enabled && !s.pushDelivered; }},
      {R"({"enabled":false,"pushDelivered":true})",
       [](const NotifiedState& s) { return !s.enabled && s.pushDelivered; }},
      {R"({"notified":[3,"4",5.8,null],"since":"soon","lang":7})",
       [](const NotifiedState& s) {
         // Only 3 and 5 survive: the string and null are dropped and 5.8 is read as 5. An
         // unparsable "since" leaves it empty, and a numeric lang keeps "en".
         return s.notified == std::set<std::int64_t>{3, 5} && !s.since && s.lang == "en";
       }},
  };
  for (const auto& c : cases) {
    writeFile(c.text);
    EXPECT_TRUE(c.holds(NotifiedStore(path).read())) << c.text.toStdString();
  }
}

TEST_F(NotifiedStoreTest, WritesInKeyOrderKeepingTheHundredLargestIds) {
  NotifiedState state;
  for (int id = 1; id <= 120; ++id) state.notified.insert(id);
  state.tier = "gold";
  state.deviceId = "abc";
  NotifiedStore(path).write(state);

  const auto json = nlohmann::ordered_json::parse(fileText().toStdString());
  std::vector<std::string> keys;
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"notified", "since", "tier", "lang", "enabled", "deviceId",
                                            "pushDelivered"}));
  // Of ids 1 to 120, 100 are written, largest first, so the array starts at 120 and ids 1 to 20
  // are gone.
  EXPECT_EQ(json["notified"].size(), 100u);
  EXPECT_EQ(json["notified"].front(), 120);
  EXPECT_EQ(json["since"], nullptr);
  EXPECT_FALSE(QFile::exists(path + ".tmp"));

  const NotifiedState read = NotifiedStore(path).read();
  EXPECT_EQ(read.notified.size(), 100u);
  EXPECT_EQ(read.tier, "gold");
  EXPECT_EQ(read.deviceId, "abc");
}

TEST_F(NotifiedStoreTest, AFailedWriteLeavesTheOldFile) {
  NotifiedStore store(path);
  store.write(NotifiedState{});
  const QByteArray before = fileText();
  ASSERT_TRUE(QDir().mkpath(path + ".tmp"));  // the sibling cannot be opened as a file

  NotifiedState changed;
  changed.tier = "gold";
  // update hands back the changed state even though the file could not be replaced.
  const NotifiedState returned = store.update([&](NotifiedState) { return changed; });
  EXPECT_EQ(returned.tier, "gold");
  EXPECT_EQ(fileText(), before);
}

}  // namespace
}  // namespace kelv
