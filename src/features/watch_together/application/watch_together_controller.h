#pragma once

#include "core/async/broadcast.h"
#include "core/state/providers.h"
#include "features/player/domain/media_player_service.h"
#include "features/watch_together/domain/watch_together_message.h"
#include "features/watch_together/domain/watch_together_state.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWebSocket;

namespace kelv {

// Keeps the session player in step with a watch-together room: the owner
// sends its play, pause and position changes; every member applies what it
// receives to its own player.
class WatchTogetherController : public state::Notifier<WatchTogetherState> {
 public:
  // The player followed and controlled: the playback session's engine.
  using EngineSource = std::function<MediaPlayerService&()>;

  static inline const QString kNotConfigured = QStringLiteral("Watch Together server is not configured.");
  static inline const QString kJoinFailed = QStringLiteral("Could not join the room.");
  static inline const QString kConnectionLost = QStringLiteral("Connection lost — rejoin to continue.");
  static constexpr auto kOpenTimeout = std::chrono::seconds(10);

  // `baseUrl` is the server's WebSocket address without trailing slash.
  WatchTogetherController(state::Ref& ref, QString baseUrl, EngineSource engine);
  ~WatchTogetherController() override;

  [[nodiscard]] bool isConfigured() const noexcept { return !baseUrl_.isEmpty(); }
  // The new room's code, joined as its owner; absent with `error` set on failure.
  QCoro::Task<std::optional<QString>> createRoom();
  // Failures end in the state, never in the caller.
  QCoro::Task<void> joinRoom(QString roomCode, bool asOwner = false);
  QCoro::Task<void> leaveRoom();

  // The room address: base + "/v1/rooms/" + the code as one encoded segment + "/ws".
  [[nodiscard]] QUrl roomUrl(const QString& roomCode) const;

 private:
  void listenToSocket();
  void bindPlayer();
  void onPlayerState(const PlayerState& playerState);
  void send(const WatchTogetherMessage& message);
  void onRemoteMessage(const QString& text);
  QCoro::Task<void> applyRemoteCommands(std::shared_ptr<bool> alive);
  QCoro::Task<void> apply(MediaPlayerService& engine, const ReceivedWatchTogetherMessage& command);
  // Drops the room connection and the subscriptions; safe to call at any time.
  void teardown();

  QString baseUrl_;
  EngineSource engine_;
  std::unique_ptr<QWebSocket> socket_;
  std::vector<QMetaObject::Connection> socketConnections_;
  Broadcast<PlayerState>::Subscription playerSubscription_;
  // Commands are applied one after another in arrival order; while any is
  // pending the owner rule ignores player states.
  std::deque<ReceivedWatchTogetherMessage> pendingCommands_;
  bool applyingRemote_ = false;
  std::optional<PlaybackStatus> lastStatusSent_;
  Duration lastPositionSeen_{0};
  // Bumped by every join and leave, so a join still opening knows it was superseded.
  int generation_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelv
