/*
 * Checks how PanelBody turns a panel's raw answer into a list, an object or a failure.
 * PanelBody::read takes the body text and whether the answer was declared JSON. list() yields the
 * elements or throws a ParseFailure whose detail names the action and the kind found; object()
 * yields an optional; deliveredRoot and deliveredItems report what arrived, for the trace. The
 * helpers reduce each outcome to plain strings so the table-driven cases can compare them.
 */
#include "data/datasources/remote/panel_body.h"
#include "core/errors/app_failure.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

// Returns the ParseFailure detail, an empty string when it has none, or "<no failure>" when the
// action succeeds; any other exception escapes and fails the test.
std::string detailOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ParseFailure& failure) {
    return failure.detail().value_or(QString()).toStdString();
  }
  return "<no failure>";
}

// Maps each element to its "name" string, or to "?" when there is no string name, as for 5 and "x"
// in the second case.
std::vector<std::string> names(const PanelList& list) {
  std::vector<std::string> out;
  list.forEach([&out](const JsonValue& v) {
    out.push_back(JsonCoercion::asString(JsonCoercion::field(v, "name")).value_or("?"));
  });
  return out;
}

TEST(PanelBody, ListShapes) {
  struct Case {
    const char* body;
    bool declaredJson;
    std::vector<std::string> names;
  };
  // An undeclared body is still parsed when it is JSON, even with surrounding spaces. A map whose
  // values are all objects yields those values in document order, so "2" comes before "1". An
  // empty map and one holding only user_info and server_info both read as an empty list.
  const Case cases[] = {
      {R"([{"name":"a"},{"name":"b"}])", true, {"a", "b"}},
      {R"(  [{"name":"a"}, 5, "x"]  )", false, {"a", "?", "?"}},
      {"{}", true, {}},
      {R"({"user_info":{"auth":1},"server_info":{}})", true, {}},
      {R"({"2":{"name":"two"},"1":{"name":"one"}})", true, {"two", "one"}},
      {"[]", false, {}},
  };
  for (const Case& c : cases) {
    const PanelBody body = PanelBody::read(c.body, c.declaredJson);
    EXPECT_EQ(names(body.list("get_live_streams")), c.names) << c.body;
  }
}

TEST(PanelBody, UnusableListAnswersNameTheirKind) {
  struct Case {
    const char* body;
    bool declaredJson;
    const char* detail;
  };
  // A map with any non-object value is refused as a map, even beside valid entries. Undeclared
  // non-JSON text reports string, while undeclared text that starts like JSON but breaks, or JSON
  // followed by more text, reports invalid JSON. An empty declared body counts as null.
  const Case cases[] = {
      {R"({"1":{"name":"a"},"x":5})", true, "expected JSON array for get_vod_streams, got map"},
      {R"({"user_info":null,"a":1})", true, "expected JSON array for get_vod_streams, got map"},
      {"<html>error</html>", false, "expected JSON array for get_vod_streams, got string"},
      {"42", true, "expected JSON array for get_vod_streams, got number"},
      {"true", true, "expected JSON array for get_vod_streams, got bool"},
      {"null", true, "expected JSON array for get_vod_streams, got null"},
      {"", true, "expected JSON array for get_vod_streams, got null"},
      {"[1, 2", false, "invalid JSON for get_vod_streams"},
      {"[1, 2] [3]", true, "invalid JSON for get_vod_streams"},
      {R"({"a": tru})", false, "invalid JSON for get_vod_streams"},
  };
  for (const Case& c : cases) {
    const PanelBody body = PanelBody::read(c.body, c.declaredJson);
    EXPECT_EQ(detailOf([&] { (void)body.list("get_vod_streams"); }), c.detail) << c.body;
  }
}

TEST(PanelBody, DeliveredKindForTheTrace) {
  const PanelBody json = PanelBody::read(R"([1,2,3])", true);
  EXPECT_EQ(json.deliveredRoot(), "list");
  EXPECT_EQ(json.deliveredItems(), 3);
  // Not declared JSON, the same array is traced as a string with no item count, yet list() still
  // reads its three elements.
  const PanelBody html = PanelBody::read(R"([1,2,3])", false);
  EXPECT_EQ(html.deliveredRoot(), "string");
  EXPECT_EQ(html.deliveredItems(), std::nullopt);
  EXPECT_EQ(html.list("a").size(), 3u);
  EXPECT_EQ(PanelBody::read("", false).deliveredRoot(), "null");
  // For a map root the item count is its number of keys.
  EXPECT_EQ(PanelBody::read(R"({"a":{},"b":{}})", true).deliveredItems(), 2);
}

TEST(PanelBody, ObjectsAndOddValues) {
  const PanelBody body = PanelBody::read(
      "{\"user_info\":{\"auth\":\"1\"},\"big\":99999999999999999999,\"neg\":-5,\"u\":18446744073709551615,"
      "\"bad\":\"caf\xE9\",\"dup\":1,\"dup\":2}",
      true);
  const auto object = body.object("account");
  ASSERT_TRUE(object.has_value());
  EXPECT_EQ((*object)["user_info"]["auth"], "1");
  // Integers outside the signed 64-bit range give no int, both the 20-digit one and the unsigned
  // maximum, while -5 does.
  EXPECT_EQ(JsonCoercion::asInt((*object)["big"]), std::nullopt);
  EXPECT_EQ(JsonCoercion::asInt((*object)["neg"]), -5);
  EXPECT_EQ(JsonCoercion::asInt((*object)["u"]), std::nullopt);
  // A byte that is not valid UTF-8 comes back as the replacement character, and with a repeated
  // key the last value wins.
  EXPECT_EQ((*object)["bad"], "caf\xEF\xBF\xBD");
  EXPECT_EQ((*object)["dup"], 2);
  // A list root or text that is not JSON gives an empty optional rather than a failure.
  EXPECT_FALSE(PanelBody::read("[]", true).object("x").has_value());
  EXPECT_FALSE(PanelBody::read("plain text", false).object("x").has_value());
}

}  // namespace
}  // namespace kelv
