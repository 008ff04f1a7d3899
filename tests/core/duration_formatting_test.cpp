#include "core/extensions/duration_extensions.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

using namespace std::chrono_literals;

TEST(DurationFormattingTest, PlayerAndReadableLabels) {
  struct Case {
    std::chrono::milliseconds duration;
    const char* player;
    const char* readable;
  };
  const Case cases[] = {
      {0ms, "0:00", "0s"},
      {59s, "0:59", "59s"},
      {59999ms, "0:59", "59s"},
      {65s, "1:05", "1m"},
      {90s, "1:30", "1m"},
      {59min + 59s, "59:59", "59m"},
      {1h, "1:00:00", "1h"},
      {1h + 2min + 3s, "1:02:03", "1h 2m"},
      {2h + 5min, "2:05:00", "2h 5m"},
      {25h, "25:00:00", "25h"},
      {-5s, "0:00", "0s"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DurationFormatting::playerLabel(c.duration), QString::fromUtf8(c.player)) << c.duration.count();
    EXPECT_EQ(DurationFormatting::readableLabel(c.duration), QString::fromUtf8(c.readable))
        << c.duration.count();
  }
}

}  // namespace
}  // namespace kelv
