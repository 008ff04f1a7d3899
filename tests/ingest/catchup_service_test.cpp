/*
 * Tests how CatchupService decides whether a guide programme can still be replayed on a channel,
 * and how it builds the replay address. Every service gets a clock lambda that returns kNow, so
 * each window and offset is measured from noon UTC on 8 March 2024. The channel() and program()
 * helpers build the inputs. Without a catchup source, the replay address is derived from a stream
 * URL shaped like /live/user/pass/id.ts. With a source, the source is filled in as a template and
 * may be joined onto the stream URL.
 */
#include "features/catchup/application/catchup_service.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include <chrono>

namespace kelv {
namespace {

using namespace std::chrono;

// Fixed clock value that every service below returns, so the expected numbers never depend on when
// the test runs.
const UtcTime kNow = UtcTime(sys_days(year(2024) / March / 8) + hours(12));

// The default stream URL has the live/user/pass/id.ts shape that buildUrl turns into a timeshift
// address, and the default source is empty, so no template applies.
Channel channel(std::int64_t days, std::int64_t shiftHours,
                std::string url = "http://srv.test:8080/live/user/pass/1234.ts",
                std::optional<std::string> source = std::nullopt) {
  Channel c;
  c.id = "p:live:1234";
  c.name = "C";
  c.streamUrl = std::move(url);
  c.catchupDays = days;
  c.timeshiftHours = shiftHours;
  c.catchupSource = std::move(source);
  return c;
}

// Builds a programme that runs from start to start + length; the three trailing optional fields
// stay empty.
EpgProgram program(UtcTime start, milliseconds length) {
  return EpgProgram{"tvg", "T", start, start + length, std::nullopt, std::nullopt, std::nullopt};
}

// The cases show that a programme counts only if it started strictly before now: 1 ms ago passes,
// while 0 ms ago and 5 minutes in the future fail. With 7 days, 6 d 23 h ago passes and 7 d 1 min
// ago fails. A channel with 0 days but a shift of 2 accepts 23 h ago and rejects 25 h ago.
// Negative days give nothing. The largest int64 day count does not overflow, and it still accepts
// a start 50 years back.
TEST(CatchupService, Window) {
  const CatchupService service([] { return kNow; });
  struct Case {
    std::int64_t days;
    std::int64_t shiftHours;
    milliseconds startedAgo;
    bool expected;
  };
  const Case cases[] = {
      {0, 0, hours(1), false},
      {0, 2, hours(23), true},
      {0, 2, hours(25), false},
      {7, 0, days(6) + hours(23), true},
      {7, 0, days(7) + minutes(1), false},
      {7, 0, -minutes(5), false},
      {7, 0, milliseconds(1), true},
      {7, 0, milliseconds(0), false},
      {-3, 0, hours(1), false},
      {std::numeric_limits<std::int64_t>::max(), 0, days(365 * 50), true},
  };
  for (const Case& c : cases) {
    // Every programme lasts one hour, so only its start moves between cases.
    EXPECT_EQ(service.canCatchup(channel(c.days, c.shiftHours), program(kNow - c.startedAgo, hours(1))),
              c.expected)
        << c.days << " days, started " << c.startedAgo.count() << " ms ago";
  }
}

// Starting at 21:05 UTC on 7 March, the path segments user, pass and 1234 become username,
// password and stream. The start is written as YYYY-MM-DD:HH-MM, and the duration is in whole
// minutes, for example 105.
TEST(CatchupService, TimeshiftUrl) {
  const UtcTime start = UtcTime(sys_days(year(2024) / March / 7) + hours(21) + minutes(5));
  const CatchupService service([] { return kNow; });
  EXPECT_EQ(service.buildUrl(channel(7, 0), program(start, minutes(105))),
            "http://srv.test:8080/streaming/timeshift.php?username=user&password=pass&stream=1234"
            "&start=2024-03-07:21-05&duration=105");
  // A length of 59 min 59 s is cut down to 59 minutes, not rounded up.
  EXPECT_TRUE(
      service.buildUrl(channel(7, 0), program(start, minutes(59) + seconds(59)))->ends_with("&duration=59"));

  // Credentials encoded in the path come out as query values that keep "&", "+" and "#".
  const auto encoded = service.buildUrl(channel(7, 0, "http://srv.test/live/us%20er/p%26s%2Bs%23/1234.ts"),
                                        program(start, minutes(30)));
  // "us%20er" is decoded and then re-encoded as "us+er" with a plus for the space. The password's
  // %26, %2B and %23 stay escaped, so the query still parses.
  EXPECT_EQ(encoded,
            "http://srv.test/streaming/timeshift.php?username=us+er&password=p%26s%2Bs%23&stream=1234"
            "&start=2024-03-07:21-05&duration=30");

  // Each URL breaks the exact shape in one way: a query, a non-numeric id, no live segment, no
  // .ts, an extra segment, or a non-http scheme. The window still allows replay, but no address
  // can be built.
  for (const char* url :
       {"http://srv.test/live/user/pass/1234.ts?token=1", "http://srv.test/live/user/pass/abc.ts",
        "http://srv.test/user/pass/1234.ts", "http://srv.test/live/user/pass/1234",
        "http://srv.test/live/a/user/pass/1234.ts", "rtmp://srv.test/live/user/pass/1234.ts"}) {
    EXPECT_TRUE(service.canCatchup(channel(7, 0, url), program(start, minutes(30)))) << url;
    EXPECT_EQ(service.buildUrl(channel(7, 0, url), program(start, minutes(30))), std::nullopt) << url;
  }
}

// The start is two hours before now and the programme lasts 90 minutes, so s is the start in epoch
// seconds. ${start} and {utc} become s, {utcend} and ${end} become s + 5400, and both duration
// forms become 5400. ${offset} is now minus start, 7200. The unknown {other} is left as written.
TEST(CatchupService, TemplateFilling) {
  const UtcTime start = kNow - hours(2);
  const CatchupService service([] { return kNow; });
  const std::int64_t s = duration_cast<seconds>(start.time_since_epoch()).count();
  const auto url =
      service.buildUrl(channel(1, 0, "http://x.test/live.m3u8",
                               "http://c.test/${start}/"
                               "{utcend}?d=${duration}&d2={duration}&o=${offset}&u={utc}&e=${end}&k={other}"),
                       program(start, minutes(90)));
  EXPECT_EQ(url, "http://c.test/" + std::to_string(s) + "/" + std::to_string(s + 5400) +
                     "?d=5400&d2=5400&o=7200&u=" + std::to_string(s) + "&e=" + std::to_string(s + 5400) +
                     "&k={other}");
  // An empty template yields no address.
  EXPECT_EQ(service.buildUrl(channel(1, 0, "http://x.test/live.m3u8", ""), program(start, minutes(90))),
            std::nullopt);
}

// Each case shows one rule. A relative source beginning with "?" or "&", or with no lead
// character, is added to the stream's query. It joins with "&" when the stream already has a query
// and with "?" otherwise. A source beginning with "/" is appended to the stream path with no
// doubled slash. Any stream query moves after the new path and is followed by the source's own
// query. ${timestamp} is not a known placeholder and stays as written.
TEST(CatchupService, RelativeTemplatesCompleteTheStreamUrl) {
  const UtcTime start = kNow - hours(2);
  const std::string s = std::to_string(duration_cast<seconds>(start.time_since_epoch()).count());
  const CatchupService service([] { return kNow; });
  struct Case {
    const char* stream;
    const char* source;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"http://p.test/ch/1.m3u8", "?offset=-${offset}&utcstart=${timestamp}",
       "http://p.test/ch/1.m3u8?offset=-7200&utcstart=${timestamp}"},
      {"http://p.test/ch/1.m3u8?token=a", "?utc={utc}", "http://p.test/ch/1.m3u8?token=a&utc=" + s},
      {"http://p.test/ch/1.m3u8", "&utc={utc}", "http://p.test/ch/1.m3u8?utc=" + s},
      {"http://p.test/ch/1.m3u8?token=a", "&utc={utc}", "http://p.test/ch/1.m3u8?token=a&utc=" + s},
      {"http://p.test/ch/1.m3u8", "utc={utc}", "http://p.test/ch/1.m3u8?utc=" + s},
      {"http://p.test/ch/", "/timeshift/{utc}.ts", "http://p.test/ch/timeshift/" + s + ".ts"},
      {"http://p.test/ch/1.m3u8?token=a", "/archive-{utc}-7200.m3u8?x=1",
       "http://p.test/ch/1.m3u8/archive-" + s + "-7200.m3u8?token=a&x=1"},
      // Absolute templates stay the whole URL.
      {"http://p.test/ch/1.m3u8", "http://c.test/a?s={utc}", "http://c.test/a?s=" + s},
      {"http://p.test/ch/1.m3u8", "rtsp://c.test/a?s={utc}", "rtsp://c.test/a?s=" + s},
      // Nothing to complete: no replay rather than a bare query or path.
      {"", "?utc={utc}", std::nullopt},
      {"p.test/ch/1.m3u8", "/timeshift/{utc}.ts", std::nullopt},
  };
  // The stream and source are printed so a failing case can be identified.
  for (const Case& c : cases) {
    EXPECT_EQ(service.buildUrl(channel(1, 0, c.stream, c.source), program(start, minutes(90))), c.expected)
        << c.stream << " + " << c.source;
  }
}

// 23:30 UTC on 7 March is already 8 March in Kiritimati and still 7 March in Los Angeles, so any
// use of local time would make the two addresses differ.
TEST(CatchupService, IgnoresLocalTimeZone) {
  const UtcTime start = UtcTime(sys_days(year(2024) / March / 7) + hours(23) + minutes(30));
  const CatchupService service([] { return kNow; });
  qputenv("TZ", QByteArray("Pacific/Kiritimati"));
  const auto a = service.buildUrl(channel(7, 0), program(start, minutes(30)));
  qputenv("TZ", QByteArray("America/Los_Angeles"));
  const auto b = service.buildUrl(channel(7, 0), program(start, minutes(30)));
  // TZ is cleared before the checks so later tests run without it.
  qunsetenv("TZ");
  EXPECT_EQ(a, b);
  EXPECT_TRUE(a->find("start=2024-03-07:23-30") != std::string::npos);
}

}  // namespace
}  // namespace kelv
