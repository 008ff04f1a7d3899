/*
 * Tests the value type that holds a window frame and its maximised flag. Reading JSON accepts only
 * complete numeric frames that are large enough, and the first-start size is capped by the primary
 * display. Writing emits ordered keys with real numbers that read back equal. Fitting moves, grows
 * or shrinks a frame onto the displays and keeps the flag.
 */
#include "core/platform/desktop_window_state.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

using Json = nlohmann::ordered_json;

TEST(DesktopWindowState, ReadsOnlyCompleteUsableFrames) {
  // A "maximized" value that is not a boolean reads as false. A height of 149.9 is refused, while
  // 150 with width 200 is accepted. Missing, null, string, out-of-range and array inputs all yield
  // nullopt.
  const struct {
    const char* json;
    std::optional<DesktopWindowState> expected;
  } cases[] = {
      {R"({"x":10,"y":20,"w":1280,"h":800,"maximized":true})", DesktopWindowState({10, 20, 1280, 800}, true)},
      {R"({"x":-5.5,"y":0,"w":200,"h":150})", DesktopWindowState({-5.5, 0, 200, 150}, false)},
      {R"({"x":1,"y":1,"w":1000,"h":700,"maximized":"true"})", DesktopWindowState({1, 1, 1000, 700}, false)},
      {R"({"x":10,"y":20,"w":150,"h":800})", std::nullopt},
      {R"({"x":10,"y":20,"w":1280,"h":149.9})", std::nullopt},
      {R"({"x":10,"y":20,"w":1280})", std::nullopt},
      {R"({"x":null,"y":20,"w":1280,"h":800})", std::nullopt},
      {R"({"x":"10","y":20,"w":1280,"h":800})", std::nullopt},
      {R"({"x":1e300,"y":20,"w":1280,"h":800})", std::nullopt},
      {R"([10,20,1280,800])", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DesktopWindowState::fromJson(Json::parse(c.json)), c.expected) << c.json;
  }
}

TEST(DesktopWindowState, FirstStartIsNoLargerThanThePrimaryDisplay) {
  // Each dimension is capped separately by the first display. For 1366 × 728, the width stays at
  // 1280 and the height drops to 728; with no displays, the default is returned.
  EXPECT_EQ(DesktopWindowState::firstSize({}), QSizeF(1280, 800));
  EXPECT_EQ(DesktopWindowState::firstSize({{0, 0, 1920, 1040}, {1920, 0, 800, 600}}), QSizeF(1280, 800));
  EXPECT_EQ(DesktopWindowState::firstSize({{0, 0, 900, 600}, {900, 0, 2560, 1400}}), QSizeF(900, 600));
  EXPECT_EQ(DesktopWindowState::firstSize({{0, 0, 1366, 728}}), QSizeF(1280, 728));
}

TEST(DesktopWindowState, WritesKeysInOrderWithRealNumbers) {
  const DesktopWindowState state({10, 20, 1280, 800}, false);

  // The ordered keys keep x, y, w, h, maximized in insertion order. toString gives edges: 10 +
  // 1280 = 1290 and 20 + 800 = 820.
  EXPECT_EQ(state.toJson().dump(), R"({"x":10.0,"y":20.0,"w":1280.0,"h":800.0,"maximized":false})");
  EXPECT_EQ(DesktopWindowState::fromJson(state.toJson()), state);
  EXPECT_EQ(state.toString(),
            QStringLiteral("DesktopWindowState(Rect.fromLTRB(10.0, 20.0, 1290.0, 820.0), maximized: false)"));
}

TEST(DesktopWindowState, FitsOntoADisplay) {
  const QRectF primary(0, 0, 1920, 1040);
  const QRectF right(1920, 0, 2560, 1400);
  // Worked numbers: a 100 px strip fails and the frame is centred at (1920 − 960) / 2 = 480 and
  // (1040 − 600) / 2 = 220. A 120 px strip moves the frame to 1920 − 960 = 960. A strip 1040 −
  // 1011 = 29 px high fails. Centring on the right display gives 1920 + (2560 − 1000) / 2 = 2700
  // and (1400 − 700) / 2 = 350.
  const struct {
    const char* what;
    QRectF saved;
    std::vector<QRectF> displays;
    QRectF expected;
  } cases[] = {
      {"small frame grows at its corner", {100, 100, 500, 400}, {primary}, {100, 100, 960, 600}},
      {"no displays keep the corner", {5000, 5000, 1000, 700}, {}, {5000, 5000, 1000, 700}},
      {"on the second display", {2000, 100, 1200, 800}, {primary, right}, {2000, 100, 1200, 800}},
      {"detached monitor: centred and shrunk", {2500, 200, 2400, 1300}, {primary}, {0, 0, 1920, 1040}},
      {"detached monitor: centred", {2500, 200, 1280, 800}, {primary}, {320, 120, 1280, 800}},
      {"100 px of title strip is too little", {1820, 100, 960, 600}, {primary}, {480, 220, 960, 600}},
      {"120 px of title strip is in reach: moved wholly onto the display",
       {1800, 100, 960, 600},
       {primary},
       {960, 100, 960, 600}},
      {"only a corner shown: moved up and in",
       {1100, 700, 960, 600},
       {{0, 0, 1280, 800}},
       {320, 200, 960, 600}},
      {"strip 29 px high is too little", {100, 1011, 960, 600}, {primary}, {480, 220, 960, 600}},
      {"larger than its display: shrunk from the display's corner",
       {0, 0, 1280, 800},
       {{0, 0, 900, 600}},
       {0, 0, 900, 600}},
      {"wider only: shrunk across, kept down", {300, 40, 1280, 500}, {{0, 0, 900, 800}}, {0, 40, 900, 600}},
      {"corner left of the display: moved onto it", {-50, 10, 1000, 700}, {primary}, {0, 10, 1000, 700}},
      {"fitted to the display showing most of the frame",
       {1800, 100, 2000, 800},
       {primary, right},
       {1920, 100, 2000, 800}},
      {"title in reach on one display, most of the frame on the other",
       {1700, 100, 1000, 700},
       {primary, right},
       {1920, 100, 1000, 700}},
      {"title out of reach: centred on the display showing most of the frame",
       {2000, -30, 1000, 700},
       {primary, right},
       {2700, 350, 1000, 700}},
      {"displays stacked: moved down onto the lower one",
       {100, 1000, 1000, 700},
       {{0, 0, 1920, 1080}, {0, 1080, 1920, 1080}},
       {100, 1080, 1000, 700}},
  };
  for (const auto& c : cases) {
    // Every case starts maximised, so each fit must keep the flag.
    const DesktopWindowState fitted = DesktopWindowState(c.saved, true).fitTo(c.displays);
    EXPECT_EQ(fitted.bounds(), c.expected) << c.what;
    EXPECT_TRUE(fitted.maximized()) << c.what;
  }
}

}  // namespace
}  // namespace kelv
