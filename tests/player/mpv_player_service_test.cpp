// The libmpv engine against real media served over loopback HTTP.
#include "features/player/data/mpv_player_service.h"
#include "core/logging/app_logger.h"
#include "features/player/data/media_player_factory.h"
#include "support/media_fixtures.h"
#include "support/media_http_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTest>

#include <mpv/client.h>

#include <algorithm>
#include <memory>

namespace kelv {
namespace {

using namespace std::chrono_literals;

// Media files are built once per suite and shared through statics. Each test gets its own loopback
// HTTP server over the fixtures folder and a fresh engine.
class MpvPlayerServiceTest : public ::testing::Test {
 protected:
  // The movie is about 4 s long, as the duration check below expects.
  static void SetUpTestSuite() {
    fixtures_ = new test::MediaFixtures;
    movie_ = fixtures_->movie(4);
    stream_ = fixtures_->transportStream(6);
  }
  // Runs after the last test, once no server_ reads the folder any more.
  static void TearDownTestSuite() {
    delete fixtures_;
    fixtures_ = nullptr;
  }

  void SetUp() override {
    // An empty path means the fixture could not be made. Failing here keeps every test from timing
    // out instead.
    ASSERT_FALSE(movie_.isEmpty()) << "ffmpeg could not make the test movie";
    ASSERT_TRUE(server_.listening());
    // An empty stall limit keeps the config's default.
    makeEngine({});
  }
  // Replaces the engine: the old one is disposed first, and seen_ and the subscription are reset
  // so they follow only the new engine. Tests that need a short stall limit call this again.
  void makeEngine(std::optional<std::chrono::milliseconds> stallLimit) {
    // The dispose is awaited so the old engine is shut down before the new one is made.
    if (engine_) QCoro::waitFor(engine_->dispose());
    mpv::EngineConfig config;
    // The null audio output means no sound device is needed.
    config.audioOutput = "null";
    // No view here: the engine's reports are what these tests read.
    config.video = mpv::VideoOutput::none;
    if (stallLimit) config.stallLimit = *stallLimit;
    engine_ = std::make_unique<MpvPlayerService>(config);
    seen_.clear();
    // States reach seen_ through queued deliveries, so seen_ lags currentState until the event
    // loop runs.
    subscription_ = engine_->states().listen([this](const PlayerState& s) { seen_.push_back(s); });
  }
  // Awaited so the engine is shut down before server_ and the fixtures go away.
  void TearDown() override { QCoro::waitFor(engine_->dispose()); }

  // The URL is built from server_, so the path is relative to the fixtures folder. Only open's own
  // task is awaited, not playback.
  void open(const QString& path, std::map<QString, QString> headers = {},
            std::optional<Duration> start = std::nullopt, bool onDemand = false) {
    QCoro::waitFor(
        engine_->open(MediaRequest{server_.url(path).toString(), std::move(headers), start, {}, onDemand}));
  }
  // qWaitFor runs the event loop between checks, so engine events arrive while it waits. It gives
  // up after ms, 10 s by default.
  bool waitFor(const std::function<bool(const PlayerState&)>& condition, int ms = 10000) {
    return QTest::qWaitFor([&] { return condition(engine_->currentState()); }, ms);
  }
  bool waitForStatus(PlaybackStatus status, int ms = 10000) {
    return waitFor([status](const PlayerState& s) { return s.status == status; }, ms);
  }
  // What libmpv itself holds now, read from it directly.
  QString libmpvProperty(const char* name) {
    // libmpv hands over a string that the caller owns; it is freed with mpv_free after being
    // copied into a QString.
    char* text = mpv_get_property_string(engine_->core()->handle(), name);
    const QString value = QString::fromUtf8(text);
    mpv_free(text);
    return value;
  }

  static inline test::MediaFixtures* fixtures_ = nullptr;
  static inline QString movie_;
  static inline QString stream_;
  // Built from the folder that SetUpTestSuite made before any test object exists.
  test::MediaHttpServer server_{fixtures_->dir()};
  std::unique_ptr<MpvPlayerService> engine_;
  // Declared after engine_, so it is destroyed first and never outlives the engine it listens to.
  Broadcast<PlayerState>::Subscription subscription_;
  std::vector<PlayerState> seen_;
};

// The app's engines choose their sound output from the system's own: several
// opened at once on a machine without a sound device (as here, unless a sound
// server runs) play on, silent or not, never through an output that fails them.
TEST_F(MpvPlayerServiceTest, TheAppsEnginesPlayTogetherWhateverSoundTheMachineHas) {
  // Four engines use the app's own default config, without video and without hardware decoding, so
  // they share one machine the way the app would run them.
  std::vector<std::unique_ptr<MpvPlayerService>> engines;
  for (int i = 0; i < 4; ++i) {
    mpv::EngineConfig config = engineConfigFor(AppSettings{}, nullptr);
    config.video = mpv::VideoOutput::none;
    config.hardwareAcceleration = false;
    engines.push_back(std::make_unique<MpvPlayerService>(config));
  }
  for (auto& engine : engines)
    QCoro::waitFor(engine->open(MediaRequest{server_.url(movie_).toString(), {}, {}, {}, true}));
  for (auto& engine : engines) {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          // Each engine must be playing with a moving position, within 20 s.
          return engine->currentState().status == PlaybackStatus::playing &&
                 engine->currentState().position > 0ms;
        },
        20000))
        << playbackStatusName(engine->currentState().status).toStdString();
    // current-ao is the output libmpv actually picked; it must be one of the system outputs or
    // null.
    char* output = mpv_get_property_string(engine->core()->handle(), "current-ao");
    const QString name = QString::fromUtf8(output);
    mpv_free(output);
    EXPECT_TRUE(QStringList({"pipewire", "pulse", "alsa", "null"}).contains(name)) << name.toStdString();
  }
  // Disposed while the server is still alive, before the vector destroys the engines.
  for (auto& engine : engines) QCoro::waitFor(engine->dispose());
}

// Three audio tracks means the off entry plus two real ones. Waiting for that, a video width and a
// moving position ensures the whole track list has been read.
TEST_F(MpvPlayerServiceTest, OpenReportsLoadingThenPlayingWithTracksSizeAndDiagnostics) {
  open(movie_);
  ASSERT_TRUE(waitFor([](const PlayerState& s) {
    return s.status == PlaybackStatus::playing && s.videoWidth > 0 && s.audioTracks.size() == 3 &&
           s.position > 0ms;
  })) << playbackStatusName(engine_->currentState().status).toStdString();

  ASSERT_FALSE(seen_.empty());
  // The very first published state is loading.
  EXPECT_EQ(seen_.front().status, PlaybackStatus::loading);
  const PlayerState& state = engine_->currentState();
  // Duration in ms, within 100 ms of the fixture's 4 s.
  EXPECT_NEAR(static_cast<double>(state.duration.count()), 4000.0, 100.0);
  EXPECT_EQ(state.videoWidth, 320);
  EXPECT_EQ(state.videoHeight, 240);
  ASSERT_EQ(state.audioTracks.size(), 3u);
  EXPECT_EQ(state.audioTracks[0].id, QStringLiteral("no"));
  EXPECT_EQ(state.audioTracks[1].language, QStringLiteral("eng"));
  EXPECT_EQ(state.audioTracks[1].title, QStringLiteral("Main"));
  EXPECT_EQ(state.audioTracks[2].language, QStringLiteral("ger"));
  ASSERT_EQ(state.subtitleTracks.size(), 2u);
  EXPECT_EQ(state.subtitleTracks[0].id, QStringLiteral("no"));
  EXPECT_EQ(state.subtitleTracks[1].language, QStringLiteral("eng"));
  // Playback starts on the first real audio track, the one titled "Main".
  ASSERT_TRUE(state.activeAudioTrack);
  EXPECT_EQ(state.activeAudioTrack->id, state.audioTracks[1].id);

  // Read from the engine while playing; h264 video, aac audio, 25 fps and 320x240 come from the
  // fixture.
  const PlaybackDiagnostics diagnostics = engine_->diagnostics();
  ASSERT_TRUE(diagnostics.videoCodec);
  EXPECT_TRUE(diagnostics.videoCodec->contains(QStringLiteral("h264"), Qt::CaseInsensitive));
  ASSERT_TRUE(diagnostics.audioCodec);
  EXPECT_EQ(*diagnostics.audioCodec, QStringLiteral("aac"));
  EXPECT_DOUBLE_EQ(diagnostics.fps, 25.0);
  EXPECT_EQ(diagnostics.width, 320);
  EXPECT_EQ(diagnostics.height, 240);
}

TEST_F(MpvPlayerServiceTest, SubtitleTextIsTrimmedAndSubtitlesCanBeSwitchedOff) {
  open(movie_);
  // As a viewer does: the track is chosen once the film plays; then back to
  // the start, where the subtitle shows, however long a loaded machine took.
  ASSERT_TRUE(waitFor([](const PlayerState& s) {
    return s.subtitleTracks.size() == 2 && s.status == PlaybackStatus::playing && s.position > 0ms;
  }));
  // Index 0 is the off entry, so index 1 is the first real subtitle.
  QCoro::waitFor(engine_->setSubtitleTrack(engine_->currentState().subtitleTracks[1]));
  QCoro::waitFor(engine_->seek(0ms));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !engine_->subtitleText().isEmpty(); }, 10000));
  // The text at the start of the fixture, reported without surrounding whitespace.
  EXPECT_EQ(engine_->subtitleText(), QStringLiteral("Hello there"));

  // Passing nullopt shows up as the off track, not as an empty active track.
  QCoro::waitFor(engine_->setSubtitleTrack(std::nullopt));
  EXPECT_TRUE(
      waitFor([](const PlayerState& s) { return s.activeSubtitleTrack && s.activeSubtitleTrack->isOff(); }));
  QCoro::waitFor(engine_->setAudioTrack(MediaTrack::off()));
  EXPECT_TRUE(
      waitFor([](const PlayerState& s) { return s.activeAudioTrack && s.activeAudioTrack->isOff(); }));
  // Turning both tracks off does not stop playback.
  EXPECT_EQ(engine_->currentState().status, PlaybackStatus::playing);
}

TEST_F(MpvPlayerServiceTest, EndOfStreamStaysEndedAfterTheEnginePausesAndSeekBackReopens) {
  // Starting at 3500 ms in a 4 s film reaches the end quickly.
  open(movie_, {}, 3500ms);
  ASSERT_TRUE(waitForStatus(PlaybackStatus::ended));
  // libmpv pauses after the end with keep-open; once that is taken in, the end still shows.
  ASSERT_TRUE(QTest::qWaitFor([&] { return engine_->libmpvPaused(); }, 10000));
  EXPECT_EQ(engine_->currentState().status, PlaybackStatus::ended);

  // A seek back from the end leaves the film paused rather than ended or playing.
  QCoro::waitFor(engine_->seek(1s));
  EXPECT_TRUE(waitForStatus(PlaybackStatus::paused));
}

// Seeking to -10 s while paused at over a second must clamp to the start. A status other than
// ended shows the negative target was not taken from the end.
TEST_F(MpvPlayerServiceTest, SeekBeforeTheStartGoesToTheStartNotTheEnd) {
  open(movie_);
  ASSERT_TRUE(
      waitFor([](const PlayerState& s) { return s.status == PlaybackStatus::playing && s.position > 1s; }));
  QCoro::waitFor(engine_->pause());
  QCoro::waitFor(engine_->seek(-10s));
  // Past a second before, so only a seek to the start brings it under half a second.
  EXPECT_TRUE(waitFor([](const PlayerState& s) { return s.position < 500ms; }))
      << "at " << engine_->currentState().position.count() << " ms";
  EXPECT_NE(engine_->currentState().status, PlaybackStatus::ended);
}

TEST_F(MpvPlayerServiceTest, MissingStreamReportsErrorWithTheEngineText) {
  // Cleared so the log check below sees only this test's entries.
  AppLogger::instance().clear();
  // The file does not exist in the fixtures folder, so the server cannot serve it.
  open(QStringLiteral("missing.mp4"));
  ASSERT_TRUE(waitForStatus(PlaybackStatus::error));
  ASSERT_TRUE(engine_->currentState().errorMessage);
  EXPECT_TRUE(engine_->currentState().errorMessage->startsWith(QStringLiteral("Failed to open")));
  bool logged = false;
  for (const LogEntry& entry : AppLogger::instance().entries()) {
    // libmpv's own text is logged under the "player" tag, prefixed "mpv: ".
    logged |= entry.tag == QStringLiteral("player") && entry.message.startsWith(QStringLiteral("mpv: "));
  }
  EXPECT_TRUE(logged);

  // Reports of pausing and playing again, once taken in, cannot replace the
  // error; a new open clears it.
  QCoro::waitFor(engine_->pause());
  ASSERT_TRUE(QTest::qWaitFor([&] { return engine_->libmpvPaused(); }, 10000));
  QCoro::waitFor(engine_->play());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !engine_->libmpvPaused(); }, 10000));
  EXPECT_EQ(engine_->currentState().status, PlaybackStatus::error);
  open(movie_);
  // Checked right after open returns: the error is cleared at once, not when playback starts.
  EXPECT_FALSE(engine_->currentState().errorMessage);
  EXPECT_TRUE(waitForStatus(PlaybackStatus::playing));
}

TEST_F(MpvPlayerServiceTest, HeadersAreSentAsSeparateFieldsAndLineBreaksAreRefused) {
  // The name is given in lower case; the server looks it up as User-Agent.
  open(movie_, {{QStringLiteral("user-agent"), QStringLiteral("KelvTest/1.0")},
                {QStringLiteral("X-Token"), QStringLiteral("a, b")}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !server_.requests().isEmpty(); }, 10000));
  const auto& request = server_.requests().front();
  EXPECT_EQ(request.header("User-Agent"), QByteArray("KelvTest/1.0"));
  // The comma stays inside one header field instead of splitting it into two.
  EXPECT_EQ(request.header("X-Token"), QByteArray("a, b"));

  // Stopped so the refused open below starts from a clean state.
  QCoro::waitFor(engine_->stop());
  open(movie_, {{QStringLiteral("referer"), QStringLiteral("x\r\nX-Injected: 1")}});
  // Checked right after open returns: the refusal is immediate.
  EXPECT_EQ(engine_->currentState().status, PlaybackStatus::error);
  // Refused before libmpv was handed anything: it holds no stream to request.
  EXPECT_EQ(libmpvProperty("playlist-count"), QStringLiteral("0"));
  EXPECT_FALSE(libmpvProperty("http-header-fields").contains(QStringLiteral("Injected")));
  // No request, from either open, carried the injected header.
  for (const auto& sent : server_.requests()) EXPECT_TRUE(sent.header("X-Injected").isEmpty());
}

// Three ways to leave a failing stream: stopping it after it fails, opening the next after it
// fails, and opening the next while it is still opening. In none of them may its failure show on
// the stop or on the next stream.
TEST_F(MpvPlayerServiceTest, AStreamLeftBeforeItsFailureIsTakenInFailsNeitherTheStopNorTheNext) {
  enum class Left { failedThenStopped, failedThenReplaced, replacedWhileOpening };
  for (const Left left : {Left::failedThenStopped, Left::failedThenReplaced, Left::replacedWhileOpening}) {
    SCOPED_TRACE(left == Left::failedThenStopped    ? "failed, stopped, then the next opened"
                 : left == Left::failedThenReplaced ? "failed, then the next opened at once"
                                                    : "the next opened while it was opening");
    // A server that has gone: libmpv fails at once, needing nothing of this thread.
    QTcpServer gone;
    // Port 0 lets the system pick a free port; closing the server leaves nothing listening there,
    // so connecting fails at once.
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost, 0));
    const QString address = QStringLiteral("http://127.0.0.1:%1/gone.ts").arg(gone.serverPort());
    gone.close();
    // Another client of the same libmpv sees the stream fail: its failure may
    // still be on its way to the engine when the stream is left.
    mpv_handle* watch = mpv_create_client(engine_->core()->handle(), "test-watch");
    // A second client on the same core gets its own copy of libmpv's events and sees the failure
    // without going through the engine.
    ASSERT_NE(watch, nullptr);
    QCoro::waitFor(engine_->open(MediaRequest{address, {}, std::nullopt, {}}));
    if (left != Left::replacedWhileOpening) {
      // libmpv opens a stream once the engine lets it (its load hook); not
      // the end of the stream before, which the open replaced.
      const auto failed = [watch] {
        // Drains the events without blocking (timeout 0). It returns true only on an end-of-file
        // whose reason is an error.
        for (const mpv_event* event = mpv_wait_event(watch, 0); event->event_id != MPV_EVENT_NONE;
             event = mpv_wait_event(watch, 0)) {
          if (event->event_id == MPV_EVENT_END_FILE &&
              static_cast<const mpv_event_end_file*>(event->data)->reason == MPV_END_FILE_REASON_ERROR)
            return true;
        }
        return false;
      };
      ASSERT_TRUE(QTest::qWaitFor(failed, 10000));
    }
    // The watch client must be destroyed each round, or its event queue stays on the core.
    mpv_destroy(watch);
    if (left == Left::failedThenStopped) {
      QCoro::waitFor(engine_->stop());
      // stop must leave the engine idle, not in error.
      EXPECT_EQ(engine_->currentState().status, PlaybackStatus::idle);
    }

    // libmpv ends the left stream before it starts the next: once the next
    // one plays on, all libmpv said of the left one has been taken in.
    std::vector<PlaybackStatus> after;
    // Records only the statuses that follow the next open.
    auto listening = engine_->states().listen([&after](const PlayerState& s) { after.push_back(s.status); });
    open(movie_);
    EXPECT_TRUE(waitFor(
        [](const PlayerState& s) { return s.status == PlaybackStatus::playing && s.position > 0ms; }));
    // Flushes the queued deliveries so `after` holds every state published so far.
    QCoreApplication::sendPostedEvents();  // the states still on their way to `after`
    EXPECT_EQ(std::count(after.begin(), after.end(), PlaybackStatus::error), 0)
        << "the left stream's failure reached the next one";
  }
}

// The transport stream fixture is 320 pixels wide.
TEST_F(MpvPlayerServiceTest, TransportStreamPlaysAndAdvances) {
  ASSERT_FALSE(stream_.isEmpty());
  open(stream_);
  EXPECT_TRUE(waitFor([](const PlayerState& s) {
    return s.status == PlaybackStatus::playing && s.position > 500ms && s.videoWidth == 320;
  }));
}

TEST_F(MpvPlayerServiceTest, TransportStreamWithoutRangesOrChunkedPlays) {
  ASSERT_FALSE(stream_.isEmpty());
  for (const auto delivery :
       {test::MediaHttpServer::Delivery::noRanges, test::MediaHttpServer::Delivery::chunked}) {
    // Each delivery is tried on the same engine and server; the next open replaces the stream
    // before.
    server_.setDelivery(delivery);
    open(stream_);
    EXPECT_TRUE(waitFor([](const PlayerState& s) {
      return s.status == PlaybackStatus::playing && s.position > 500ms && s.videoWidth == 320;
    })) << "delivery "
        << int(delivery);
  }
}

// A film resumed where its server cannot seek (no byte ranges) plays: from
// the start, as the server sends it, rather than failing.
TEST_F(MpvPlayerServiceTest, AFilmResumedWithoutByteRangesPlays) {
  for (const auto delivery :
       {test::MediaHttpServer::Delivery::noRanges, test::MediaHttpServer::Delivery::chunked}) {
    SCOPED_TRACE(int(delivery));
    // A short stall limit, so a wait that is really a stall shows up quickly.
    makeEngine(600ms);
    server_.setDelivery(delivery);
    // Starting at 2500 ms, as on-demand, on a server that cannot seek.
    open(movie_, {}, 2500ms, true);
    EXPECT_TRUE(waitFor([](const PlayerState& s) {
      return s.status == PlaybackStatus::ended || s.status == PlaybackStatus::error;
    }));
    EXPECT_EQ(engine_->currentState().status, PlaybackStatus::ended)
        << engine_->currentState().errorMessage.value_or(QString()).toStdString();
    // seen_ is reset by makeEngine, so this looks only at this round's states.
    EXPECT_TRUE(std::any_of(seen_.begin(), seen_.end(), [](const PlayerState& s) {
      return s.status == PlaybackStatus::playing && s.position > 0ms;
    }));
  }
}

// A film whose server closes the connection long before its end (a body cut
// short, no length to tell) failed: it did not end.
TEST_F(MpvPlayerServiceTest, AFilmCutShortFailsRatherThanEnds) {
  // A 20 s film, which a cut at a third of its bytes ends well before its close.
  const QString film = fixtures_->movie(20, QStringLiteral("long.mkv"));
  ASSERT_FALSE(film.isEmpty());
  makeEngine(600ms);
  server_.setDelivery(test::MediaHttpServer::Delivery::cutShort);
  // The server stops after a third of the file's bytes.
  server_.setStallAfter(QFileInfo(QDir(fixtures_->dir()).filePath(film)).size() / 3);
  open(film, {}, std::nullopt, true);
  EXPECT_TRUE(waitFor([](const PlayerState& s) {
    return s.status == PlaybackStatus::ended || s.status == PlaybackStatus::error;
  }));
  EXPECT_EQ(engine_->currentState().status, PlaybackStatus::error);
  EXPECT_TRUE(std::any_of(seen_.begin(), seen_.end(), [](const PlayerState& s) {
    return s.status == PlaybackStatus::playing && s.position > 0ms;
  })) << "it played up to the cut";
}

// Live streams that go silent or close must end in an error, with the stall or end named in the
// message. Films, replays, and a channel that is an ordinary file end normally. live is checked
// while playing and follows the on-demand flag and the stream itself, not the delivery.
TEST_F(MpvPlayerServiceTest, LiveStreamThatStallsOrEndsFailsWhereFilmsAndReplaysEnd) {
  using Delivery = test::MediaHttpServer::Delivery;
  struct Case {
    const char* name;
    Delivery delivery;
    QString path;
    bool onDemand;
    bool live;
    PlaybackStatus last;
    const char* message;
  };
  const Case cases[] = {
      {"live server that goes silent", Delivery::stalling, stream_, false, true, PlaybackStatus::error,
       "playback stalled"},
      // libmpv holds all of it in its cache and reports a duration: still live.
      {"live server that closes after its data", Delivery::noRanges, stream_, false, true,
       PlaybackStatus::error, "live stream ended"},
      {"film", Delivery::ranges, movie_, true, false, PlaybackStatus::ended, ""},
      {"film served without byte ranges", Delivery::noRanges, movie_, true, false, PlaybackStatus::ended, ""},
      {"catch-up replay served without byte ranges", Delivery::noRanges, stream_, true, false,
       PlaybackStatus::ended, ""},
      {"channel whose stream is an ordinary file", Delivery::ranges, movie_, false, false,
       PlaybackStatus::ended, ""},
  };
  for (const Case& c : cases) {
    // A fresh engine for each case, so no state or stall clock carries over.
    makeEngine(600ms);
    server_.setDelivery(c.delivery);
    // About a second of the stream before the server goes silent.
    server_.setStallAfter(QFileInfo(QDir(fixtures_->dir()).filePath(stream_)).size() / 6);
    open(c.path, {}, std::nullopt, c.onDemand);
    // Waited for first so the live flag is read while the stream plays.
    ASSERT_TRUE(waitFor([](const PlayerState& s) { return s.position > 200ms; })) << c.name;
    EXPECT_EQ(engine_->currentState().live, c.live) << c.name;
    ASSERT_TRUE(waitFor([](const PlayerState& s) {
      return s.status == PlaybackStatus::error || s.status == PlaybackStatus::ended;
    })) << c.name;
    const PlayerState& state = engine_->currentState();
    EXPECT_EQ(state.status, c.last) << c.name;
    if (c.last == PlaybackStatus::error) {
      // Only the start of the message is compared; the text may go on after it.
      EXPECT_TRUE(state.errorMessage.value_or(QString()).startsWith(QLatin1String(c.message))) << c.name;
    }
  }
}

TEST_F(MpvPlayerServiceTest, LiveStreamOpenedAgainStaysLiveWhileItLoads) {
  // Without byte ranges the server sends the stream once and closes, so the live stream ends in an
  // error.
  server_.setDelivery(test::MediaHttpServer::Delivery::noRanges);
  open(stream_);
  ASSERT_TRUE(waitForStatus(PlaybackStatus::error, 20000)) << "the closing server's stream never ended";
  ASSERT_TRUE(engine_->currentState().live);
  seen_.clear();
  // Reopening the same address must not show non-live states, even while it loads.
  open(stream_);
  ASSERT_TRUE(waitFor([](const PlayerState& s) { return s.position > 200ms; }));
  ASSERT_FALSE(seen_.empty());
  EXPECT_TRUE(std::all_of(seen_.begin(), seen_.end(), [](const PlayerState& s) { return s.live; }))
      << "a reopen of the same stream looked like something else on its way";
}

TEST_F(MpvPlayerServiceTest, RemotePlaylistsReachNoLocalFilesOrDataButLocalOnesMay) {
  // The HLS fixture also holds the segment files used below.
  const QString hls = fixtures_->hlsStream(3);
  ASSERT_FALSE(hls.isEmpty());
  QDir dir(fixtures_->dir());
  QFile segmentFile(dir.filePath(QStringLiteral("hls/seg000.ts")));
  ASSERT_TRUE(segmentFile.open(QIODevice::ReadOnly));
  const QByteArray segment = segmentFile.readAll();
  // Writes a three-entry VOD playlist into the fixtures folder, so the server can serve it too. It
  // returns false if the file cannot be written.
  const auto writePlaylist = [&](const QString& name, const QByteArray& segmentUrl) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly)) return false;
    // As ffmpeg writes it, so its HLS reader (not libmpv's own) takes it.
    file.write(
        "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n"
        "#EXT-X-PLAYLIST-TYPE:VOD\n");
    // The same segment three times, 1 s each.
    for (int i = 0; i < 3; ++i) file.write("#EXTINF:1.000000,\n" + segmentUrl + "\n");
    file.write("#EXT-X-ENDLIST\n");
    return true;
  };
  // An encoded file URL pointing at the segment on disk.
  const QByteArray localSegment = QUrl::fromLocalFile(segmentFile.fileName()).toEncoded();
  ASSERT_TRUE(writePlaylist(QStringLiteral("file_segment.m3u8"), localSegment));
  ASSERT_TRUE(
      writePlaylist(QStringLiteral("data_segment.m3u8"), "data:video/mp2t;base64," + segment.toBase64()));

  struct Case {
    const char* name;
    QString url;
    bool plays;
  };
  // Only remote playlists are barred from local files and data URLs; the local playlist naming a
  // local file plays.
  const Case cases[] = {
      {"remote HLS", server_.url(hls).toString(), true},
      {"remote playlist naming a local file", server_.url(QStringLiteral("file_segment.m3u8")).toString(),
       false},
      {"remote playlist holding a data URL", server_.url(QStringLiteral("data_segment.m3u8")).toString(),
       false},
      {"local playlist naming a local file", dir.filePath(QStringLiteral("file_segment.m3u8")), true},
  };
  for (const Case& c : cases) {
    // Not on-demand; one engine is reused across the cases.
    QCoro::waitFor(engine_->open(MediaRequest{c.url, {}, std::nullopt, {}}));
    if (c.plays) {
      EXPECT_TRUE(waitFor([](const PlayerState& s) {
        return s.status == PlaybackStatus::playing && s.position > 300ms && s.videoWidth == 320;
      })) << c.name;
      continue;
    }
    // A refused playlist ends in an error with a message, and with no frame shown and no position
    // reached.
    ASSERT_TRUE(waitForStatus(PlaybackStatus::error)) << c.name;
    EXPECT_FALSE(engine_->currentState().errorMessage.value_or(QString()).isEmpty()) << c.name;
    EXPECT_EQ(engine_->currentState().videoWidth, 0) << c.name << ": nothing of the segment was shown";
    EXPECT_EQ(engine_->currentState().position, 0ms) << c.name;
  }
}

TEST_F(MpvPlayerServiceTest, VolumeIsClampedAndZeroRateIsRejected) {
  // Volume is held within 0 to 1: 1.5 gives 1.0 and -1 gives 0.0.
  QCoro::waitFor(engine_->setVolume(1.5));
  EXPECT_TRUE(waitFor([](const PlayerState& s) { return s.volume == 1.0; }));
  QCoro::waitFor(engine_->setVolume(-1));
  EXPECT_TRUE(waitFor([](const PlayerState& s) { return s.volume == 0.0; }));
  QCoro::waitFor(engine_->setVolume(0.35));
  // Compared within 1e-9, as the value may not come back exactly.
  EXPECT_TRUE(waitFor([](const PlayerState& s) { return std::abs(s.volume - 0.35) < 1e-9; }));
  // The throw comes out of the awaited task, so it is caught inside a coroutine and turned into a
  // bool.
  const auto zeroRate = [this]() -> QCoro::Task<bool> {
    try {
      co_await engine_->setPlaybackSpeed(0.0);
    } catch (const std::invalid_argument&) {
      co_return true;
    }
    co_return false;
  };
  EXPECT_TRUE(QCoro::waitFor(zeroRate()));
  // Setting and then clearing the bitrate must just complete without throwing.
  QCoro::waitFor(engine_->setPreferredMaxBitrate(3'000'000));
  QCoro::waitFor(engine_->setPreferredMaxBitrate(std::nullopt));
}

TEST_F(MpvPlayerServiceTest, NothingOpenGivesEmptyDiagnosticsAndUnsafeAddressesAreRefused) {
  // With nothing opened, the codecs are empty and every number is zero.
  const PlaybackDiagnostics diagnostics = engine_->diagnostics();
  EXPECT_FALSE(diagnostics.videoCodec);
  EXPECT_FALSE(diagnostics.audioCodec);
  EXPECT_EQ(diagnostics.fps, 0.0);
  EXPECT_EQ(diagnostics.bitrate, 0);
  EXPECT_EQ(diagnostics.droppedFrames, 0);

  // The fd pseudo-protocol is refused at once, with an error status as open returns.
  QCoro::waitFor(engine_->open(MediaRequest{QStringLiteral("fd://0"), {}, {}, {}}));
  EXPECT_EQ(engine_->currentState().status, PlaybackStatus::error);
}

TEST_F(MpvPlayerServiceTest, DisposeClosesTheStateStream) {
  open(movie_);
  QCoro::waitFor(engine_->dispose());
  // The state channel is closed as soon as dispose finishes.
  EXPECT_TRUE(engine_->states().isClosed());
  const size_t count = seen_.size();
  // States published before the end are already queued: delivered now, they reach no one.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(seen_.size(), count);
}

}  // namespace
}  // namespace kelv
