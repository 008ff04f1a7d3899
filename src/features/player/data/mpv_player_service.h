#pragma once

#include "features/player/data/mpv_core.h"
#include "features/player/data/mpv_node.h"
#include "features/player/data/stall_watch.h"
#include "features/player/domain/media_player_service.h"

#include <QString>
#include <QTimer>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

struct mpv_event;
struct mpv_event_property;

namespace kelv {

// The libmpv engine: turns libmpv's property changes and log messages into
// PlayerState values and the interface's commands into libmpv calls.
class MpvPlayerService : public MediaPlayerService {
  Q_OBJECT

 public:
  explicit MpvPlayerService(const mpv::EngineConfig& config, QObject* parent = nullptr);
  ~MpvPlayerService() override;

  QCoro::Task<void> open(MediaRequest request) override;
  QCoro::Task<void> play() override;
  QCoro::Task<void> pause() override;
  QCoro::Task<void> togglePlayPause() override;
  QCoro::Task<void> seek(Duration position) override;
  QCoro::Task<void> setVolume(double volume) override;
  QCoro::Task<void> setPlaybackSpeed(double rate) override;
  QCoro::Task<void> setAudioTrack(MediaTrack track) override;
  QCoro::Task<void> setSubtitleTrack(std::optional<MediaTrack> track) override;
  QCoro::Task<void> setPreferredMaxBitrate(std::optional<std::int64_t> bitsPerSecond) override;
  QCoro::Task<void> stop() override;
  QCoro::Task<void> dispose() override;
  [[nodiscard]] PlaybackDiagnostics diagnostics() override;
  [[nodiscard]] QQuickItem* buildVideoWidget(VideoFit fit = VideoFit::contain) override;

  // The primary and secondary subtitle lines, trimmed and joined.
  [[nodiscard]] const QString& subtitleText() const noexcept { return subtitleText_; }
  [[nodiscard]] const std::shared_ptr<MpvCore>& core() const noexcept { return core_; }
  [[nodiscard]] const mpv::EngineConfig& config() const noexcept { return config_; }
  // libmpv's pause as this engine last heard it (an open counts as playing),
  // so a pause libmpv makes on its own can be known to be taken in.
  [[nodiscard]] bool libmpvPaused() const noexcept { return paused_; }

 signals:
  void subtitleTextChanged();

 private:
  void observeProperties();
  void releaseCore();
  void drainEvents();
  void handleEvent(const mpv_event& event);
  void handleProperty(std::uint64_t id, const mpv_event_property& property);
  void handleStreamError(const QString& text);
  QCoro::Task<void> waitForRenderContext();
  void load(const QByteArray& url, const std::vector<QByteArray>& headerFields,
            std::optional<Duration> start);
  void onRenderContextChanged(bool present);
  void checkStall();
  // Reads, without waiting, what tells whether the stream just loaded is live.
  void readLiveFacts();
  // A channel whose stream is not seekable, seekable only within the cache,
  // or without a duration: its end is a failure, not an end.
  [[nodiscard]] bool isLive() const;

  void reportPlaying(bool playing);
  void reportEndReached(bool reached);
  void reportBuffering(bool buffering);
  void resetReportsForNewStream();
  void applyTrackList(mpv::TrackLists lists);
  // The track of `list` that selection `id` plays; `playing` is the engine's own pick.
  [[nodiscard]] static MediaTrack selectedTrack(const QString& id, const QString& playing,
                                                const std::vector<MediaTrack>& list);
  void updateSubtitleText();

  void forgetEarlierLog();
  void setProperty(const char* name, const QByteArray& value);
  void command(std::initializer_list<const char*> args);

  mpv::EngineConfig config_;
  std::shared_ptr<MpvCore> core_;
  std::atomic<bool> drainQueued_{false};
  bool disposed_ = false;
  int generation_ = 0;

  // Last value reported per kind, so each kind reports only changes.
  std::optional<bool> playing_;
  bool paused_ = true;
  bool endReached_ = false;
  bool ignoreNextCoreIdle_ = true;
  QString audioSelection_ = MediaTrack::kAutoId;
  QString subtitleSelection_ = MediaTrack::kAutoId;
  // What the engine's last track list marks as playing.
  QString playingAudio_ = MediaTrack::kOffId;
  QString playingSubtitle_ = MediaTrack::kOffId;
  QString primarySubtitle_;
  QString secondarySubtitle_;
  QString subtitleText_;
  // The playlist entry of the newest open, to tell its end from older ones.
  std::int64_t currentEntry_ = -1;
  bool awaitingStart_ = false;
  // The entry libmpv last started, and the one its log speaks of: log
  // messages come apart from the events, later than the start of the next
  // stream, so they are told apart at the load hook (see handleEvent).
  std::int64_t startedEntry_ = -1;
  std::int64_t loggedEntry_ = -1;

  // The newest open, to open again when its picture had no render context.
  std::optional<MediaRequest> request_;
  // The newest stream's reads of its seekability and duration, as they come.
  std::uint64_t liveRead_ = 0;
  std::array<std::optional<double>, 3> liveFacts_;
  bool loadedWithoutPicture_ = false;
  bool positionReported_ = false;
  StallWatch stallWatch_;
  QTimer stallTimer_;
};

}  // namespace kelv
