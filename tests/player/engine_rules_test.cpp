// Pure rules of the engine layer: options, output size, error filter,
// headers, node reading, fitting, state values and the broadcast channel.
#include "core/async/broadcast.h"
#include "features/player/data/media_player_factory.h"
#include "features/player/data/mpv_node.h"
#include "features/player/data/mpv_options.h"
#include "features/player/data/stall_watch.h"
#include "features/player/data/subtitle_overlay.h"
#include "features/player/domain/player_state.h"
#include "features/player/domain/video_fit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <mpv/client.h>

#include <limits>

namespace kelv {
namespace {

// Each case names the displays found and the output size expected. The area that is largest picks
// the display. Each side is then held on its own within the bounds these cases show: width 1280 to
// 3840 and height 720 to 2160. With no display, or only zero-sized ones, the result is 1920x1080.
TEST(FixedOutputSize, LargestDisplayWinsAndSidesAreClampedOnTheirOwn) {
  struct Case {
    std::vector<QSize> displays;
    QSize expected;
  };
  // Traces: 5120x1440 keeps its height and drops its width to 3840. 1024x600 is raised on both
  // sides, to 1280x720. 1440x2560 wins the tie with 2560x1440 because it comes first, and its
  // height of 2560 falls to 2160.
  const Case cases[] = {
      {{}, {1920, 1080}},
      {{{0, 0}, {0, 900}}, {1920, 1080}},
      {{{5120, 1440}}, {3840, 1440}},
      {{{1024, 600}}, {1280, 720}},
      {{{2560, 1440}, {3440, 1440}}, {3440, 1440}},
      {{{1440, 2560}, {2560, 1440}}, {1440, 2160}},  // equal areas: the first one wins
  };
  // An empty vector is a valid input and must give the default size, not a zero size.
  for (const auto& c : cases) EXPECT_EQ(mpv::fixedOutputSizeFor(c.displays), c.expected);
}

// Only the "error" level counts; "warn" and "fatal" give false even from counted sources. The
// sources counted are stream, cplayer, vd, ad, file and ffmpeg. ao/alsa is not counted. Some texts
// are excluded even from counted sources: an ffmpeg HTTP 404, the cplayer audio-device message and
// the two cplayer seek messages.
TEST(StreamErrors, OnlyErrorsOfStreamSourcesCount) {
  struct Case {
    const char* level;
    const char* prefix;
    const char* text;
    bool expected;
  };
  const Case cases[] = {
      {"error", "stream", "Failed to open http://x", true},
      {"error", "cplayer", "Failed to recognize file format.", true},
      {"error", "vd", "broken", true},
      {"error", "ad", "broken", true},
      {"error", "file", "broken", true},
      {"error", "ffmpeg", "tcp: Connection refused", true},
      {"error", "ffmpeg", "http: HTTP error 404", false},
      {"warn", "stream", "Failed", false},
      {"fatal", "cplayer", "Error opening/initializing the selected video_out", false},
      {"error", "ao/alsa", "Playback open error", false},
      {"error", "cplayer", "Could not open/initialize audio device -> no sound.", false},
      // A server without byte ranges refuses the seek; the stream plays on.
      {"error", "cplayer", "Cannot seek in this stream.", false},
      {"error", "cplayer", "You can force it with '--force-seekable=yes'.", false},
  };
  // Streaming the text names the failing case, since the level and the source repeat across rows.
  for (const auto& c : cases) EXPECT_EQ(mpv::isStreamError(c.level, c.prefix, c.text), c.expected) << c.text;
}

// The low profile gives 4194304 bytes (4 MiB), balanced gives 32 MiB and high gives 128 MiB. The
// same byte count goes to both the forward and the back demuxer buffer.
TEST(PlayerOptions, SafetyAndBufferOptionsAreSet) {
  mpv::EngineConfig config;
  config.bufferBytes = bufferBytesFor(BufferProfile::low);
  config.hardwareAcceleration = false;
  std::map<QByteArray, QByteArray> options;
  // The pairs are copied into a map so they can be looked up by name; if a name repeats, the last
  // value wins. Indexing a missing name inserts an empty value, so an option that was never set
  // fails the comparison with "no".
  for (const auto& [name, value] : mpv::playerOptions(config)) options[name] = value;
  EXPECT_EQ(options["ytdl"], "no");
  EXPECT_EQ(options["load-scripts"], "no");
  EXPECT_EQ(options["demuxer-max-bytes"], "4194304");
  EXPECT_EQ(options["demuxer-max-back-bytes"], "4194304");
  EXPECT_EQ(options["hwdec"], "no");
  EXPECT_EQ(options["keep-open"], "yes");
  EXPECT_EQ(options["sub-visibility"], "no");
  for (const char* builtIn : {"osc", "load-stats-overlay", "load-osd-console", "load-auto-profiles"}) {
    EXPECT_EQ(options[builtIn], "no") << builtIn;
  }
  EXPECT_EQ(options["vo"], "libmpv") << "the render API from the start, never switched";
  // An empty cacheDirectory turns the disk cache off and passes no cache folder.
  EXPECT_EQ(options["cache-on-disk"], "no") << "no folder given";
  EXPECT_EQ(bufferBytesFor(BufferProfile::balanced), 33554432);
  EXPECT_EQ(bufferBytesFor(BufferProfile::high), 134217728);

  // A folder turns on the disk cache and is passed through as given. VideoOutput::none maps to the
  // "null" vo instead of "libmpv".
  config.cacheDirectory = "/tmp/kelv";
  config.video = mpv::VideoOutput::none;
  // Clearing first stops values from the first config from hiding options that the second config
  // leaves out.
  options.clear();
  for (const auto& [name, value] : mpv::playerOptions(config)) options[name] = value;
  EXPECT_EQ(options["cache-on-disk"], "yes");
  EXPECT_EQ(options["demuxer-cache-dir"], "/tmp/kelv");
  EXPECT_EQ(options["vo"], "null");
}

// Absolute POSIX and Windows paths are local, and so is a file URL, whatever the case of its
// scheme. Any network scheme is remote. Only local addresses get allowed_extensions=ALL and data
// and file added to the protocol whitelist. Remote ones keep the same retry and strict settings
// without them.
TEST(PlayerOptions, OnlyLocalFilesMayReachLocalFilesAndDataUrls) {
  struct Case {
    const char* url;
    bool local;
  };
  const Case cases[] = {
      {"/home/me/list.m3u8", true},          {"C:\\Videos\\list.m3u8", true},
      {"file:///home/me/list.m3u8", true},   {"FILE:///home/me/list.m3u8", true},
      {"http://127.0.0.1/live.m3u8", false}, {"https://example.test/x.mpd", false},
      {"rtmp://example.test/live", false},
  };
  // The whitelist for remote addresses: the list for local ones, minus data and file.
  const QByteArray remote =
      "seg_max_retry=5,strict=experimental,protocol_whitelist=[udp,rtp,tcp,tls,http,https,crypto]";
  for (const Case& c : cases) {
    EXPECT_EQ(mpv::isLocalAddress(c.url), c.local) << c.url;
    const QByteArray options = mpv::demuxerOptionsFor(c.url);
    if (c.local) {
      EXPECT_EQ(options,
                "seg_max_retry=5,strict=experimental,allowed_extensions=ALL,"
                "protocol_whitelist=[udp,rtp,tcp,tls,data,file,http,https,crypto]")
          << c.url;
    } else {
      EXPECT_EQ(options, remote) << c.url;
    }
  }
}

// With a 5000 ms limit, a stall is reported once 5000 ms pass while advancing with neither frames
// nor position changing; at 4999 ms it is not. A step that is not advancing restarts the clock.
// Paused at 4000 and advancing again at 6000, the step at 10999 is only 4999 ms on, so no stall.
// After a report the very next step is clear, and the stall is reported again later, by 11000.
TEST(StallWatchTest, StallsOnlyWhenNeitherFramesNorPositionMoveWhileAdvancing) {
  using Clock = StallWatch::Clock;
  struct Step {
    int atMs;
    bool advancing;
    int positionMs;
    quint64 frames;
    bool stalled;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"frozen while playing",
       {{0, true, 100, 3, false}, {4999, true, 100, 3, false}, {5000, true, 100, 3, true}}},
      {"new frames keep it alive",
       {{0, true, 100, 3, false}, {3000, true, 100, 4, false}, {7000, true, 100, 4, false}}},
      {"a moving position keeps it alive",
       {{0, true, 100, 3, false}, {3000, true, 900, 3, false}, {7000, true, 900, 3, false}}},
      {"paused or buffering restarts the clock",
       {{0, true, 100, 3, false},
        {4000, false, 100, 3, false},
        {6000, true, 100, 3, false},
        {10999, true, 100, 3, false}}},
      {"reported once, then watched afresh",
       {{0, true, 0, 0, false},
        {5000, true, 0, 0, true},
        {6000, true, 0, 0, false},
        {11000, true, 0, 0, true}}},
  };
  for (const Case& c : cases) {
    StallWatch watch(std::chrono::milliseconds(5000));
    // Steps are offsets from a fixed time point, so no real clock is read and every case runs the
    // same.
    const Clock::time_point start{};
    for (const Step& step : c.steps) {
      // The result is per step. A case checks both the step where the stall first shows and the
      // steps around it.
      EXPECT_EQ(watch.observe(start + std::chrono::milliseconds(step.atMs), step.advancing,
                              Duration(step.positionMs), step.frames),
                step.stalled)
          << c.name << " at " << step.atMs << " ms";
    }
  }
}

// Each pair becomes one "Name: value" field, and a comma in a value stays inside that single
// field. A CR, an LF or a CRLF in either the name or the value throws std::invalid_argument. So
// does a colon in the name.
TEST(HeaderFields, KeepCommasAndRefuseLineBreaks) {
  const auto fields = mpv::httpHeaderFields({{"User-Agent", "A, B"}, {"Referer", "http://r/"}});
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0], "User-Agent: A, B");
  for (const QByteArray& bad : {QByteArray("x\r\nEvil: 1"), QByteArray("x\nEvil"), QByteArray("x\rEvil")}) {
    // The result is cast to void and dropped; only the throw is checked.
    EXPECT_THROW((void)mpv::httpHeaderFields({{"Referer", bad}}), std::invalid_argument);
    EXPECT_THROW((void)mpv::httpHeaderFields({{bad, "v"}}), std::invalid_argument);
  }
  EXPECT_THROW((void)mpv::httpHeaderFields({{"Bad:Name", "v"}}), std::invalid_argument);
}

// The accepted inputs are the http(s) schemes in any case, rtmp, rtsp, udp, file URLs and absolute
// paths. The refused inputs are the empty string, the fd, edl, lavfi, av and memory schemes, and a
// bare relative name such as "a.mp4".
TEST(PlayableAddress, NetworkAndFilesButNoEnginePseudoProtocols) {
  for (const char* ok :
       {"http://h/a.ts", "HTTPS://h/a.m3u8", "rtmp://h/live", "rtsp://h/s", "udp://@239.0.0.1:1234",
        "file:///tmp/a.mp4", "/home/u/a.mkv", "C:\\videos\\a.mp4"}) {
    EXPECT_TRUE(mpv::isPlayableAddress(ok)) << ok;
  }
  for (const char* bad :
       {"", "fd://0", "edl://a.mkv", "lavfi://sine", "av://lavfi:sine", "memory://x", "a.mp4"}) {
    EXPECT_FALSE(mpv::isPlayableAddress(bad)) << bad;
  }
}

// Builds the small mpv_node trees libmpv hands over.
struct NodeMap {
  std::vector<std::string> keyText;
  // Pointers into the callers' string literals. The const_cast is needed because mpv_node_list
  // takes char** keys, and the literals must outlive the node.
  std::vector<char*> keys;
  // finish hands out values.data(), so every add must come before finish. An add after it could
  // reallocate the vector and leave list pointing at freed memory.
  std::vector<mpv_node> values;
  std::vector<std::string> strings;
  // list and node live inside this object, so the pointer from finish is valid only while the
  // NodeMap lives and stays in place.
  mpv_node_list list{};
  mpv_node node{};

  void add(const char* key, std::int64_t value) {
    mpv_node n{};
    n.format = MPV_FORMAT_INT64;
    n.u.int64 = value;
    push(key, n);
  }
  void addReal(const char* key, double value) {
    mpv_node n{};
    n.format = MPV_FORMAT_DOUBLE;
    n.u.double_ = value;
    push(key, n);
  }
  void add(const char* key, const char* value) {
    mpv_node n{};
    n.format = MPV_FORMAT_STRING;
    // The string is not copied; the literal passed in must outlive the node.
    n.u.string = const_cast<char*>(value);
    push(key, n);
  }
  void addFlag(const char* key, bool value) {
    mpv_node n{};
    n.format = MPV_FORMAT_FLAG;
    // libmpv flags are ints, 0 or 1.
    n.u.flag = value ? 1 : 0;
    push(key, n);
  }
  // Keys and values are pushed together, so the key at index i belongs to the value at index i.
  void push(const char* key, mpv_node n) {
    keys.push_back(const_cast<char*>(key));
    values.push_back(n);
  }
  // Builds the map view over the collected entries and returns the node held in this object.
  mpv_node* finish() {
    // The field order is mpv_node_list's: the count, then the values, then the keys.
    list = {static_cast<int>(values.size()), values.data(), keys.data()};
    node.format = MPV_FORMAT_NODE_MAP;
    node.u.list = &list;
    return &node;
  }
};

// rotate 90 and 270 swap dw and dh; 0 and 180 keep them. A null node gives (0, 0).
TEST(NodeReading, DisplaySizeSwapsForQuarterTurns) {
  for (auto [rotate, w, h] :
       {std::tuple{0, 1920, 1080}, {90, 1080, 1920}, {180, 1920, 1080}, {270, 1080, 1920}}) {
    NodeMap params;
    params.add("dw", 1920);
    params.add("dh", 1080);
    params.add("rotate", rotate);
    EXPECT_EQ(mpv::displaySizeOf(params.finish()), std::make_pair(w, h));
  }
  EXPECT_EQ(mpv::displaySizeOf(nullptr), std::make_pair(0, 0));
}

// A real number that fits is cut toward zero, so 720.9 becomes 720. Huge values, NaN and infinity
// give 0 for that side, and the other side is kept. A bad rotate value swaps nothing: the result
// stays (0, 1080), not (1080, 0).
TEST(NodeReading, RealNumbersCountOnlyWhenTheyFitAnInteger) {
  NodeMap fits;
  fits.addReal("dw", 1280.0);
  fits.addReal("dh", 720.9);
  EXPECT_EQ(mpv::displaySizeOf(fits.finish()), std::make_pair(1280, 720));

  for (double bad :
       {1e300, -1e300, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    NodeMap params;
    params.addReal("dw", bad);
    params.addReal("dh", 1080.0);
    params.addReal("rotate", bad);
    EXPECT_EQ(mpv::displaySizeOf(params.finish()), std::make_pair(0, 1080)) << bad;
  }
}

// The video track is left out. Each list begins with the "no" entry and then keeps libmpv's order.
// Ids become strings, and a track without lang has no language. A null node still yields the off
// entry.
TEST(NodeReading, TrackListsStartWithNoAndKeepEngineOrder) {
  NodeMap video, english, german, subtitle;
  video.add("id", 1), video.add("type", "video");
  english.add("id", 1), english.add("type", "audio"), english.add("lang", "eng"),
      english.add("title", "Main");
  german.add("id", 2), german.add("type", "audio"), german.add("lang", "ger");
  subtitle.add("id", 1), subtitle.add("type", "sub");
  // The items are copied by value, but each one's u.list still points into its NodeMap, so those
  // maps must stay alive while the array is read.
  std::vector<mpv_node> items{*video.finish(), *english.finish(), *german.finish(), *subtitle.finish()};
  // An array has no keys, so the key pointer is null.
  mpv_node_list list{static_cast<int>(items.size()), items.data(), nullptr};
  mpv_node array{};
  array.format = MPV_FORMAT_NODE_ARRAY;
  array.u.list = &list;

  const auto lists = mpv::trackListsOf(&array);
  ASSERT_EQ(lists.audio.size(), 3u);
  EXPECT_EQ(lists.audio[0].id, QStringLiteral("no"));
  EXPECT_EQ(lists.audio[1].id, QStringLiteral("1"));
  EXPECT_EQ(lists.audio[1].title, QStringLiteral("Main"));
  EXPECT_EQ(lists.audio[2].language, QStringLiteral("ger"));
  ASSERT_EQ(lists.subtitles.size(), 2u);
  EXPECT_FALSE(lists.subtitles[1].language);
  EXPECT_EQ(mpv::trackListsOf(nullptr).audio, std::vector<MediaTrack>{MediaTrack::off()});
}

// What the engine picked itself ("auto") is the track it marks selected.
TEST(NodeReading, TrackListsNameTheTracksPlaying) {
  NodeMap english, german, subtitle;
  english.add("id", 1), english.add("type", "audio"), english.addFlag("selected", false);
  german.add("id", 2), german.add("type", "audio"), german.addFlag("selected", true);
  subtitle.add("id", 1), subtitle.add("type", "sub");
  std::vector<mpv_node> items{*english.finish(), *german.finish(), *subtitle.finish()};
  mpv_node_list list{static_cast<int>(items.size()), items.data(), nullptr};
  mpv_node array{};
  array.format = MPV_FORMAT_NODE_ARRAY;
  array.u.list = &list;

  const auto lists = mpv::trackListsOf(&array);
  // The track flagged selected gives the playing id, here "2". With no subtitle flagged, or with
  // no node at all, the off id is reported.
  EXPECT_EQ(lists.playingAudio, QStringLiteral("2"));
  EXPECT_EQ(lists.playingSubtitle, MediaTrack::kOffId) << "no subtitle marked: none plays";
  EXPECT_EQ(mpv::trackListsOf(nullptr).playingAudio, MediaTrack::kOffId);
}

// Contain scales 1920x1080 by 1000/1920 to 1000x562.5 and centres it at y = (1000 - 562.5) / 2 =
// 218.75. Cover scales by 1000/1080 to 1777.78x1000 at x = (1000 - 1777.78) / 2 = -388.89. None
// centres 320x240 at (340, 380). A zero-width source fills the whole box.
TEST(VideoFitRect, ContainCoverAndNaturalSize) {
  const QSizeF box(1000, 1000);
  EXPECT_EQ(fittedVideoRect(VideoFit::contain, {1920, 1080}, box), QRectF(0, 218.75, 1000, 562.5));
  EXPECT_EQ(fittedVideoRect(VideoFit::cover, {1920, 1080}, box),
            QRectF(-388.8888888888889, 0, 1777.7777777777778, 1000));
  EXPECT_EQ(fittedVideoRect(VideoFit::none, {320, 240}, box), QRectF(340, 380, 320, 240));
  EXPECT_EQ(fittedVideoRect(VideoFit::contain, {0, 240}, box), QRectF(0, 0, 1000, 1000));
}

// A 1080p frame or larger gives 1.0. Half of 1080p on each side gives 0.5, and an empty frame
// gives 0.
TEST(SubtitleScale, FullSizeFrom1080pAreaAndShrinksBelow) {
  EXPECT_DOUBLE_EQ(SubtitleOverlay::textScaleFor({1920, 1080}), 1.0);
  EXPECT_DOUBLE_EQ(SubtitleOverlay::textScaleFor({3840, 2160}), 1.0);
  EXPECT_DOUBLE_EQ(SubtitleOverlay::textScaleFor({960, 540}), 0.5);
  EXPECT_DOUBLE_EQ(SubtitleOverlay::textScaleFor({0, 0}), 0.0);
}

// copyWith keeps every field it is not given. clearError wins over an errorMessage passed in the
// same call, while the status stays as it was.
TEST(PlayerStateValues, CopyWithKeepsFieldsAndClearErrorWins) {
  const PlayerState failed =
      PlayerState::initial().copyWith({.status = PlaybackStatus::error, .errorMessage = "boom"});
  EXPECT_EQ(failed.errorMessage, QStringLiteral("boom"));
  EXPECT_EQ(failed.copyWith({.volume = 0.5}).errorMessage, QStringLiteral("boom"));
  const PlayerState cleared = failed.copyWith({.errorMessage = "other", .clearError = true});
  EXPECT_FALSE(cleared.errorMessage);
  EXPECT_EQ(cleared.status, PlaybackStatus::error);

  // MediaTrack equality and qHash look only at the id: a different title or language still counts
  // as equal.
  EXPECT_EQ((MediaTrack{"1", "English", "eng"}), (MediaTrack{"1", "Other", std::nullopt}));
  EXPECT_NE((MediaTrack{"1", {}, {}}), (MediaTrack{"2", {}, {}}));
  EXPECT_EQ(qHash(MediaTrack{"1", "a", {}}), qHash(MediaTrack{"1", "b", {}}));
}

TEST(BroadcastChannel, DeliversLaterWithoutReplayAndStopsWhenClosed) {
  Broadcast<int> channel;
  // Published with no listener yet: this value is lost and not kept for later listeners.
  channel.publish(1);
  std::vector<int> got;
  auto subscription = channel.listen([&](int v) { got.push_back(v); });
  channel.publish(2);
  // publish only queues the delivery on the event loop; no listener runs inside publish.
  EXPECT_TRUE(got.empty()) << "delivery must wait for a later turn of the loop";
  QCoreApplication::processEvents();  // runs the queued delivery
  EXPECT_EQ(got, std::vector<int>{2}) << "a new listener gets no replay";
  channel.publish(3);
  // 3 is queued but not yet delivered; close drops it, so processEvents below adds nothing.
  channel.close();
  QCoreApplication::processEvents();
  EXPECT_EQ(got, std::vector<int>{2});
  // A listen after close returns a subscription that is not active.
  EXPECT_FALSE(channel.listen([](int) {}).active());
}

}  // namespace
}  // namespace kelv
