#include "features/player/data/mpv_player_service.h"

#include "core/async/detach.h"
#include "core/logging/app_logger.h"
#include "features/player/data/mpv_node.h"
#include "features/player/data/mpv_properties.h"
#include "features/player/data/mpv_video_view.h"
#include "features/player/player_log.h"

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QPointer>

#include <mpv/client.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kelv {

using namespace mpv;

namespace {

// How long an open waits for a view's render context before it plays
// without a picture (a view built later then opens the stream again).
constexpr std::chrono::milliseconds kRenderWait{3000};
// libmpv's log messages this engine takes in: its stream errors among them.
constexpr const char* kLogLevel = "warn";
// The reply id of the hook libmpv waits on before it opens each stream.
constexpr std::uint64_t kLoadHook = 1;

}  // namespace

MpvPlayerService::MpvPlayerService(const mpv::EngineConfig& config, QObject* parent)
    : MediaPlayerService(parent),
      config_(config),
      core_(MpvCore::create(config)),
      stallWatch_(config.stallLimit) {
  mpv_request_log_messages(core_->handle(), kLogLevel);
  mpv_hook_add(core_->handle(), kLoadHook, "on_load", 0);
  mpv_set_wakeup_callback(
      core_->handle(),
      [](void* context) {
        auto* self = static_cast<MpvPlayerService*>(context);
        // Called on a libmpv thread: only queue a drain onto ours.
        if (self->drainQueued_.exchange(true)) return;
        QMetaObject::invokeMethod(
            self,
            [self] {
              self->drainQueued_ = false;
              self->drainEvents();
            },
            Qt::QueuedConnection);
      },
      this);
  observeProperties();
  connect(core_.get(), &MpvCore::renderContextChanged, this, &MpvPlayerService::onRenderContextChanged);
  // A few looks per limit, at most one a second.
  stallTimer_.setInterval(
      std::clamp(config.stallLimit / 4, std::chrono::milliseconds(20), std::chrono::milliseconds(1000)));
  connect(&stallTimer_, &QTimer::timeout, this, &MpvPlayerService::checkStall);
}

MpvPlayerService::~MpvPlayerService() { releaseCore(); }

void MpvPlayerService::observeProperties() {
  for (const auto& property : kObserved) {
    mpv_observe_property(core_->handle(), property.id, property.name, property.format);
  }
}

void MpvPlayerService::releaseCore() {
  if (disposed_) return;
  disposed_ = true;
  stallTimer_.stop();
  disconnect(core_.get(), nullptr, this, nullptr);
  mpv_handle* handle = core_->handle();
  // After this returns libmpv never calls back into this object.
  mpv_set_wakeup_callback(handle, nullptr, nullptr);
  for (const auto& property : kObserved) mpv_unobserve_property(handle, property.id);
  // A view may keep the core alive a little longer: make sure it is silent.
  const char* stopArgs[] = {"stop", nullptr};
  mpv_command(handle, stopArgs);
  // Stopped, libmpv starts no other stream; one that was starting waits on
  // the load hook, for good unless answered (the core could not end then).
  for (mpv_event* event = mpv_wait_event(handle, 0); event->event_id != MPV_EVENT_NONE;
       event = mpv_wait_event(handle, 0)) {
    if (event->event_id == MPV_EVENT_HOOK)
      mpv_hook_continue(handle, static_cast<mpv_event_hook*>(event->data)->id);
  }
  closeStates();
  core_->release();
  core_.reset();
}

void MpvPlayerService::drainEvents() {
  while (!disposed_) {
    mpv_event* event = mpv_wait_event(core_->handle(), 0);
    if (!event || event->event_id == MPV_EVENT_NONE) break;
    handleEvent(*event);
  }
}

void MpvPlayerService::handleEvent(const mpv_event& event) {
  switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE:
      handleProperty(event.reply_userdata, *static_cast<mpv_event_property*>(event.data));
      break;
    case MPV_EVENT_LOG_MESSAGE: {
      const auto* message = static_cast<mpv_event_log_message*>(event.data);
      // libmpv frames some errors with blank lines; those say nothing.
      const QString text = QString::fromUtf8(message->text).trimmed();
      // Logged before libmpv began to open the newest stream, it is about an
      // earlier one. Entries after it are its own: the items of a playlist it
      // turned out to be (libmpv numbers entries upwards, and an open replaces
      // them all).
      const bool current = request_ && currentEntry_ >= 0 && loggedEntry_ >= currentEntry_;
      if (current && !text.isEmpty() && mpv::isStreamError(message->level, message->prefix, message->text)) {
        handleStreamError(text);
      }
      break;
    }
    case MPV_EVENT_PLAYBACK_RESTART:
      // The new stream's first frame went through libmpv's output: it is the
      // frame a view draws now, so the old picture may go without black between.
      if (!awaitingStart_) core_->holdPicture(false);
      break;
    case MPV_EVENT_FILE_LOADED:
      // Opened and probed: how the stream behaves can be read now. Read
      // without waiting: a read waits for libmpv's core, which may wait for a
      // frame that only this thread lets a view take.
      if (!awaitingStart_) readLiveFacts();
      break;
    case MPV_EVENT_GET_PROPERTY_REPLY:
      if (event.reply_userdata >= kLiveRead) {
        const std::uint64_t read = (event.reply_userdata - kLiveRead) / kLiveFacts;
        if (read != liveRead_) break;
        const auto* p = static_cast<mpv_event_property*>(event.data);
        // An unavailable property counts as no.
        liveFacts_[(event.reply_userdata - kLiveRead) % kLiveFacts] =
            event.error < 0 ? 0.0
                            : (p->format == MPV_FORMAT_FLAG ? double(*flagOf(*p)) : doubleOf(*p).value_or(0));
        if (std::all_of(liveFacts_.begin(), liveFacts_.end(), [](auto fact) { return fact.has_value(); }) &&
            currentState().live != isLive()) {
          update({.live = isLive()});
        }
      }
      break;
    case MPV_EVENT_START_FILE: {
      // An earlier stream may still start and end before the newest one.
      const std::int64_t entry = static_cast<mpv_event_start_file*>(event.data)->playlist_entry_id;
      startedEntry_ = entry;
      if (awaitingStart_ && (currentEntry_ < 0 || entry == currentEntry_)) {
        currentEntry_ = entry;
        awaitingStart_ = false;
      }
      break;
    }
    case MPV_EVENT_HOOK:
      // libmpv waits here, before it opens the stream it last started: all
      // it logged of earlier streams is in the log by now, a stream's
      // failure among it, and the events of this one follow. Dropped, the
      // log speaks of this stream from here on.
      if (event.reply_userdata == kLoadHook) {
        forgetEarlierLog();
        loggedEntry_ = startedEntry_;
        mpv_hook_continue(core_->handle(), static_cast<mpv_event_hook*>(event.data)->id);
      }
      break;
    case MPV_EVENT_END_FILE: {
      // A failed load that libmpv did not log as an error must still not
      // look like playback.
      const auto* end = static_cast<mpv_event_end_file*>(event.data);
      const auto status = currentState().status;
      if (end->reason == MPV_END_FILE_REASON_ERROR && !awaitingStart_ &&
          end->playlist_entry_id == currentEntry_ && status != PlaybackStatus::error &&
          status != PlaybackStatus::idle) {
        handleStreamError(QString::fromUtf8(mpv_error_string(end->error)));
      }
      break;
    }
    default:
      break;
  }
}

void MpvPlayerService::handleProperty(std::uint64_t id, const mpv_event_property& p) {
  const PlayerState& state = currentState();
  switch (static_cast<Observed>(id)) {
    case kPause:
      if (auto paused = flagOf(p)) {
        paused_ = *paused;
        reportPlaying(!paused_);
      }
      break;
    case kEofReached:
      reportEndReached(flagOf(p).value_or(false));
      break;
    case kTimePos:
      if (doubleOf(p)) positionReported_ = true;
      if (auto v = secondsToDuration(doubleOf(p)); v != state.position) update({.position = v});
      break;
    case kDuration:
      if (auto v = secondsToDuration(doubleOf(p)); v != state.duration) update({.duration = v});
      break;
    case kCacheTime:
      if (auto v = secondsToDuration(doubleOf(p)); v != state.buffered) update({.buffered = v});
      break;
    case kPausedForCache:
      reportBuffering(flagOf(p).value_or(false));
      break;
    case kCoreIdle: {
      const auto idle = flagOf(p);
      if (!idle) break;
      if (ignoreNextCoreIdle_) {
        ignoreNextCoreIdle_ = false;
        break;
      }
      // An idle core counts as waiting for data only while it should play.
      reportBuffering(*idle && !paused_ && !endReached_);
      break;
    }
    case kVolume:
      if (auto v = doubleOf(p)) {
        const double volume = std::clamp(*v / 100.0, 0.0, 1.0);
        if (volume != state.volume) update({.volume = volume});
      }
      break;
    case kSpeed:
      if (auto v = doubleOf(p); v && *v != state.speed) update({.speed = *v});
      break;
    case kVideoParams: {
      auto [width, height] =
          mpv::displaySizeOf(p.format == MPV_FORMAT_NODE ? static_cast<mpv_node*>(p.data) : nullptr);
      if (width != state.videoWidth || height != state.videoHeight) {
        update({.videoWidth = width, .videoHeight = height});
      }
      break;
    }
    case kTrackList: {
      auto lists = mpv::trackListsOf(p.format == MPV_FORMAT_NODE ? static_cast<mpv_node*>(p.data) : nullptr);
      applyTrackList(std::move(lists));
      break;
    }
    case kAid:
    case kSid: {
      const bool audio = id == kAid;
      QString id = stringOf(p);
      if (id.isEmpty()) id = MediaTrack::kAutoId;
      (audio ? audioSelection_ : subtitleSelection_) = id;
      const MediaTrack track = audio ? selectedTrack(id, playingAudio_, state.audioTracks)
                                     : selectedTrack(id, playingSubtitle_, state.subtitleTracks);
      if (audio && state.activeAudioTrack != track) {
        update({.activeAudioTrack = track});
      } else if (!audio && state.activeSubtitleTrack != track) {
        update({.activeSubtitleTrack = track});
      }
      break;
    }
    case kSubText:
      primarySubtitle_ = stringOf(p);
      updateSubtitleText();
      break;
    case kSecondarySubText:
      secondarySubtitle_ = stringOf(p);
      updateSubtitleText();
      break;
  }
}

void MpvPlayerService::handleStreamError(const QString& text) {
  AppLogger::instance().warning(lcPlayer(), QStringLiteral("mpv: ") + text);
  core_->holdPicture(false);
  update({.status = PlaybackStatus::error, .errorMessage = text});
}

void MpvPlayerService::onRenderContextChanged(bool present) {
  const PlaybackStatus status = currentState().status;
  const bool streamOpen = request_ && status != PlaybackStatus::idle && status != PlaybackStatus::error;
  if (!present) {
    // libmpv drops the video of the open stream along with the context.
    loadedWithoutPicture_ = loadedWithoutPicture_ || streamOpen;
    return;
  }
  if (!std::exchange(loadedWithoutPicture_, false) || !streamOpen) return;
  // Selecting the video again would make libmpv re-read the stream, which a
  // live stream cannot do; opening it again works for every stream.
  MediaRequest again = *request_;
  const PlayerState& state = currentState();
  int seekable = 0;
  mpv_get_property(core_->handle(), "seekable", MPV_FORMAT_FLAG, &seekable);
  // A live stream starts again from now; a file where it was.
  if (seekable && state.duration.count() > 0 && state.position.count() > 0) again.start = state.position;
  detach(open(std::move(again)), lcPlayer());
}

void MpvPlayerService::checkStall() {
  const PlayerState& state = currentState();
  // Waiting for data counts: a live server that holds the connection open
  // without sending keeps libmpv waiting for as long as it likes.
  const bool shouldAdvance = state.status == PlaybackStatus::playing && !paused_ && positionReported_;
  if (!stallWatch_.observe(StallWatch::Clock::now(), shouldAdvance, state.position, core_->renderedFrames()))
    return;
  handleStreamError(QStringLiteral("playback stalled: no new picture and no progress for %1 ms")
                        .arg(config_.stallLimit.count()));
}

void MpvPlayerService::readLiveFacts() {
  ++liveRead_;
  liveFacts_.fill(std::nullopt);
  for (std::uint64_t fact = 0; fact < kLiveFacts; ++fact) {
    const auto& [name, format] = kLiveFactProperties[fact];
    mpv_get_property_async(core_->handle(), kLiveRead + liveRead_ * kLiveFacts + fact, name, format);
  }
}

bool MpvPlayerService::isLive() const {
  if (!request_ || request_->onDemand) return false;
  return liveFacts_[kLoadedDuration].value_or(0) <= 0 || liveFacts_[kSeekable].value_or(0) == 0 ||
         liveFacts_[kOnlyInCache].value_or(0) != 0;
}

void MpvPlayerService::reportPlaying(bool playing) {
  if (playing_ == playing) return;
  playing_ = playing;
  const PlaybackStatus status = currentState().status;
  if (status == PlaybackStatus::error || status == PlaybackStatus::idle) return;
  // With keep-open libmpv pauses after the end: the stream stays ended.
  if (status == PlaybackStatus::ended && endReached_ && !playing) return;
  update({.status = playing ? PlaybackStatus::playing : PlaybackStatus::paused});
}

void MpvPlayerService::reportEndReached(bool reached) {
  if (reached == endReached_) return;
  endReached_ = reached;
  const PlayerState& state = currentState();
  const PlaybackStatus status = state.status;
  if (status == PlaybackStatus::error || status == PlaybackStatus::idle) return;
  // A server that closes a body it gave no length for looks like the end
  // of the file: short of the known duration, the film was cut off.
  const Duration slack = std::max<Duration>(std::chrono::seconds(2), state.duration * 3 / 100);
  const bool cutShort = state.duration.count() > 0 && state.position + slack < state.duration;
  if (reached && state.live) {
    // A live stream has no end: its server dropped it or closed the
    // connection after what it had, so it is opened again.
    handleStreamError(QStringLiteral("live stream ended"));
  } else if (reached && cutShort) {
    handleStreamError(QStringLiteral("stream ended at %1 s of %2 s")
                          .arg(std::chrono::duration_cast<std::chrono::seconds>(state.position).count())
                          .arg(std::chrono::duration_cast<std::chrono::seconds>(state.duration).count()));
  } else if (reached) {
    update({.status = PlaybackStatus::ended});
  } else if (status == PlaybackStatus::ended) {
    // Seeking back from the end: the stream is open again, as paused or playing.
    update({.status = playing_.value_or(false) ? PlaybackStatus::playing : PlaybackStatus::paused});
  }
}

void MpvPlayerService::reportBuffering(bool buffering) {
  if (currentState().isBuffering != buffering) update({.isBuffering = buffering});
}

void MpvPlayerService::resetReportsForNewStream() {
  reportPlaying(false);
  endReached_ = false;
  ignoreNextCoreIdle_ = true;
  audioSelection_ = MediaTrack::kAutoId;
  subtitleSelection_ = MediaTrack::kAutoId;
  playingAudio_ = MediaTrack::kOffId;
  playingSubtitle_ = MediaTrack::kOffId;
  primarySubtitle_.clear();
  secondarySubtitle_.clear();
  updateSubtitleText();
  const std::vector<MediaTrack> offOnly{MediaTrack::off()};
  const MediaTrack automatic{MediaTrack::kAutoId, std::nullopt, std::nullopt};
  update({.isBuffering = false,
          .audioTracks = offOnly,
          .subtitleTracks = offOnly,
          .activeAudioTrack = automatic,
          .activeSubtitleTrack = automatic,
          .videoWidth = 0,
          .videoHeight = 0});
}

void MpvPlayerService::applyTrackList(mpv::TrackLists lists) {
  const PlayerState& state = currentState();
  playingAudio_ = lists.playingAudio;
  playingSubtitle_ = lists.playingSubtitle;
  const MediaTrack activeAudio = selectedTrack(audioSelection_, playingAudio_, lists.audio);
  const MediaTrack activeSubtitle = selectedTrack(subtitleSelection_, playingSubtitle_, lists.subtitles);
  const auto sameTracks = [](const std::vector<MediaTrack>& a, const std::vector<MediaTrack>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const MediaTrack& x, const MediaTrack& y) {
      return x.id == y.id && x.title == y.title && x.language == y.language;
    });
  };
  // The engine's own pick arrives as a track marked selected in the same list.
  if (sameTracks(lists.audio, state.audioTracks) && sameTracks(lists.subtitles, state.subtitleTracks) &&
      state.activeAudioTrack == activeAudio && state.activeSubtitleTrack == activeSubtitle)
    return;
  update({.audioTracks = std::move(lists.audio),
          .subtitleTracks = std::move(lists.subtitles),
          .activeAudioTrack = activeAudio,
          .activeSubtitleTrack = activeSubtitle});
}

MediaTrack MpvPlayerService::selectedTrack(const QString& id, const QString& playing,
                                           const std::vector<MediaTrack>& list) {
  // "auto" is the engine's pick: the track it plays.
  const QString& wanted = id == MediaTrack::kAutoId ? playing : id;
  for (const MediaTrack& track : list) {
    if (track.id == wanted) return track;
  }
  return MediaTrack{wanted, std::nullopt, std::nullopt};
}

void MpvPlayerService::updateSubtitleText() {
  QStringList parts;
  for (const QString& text : {primarySubtitle_, secondarySubtitle_}) {
    const QString lines = trimmedLines(text);
    if (!lines.isEmpty()) parts << lines;
  }
  const QString joined = parts.join(QLatin1Char('\n'));
  if (joined == subtitleText_) return;
  subtitleText_ = joined;
  emit subtitleTextChanged();
}

void MpvPlayerService::forgetEarlierLog() {
  // Asked for again, libmpv drops what it logged and this engine has not
  // taken in yet.
  mpv_request_log_messages(core_->handle(), "no");
  mpv_request_log_messages(core_->handle(), kLogLevel);
}

void MpvPlayerService::setProperty(const char* name, const QByteArray& value) {
  if (disposed_) throw std::logic_error("the player was disposed");
  if (const int rc = mpv_set_property_string(core_->handle(), name, value.constData()); rc < 0) {
    throw std::runtime_error(std::string("mpv: cannot set ") + name + ": " + mpv_error_string(rc));
  }
}

void MpvPlayerService::command(std::initializer_list<const char*> args) {
  if (disposed_) throw std::logic_error("the player was disposed");
  std::vector<const char*> argv(args);
  argv.push_back(nullptr);
  if (const int rc = mpv_command(core_->handle(), argv.data()); rc < 0) {
    throw std::runtime_error(std::string("mpv: ") + argv.front() + " failed: " + mpv_error_string(rc));
  }
}

QCoro::Task<void> MpvPlayerService::open(MediaRequest request) {
  if (disposed_) co_return;
  const int generation = ++generation_;
  // Until the stream is loaded: a reopen of the same stream stays as it was
  // (a live channel whose server closed stays live), anything else is what
  // it was opened as.
  const bool reopen = request_ && request_->url == request.url && request_->onDemand == request.onDemand;
  update({.status = PlaybackStatus::loading,
          .position = Duration(0),
          .duration = Duration(0),
          .live = reopen ? currentState().live : !request.onDemand,
          .clearError = true});
  QPointer<MpvPlayerService> self(this);
  try {
    const QByteArray url = request.url.toUtf8();
    if (!mpv::isPlayableAddress(url)) throw std::invalid_argument("unsupported stream address");
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    for (const auto& [name, value] : request.headers) headers.emplace_back(name.toUtf8(), value.toUtf8());
    const std::vector<QByteArray> fields = mpv::httpHeaderFields(headers);
    request_ = request;

    // The video output is the render API from the start: the stream is handed
    // over only once a view's render context exists, so its first frame has
    // somewhere to go and the output never has to be switched mid-stream.
    if (config_.video == mpv::VideoOutput::views && !core_->hasRenderContext()) {
      co_await waitForRenderContext();
      if (!self || disposed_ || generation != generation_) co_return;
    }
    load(url, fields, request.start);
  } catch (const std::exception& e) {
    if (!self || generation != generation_ || disposed_) co_return;
    AppLogger::instance().error(lcPlayer(), QStringLiteral("open failed"), e);
    update({.status = PlaybackStatus::error, .errorMessage = QString::fromUtf8(e.what())});
  }
}

QCoro::Task<void> MpvPlayerService::waitForRenderContext() {
  // Holding the core keeps the awaited object alive whatever happens to us.
  const std::shared_ptr<MpvCore> core = core_;
  QElapsedTimer waited;
  waited.start();
  while (!core->hasRenderContext()) {
    const auto left = kRenderWait - std::chrono::milliseconds(waited.elapsed());
    if (left.count() <= 0) break;
    co_await qCoro(core.get(), &MpvCore::renderContextChanged, left);
  }
}

void MpvPlayerService::load(const QByteArray& url, const std::vector<QByteArray>& headerFields,
                            std::optional<Duration> start) {
  // Between two channels the last picture stays until the new one's first,
  // also when the channel before was left before it had shown any.
  core_->holdPicture(core_->hasRenderContext());
  resetReportsForNewStream();
  loadedWithoutPicture_ = config_.video == mpv::VideoOutput::views && !core_->hasRenderContext();
  if (loadedWithoutPicture_) {
    AppLogger::instance().info(lcPlayer(),
                               QStringLiteral("no video view yet: the stream starts without a picture"));
  }
  // Without a render context the video output cannot start, and libmpv would
  // end the stream; it plays without its video until a view comes.
  setProperty("vid", loadedWithoutPicture_ ? "no" : "auto");
  mpv::setStringList(core_->handle(), "http-header-fields", headerFields);
  setProperty("demuxer-lavf-o", mpv::demuxerOptionsFor(url));
  const QByteArray startOption = start && start->count() > 0
                                     ? "start=" + QByteArray::number(start->count() / 1000.0, 'f', 3)
                                     : QByteArray();
  std::vector<const char*> loadfile{"loadfile", url.constData(), "replace"};
  if (!startOption.isEmpty()) loadfile.push_back(startOption.constData());
  currentEntry_ = mpv::addEntry(core_->handle(), std::move(loadfile));
  awaitingStart_ = true;
  positionReported_ = false;
  setProperty("pause", "no");
  paused_ = false;
  // Handing the stream over counts as playing; libmpv reports no change
  // of "pause" when it was already playing.
  reportPlaying(true);
  stallTimer_.start();
}

QCoro::Task<void> MpvPlayerService::play() {
  setProperty("pause", "no");
  co_return;
}

QCoro::Task<void> MpvPlayerService::pause() {
  setProperty("pause", "yes");
  co_return;
}

QCoro::Task<void> MpvPlayerService::togglePlayPause() {
  command({"cycle", "pause"});
  co_return;
}

QCoro::Task<void> MpvPlayerService::seek(Duration position) {
  // libmpv reads a negative absolute target as counted from the end.
  Duration target = std::max(position, Duration(0));
  const Duration duration = currentState().duration;
  if (duration.count() > 0) target = std::min(target, duration);
  const QByteArray seconds = QByteArray::number(target.count() / 1000.0, 'f', 3);
  command({"seek", seconds.constData(), "absolute"});
  co_return;
}

QCoro::Task<void> MpvPlayerService::setVolume(double volume) {
  const double clamped = std::isnan(volume) ? 0.0 : std::clamp(volume, 0.0, 1.0);
  setProperty("volume", QByteArray::number(clamped * 100.0, 'f', 2));
  co_return;
}

QCoro::Task<void> MpvPlayerService::setPlaybackSpeed(double rate) {
  if (!(rate > 0.0) || !std::isfinite(rate)) throw std::invalid_argument("playback rate must be above 0");
  setProperty("speed", QByteArray::number(rate, 'f', 4));
  co_return;
}

QCoro::Task<void> MpvPlayerService::setAudioTrack(MediaTrack track) {
  setProperty("aid", track.id.toUtf8());
  co_return;
}

QCoro::Task<void> MpvPlayerService::setSubtitleTrack(std::optional<MediaTrack> track) {
  setProperty("sid", track ? track->id.toUtf8() : QByteArray("no"));
  co_return;
}

QCoro::Task<void> MpvPlayerService::setPreferredMaxBitrate(std::optional<std::int64_t> bitsPerSecond) {
  if (disposed_) co_return;
  const QByteArray value = bitsPerSecond ? QByteArray::number(static_cast<qlonglong>(*bitsPerSecond)) : "max";
  // Streams without variants may refuse it; that is fine.
  mpv_set_property_string(core_->handle(), "hls-bitrate", value.constData());
  co_return;
}

QCoro::Task<void> MpvPlayerService::stop() {
  if (disposed_) co_return;
  ++generation_;
  stallTimer_.stop();
  core_->holdPicture(false);
  request_.reset();
  loadedWithoutPicture_ = false;
  command({"stop"});
  // Best effort: the player is already stopped when these fail.
  const char* clear[] = {"playlist-clear", nullptr};
  mpv_command(core_->handle(), clear);
  const char* noIndex[] = {"playlist-play-index", "none", nullptr};
  mpv_command(core_->handle(), noIndex);
  playing_ = false;
  endReached_ = false;
  ignoreNextCoreIdle_ = true;
  awaitingStart_ = false;
  currentEntry_ = -1;
  update({.status = PlaybackStatus::idle});
  co_return;
}

QCoro::Task<void> MpvPlayerService::dispose() {
  releaseCore();
  co_return;
}

PlaybackDiagnostics MpvPlayerService::diagnostics() {
  PlaybackDiagnostics result;
  result.width = currentState().videoWidth;
  result.height = currentState().videoHeight;
  if (disposed_) return result;
  const auto read = [this](const char* name) -> QString {
    char* text = mpv_get_property_string(core_->handle(), name);
    if (!text) return {};
    QString value = QString::fromUtf8(text).trimmed();
    mpv_free(text);
    return value;
  };
  if (QString codec = read("video-codec"); !codec.isEmpty()) result.videoCodec = codec;
  if (QString codec = read("audio-codec-name"); !codec.isEmpty()) result.audioCodec = codec;
  bool ok = false;
  if (double fps = read("container-fps").toDouble(&ok); ok && std::isfinite(fps)) result.fps = fps;
  if (qlonglong rate = read("video-bitrate").toLongLong(&ok); ok) result.bitrate = rate;
  if (qlonglong dropped = read("frame-drop-count").toLongLong(&ok); ok) result.droppedFrames = dropped;
  return result;
}

QQuickItem* MpvPlayerService::buildVideoWidget(VideoFit fit) { return new MpvVideoView(this, fit); }

}  // namespace kelv
