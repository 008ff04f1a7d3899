/*
 * Joins a room by opening a WebSocket at a per-room address, then keeps playback in step between
 * the local player and the room. joinRoom leaves any earlier room, validates the code, opens the
 * socket, hooks its signals, publishes the joined state and subscribes to the player.
 * onPlayerState sends changes only while this side owns the room, and onRemoteMessage queues
 * decoded commands that one detached coroutine drains through apply. A generation counter and a
 * shared alive flag let a coroutine that resumes after a later join, a leave or destruction stop
 * without touching stale state. teardown drops the connections, the subscription, the queue and
 * the socket.
 */
#include "features/watch_together/application/watch_together_controller.h"

#include "core/async/detach.h"
#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "features/watch_together/data/web_socket_open.h"
#include "features/watch_together/watch_together_log.h"

#include <QRandomGenerator>
#include <QWebSocket>

#include <chrono>
#include <cstdlib>

namespace kelv {

namespace {

// A change of more than 3 s between two player states counts as a jump, and a jump is sent even
// when the status stayed the same.
constexpr auto kJumpThreshold = std::chrono::seconds(3);
// A receiver seeks only when its own position is more than 2 s from the commanded one, so small
// drift causes no seek.
constexpr auto kDriftTolerance = std::chrono::seconds(2);
constexpr int kMaxRoomCodeLength = 64;
// Only the latest commands matter; a flood must not grow without bound.
constexpr std::size_t kMaxPendingCommands = 16;
// Larger messages make Qt end the connection instead of buffering them.
constexpr quint64 kMaxIncomingMessageBytes = 64 * 1024;

// True when a and b are more than limit apart in either direction; exactly limit apart does not
// count.
bool differsBy(Duration a, Duration b, Duration limit) { return std::chrono::abs(a - b) > limit; }

// Each of the six characters comes from the 32-character alphabet; subtracting 1 from sizeof
// leaves out the terminating NUL, so bounded() yields 0 to 31.
QString newRoomCode() {
  static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  QString code;
  for (int i = 0; i < 6; ++i) {
    code.append(QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(int(sizeof kAlphabet - 1))]));
  }
  return code;
}

}  // namespace

WatchTogetherController::WatchTogetherController(state::Ref& ref, QString baseUrl, EngineSource engine)
    : Notifier(ref, WatchTogetherState::initial()),
      baseUrl_(std::move(baseUrl)),
      engine_(std::move(engine)) {}

// The flag is cleared first, so any coroutine still holding alive_ sees it on resuming and stops
// touching this object.
WatchTogetherController::~WatchTogetherController() {
  *alive_ = false;
  teardown();
}

QUrl WatchTogetherController::roomUrl(const QString& roomCode) const {
  // Percent-encoding keeps a "/" or "?" in the code inside one segment; with StrictMode a
  // malformed result is invalid, and joinRoom rejects it.
  return QUrl::fromEncoded(baseUrl_.toUtf8() + "/v1/rooms/" + QUrl::toPercentEncoding(roomCode) + "/ws",
                           QUrl::StrictMode);
}

QCoro::Task<std::optional<QString>> WatchTogetherController::createRoom() {
  if (!isConfigured()) {
    setState(state().copyWith(std::nullopt, kNotConfigured));
    co_return std::nullopt;
  }
  // The server hands out no codes: the creator picks one and owns the room.
  const QString code = newRoomCode();
  // The flag is copied before the await so that the check after it still works if the controller
  // is destroyed meanwhile.
  auto alive = alive_;
  co_await joinRoom(code, true);
  // joinRoom reports failure only through the state, so success is judged by whether this code is
  // now the connected room.
  if (!*alive || state().roomCode != code || !state().connected) co_return std::nullopt;
  co_return code;
}

QCoro::Task<void> WatchTogetherController::joinRoom(QString roomCode, bool asOwner) {
  auto alive = alive_;
  // Leaving tears down the previous room and bumps the generation, so an older join that is still
  // opening sees that it was superseded.
  co_await leaveRoom();
  if (!*alive) co_return;
  const int generation = ++generation_;
  try {
    // "." and ".." would be read as path steps, not as one segment.
    if (roomCode.isEmpty() || roomCode == QStringLiteral(".") || roomCode == QStringLiteral("..") ||
        roomCode.size() > kMaxRoomCodeLength) {
      throw ValidationFailure(QStringLiteral("invalid room code"));
    }
    const QUrl url = roomUrl(roomCode);
    if (!url.isValid() || (url.scheme() != QStringLiteral("ws") && url.scheme() != QStringLiteral("wss"))) {
      throw SocketError(QStringLiteral("WebSocket"),
                        QStringLiteral("the room address is not a WebSocket address"));
    }
    // socket_ owns the socket before the open starts, so a teardown during the open can abort it;
    // the size limits are in place before any message arrives.
    socket_ = std::make_unique<QWebSocket>();
    socket_->setMaxAllowedIncomingMessageSize(kMaxIncomingMessageBytes);
    socket_->setMaxAllowedIncomingFrameSize(kMaxIncomingMessageBytes);
    QWebSocket& socket = *socket_;
    const bool ready = co_await openWebSocket(socket, url, kOpenTimeout);
    // A later join or leave has already torn this attempt down.
    if (!*alive || generation != generation_) co_return;
    if (!ready || socket.state() != QAbstractSocket::ConnectedState) {
      throw SocketError(QStringLiteral("WebSocket"),
                        QStringLiteral("the room connection did not open: ") + socket.errorString());
    }
    // Only after a successful open are handlers attached; while the socket is opening, only the
    // open waiter listens.
    listenToSocket();
    WatchTogetherState joined;
    joined.roomCode = roomCode;
    joined.connected = true;
    joined.asOwner = asOwner;
    setState(std::move(joined));
    bindPlayer();
  } catch (...) {
    if (!*alive || generation != generation_) co_return;
    AppLogger::instance().warning(lcWatchTogether(), QStringLiteral("join failed"), std::current_exception());
    // Nothing of a half-made join may outlive it, an opened socket least of all.
    ++generation_;
    teardown();
    setState(WatchTogetherState::initial().copyWith(std::nullopt, kJoinFailed));
  }
}

QCoro::Task<void> WatchTogetherController::leaveRoom() {
  ++generation_;
  teardown();
  setState(WatchTogetherState::initial());
  co_return;
}

void WatchTogetherController::listenToSocket() {
  QWebSocket* socket = socket_.get();
  // Each connection uses the socket as its context and is also kept as a handle, so teardown can
  // cut it before the socket is deleted.
  socketConnections_.push_back(QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                                                [this](const QString& text) { onRemoteMessage(text); }));
  socketConnections_.push_back(
      QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket,
                       [this] { setState(state().copyWith(false, kConnectionLost)); }));
  socketConnections_.push_back(QObject::connect(socket, &QWebSocket::disconnected, socket,
                                                [this] { setState(state().copyWith(false)); }));
}

void WatchTogetherController::bindPlayer() {
  playerSubscription_.reset();
  MediaPlayerService& engine = engine_();
  playerSubscription_ = engine.states().listen([this](const PlayerState& s) { onPlayerState(s); });
}

void WatchTogetherController::onPlayerState(const PlayerState& playerState) {
  const auto& room = state();
  // Only the owner sends, and player changes caused by applying a remote command are not sent back
  // to the room.
  if (applyingRemote_ || !room.roomCode || !room.connected || !room.asOwner) return;
  const bool statusChanged =
      playerState.status != lastStatusSent_ &&
      (playerState.status == PlaybackStatus::playing || playerState.status == PlaybackStatus::paused);
  const bool jumped = differsBy(playerState.position, lastPositionSeen_, kJumpThreshold);
  if (statusChanged || jumped) {
    // Every status except playing is sent as pause; for example, a jump from 10 s to 60 s while
    // paused sends pause with position 60000.
    send({playerState.status == PlaybackStatus::playing ? "play" : "pause", playerState.position.count(),
          std::chrono::system_clock::now()});
    lastStatusSent_ = playerState.status;
  }
  lastPositionSeen_ = playerState.position;
}

void WatchTogetherController::send(const WatchTogetherMessage& message) {
  if (!socket_) return;
  // A frame that cannot be sent is dropped; the next change sends afresh.
  socket_->sendTextMessage(QString::fromStdString(message.encode()));
}

void WatchTogetherController::onRemoteMessage(const QString& text) {
  // UTF-8 never has fewer bytes than UTF-16 units, so this cuts no valid message.
  if (static_cast<std::size_t>(text.size()) > WatchTogetherMessage::kMaxFrameBytes) return;
  const QByteArray utf8 = text.toUtf8();
  auto command = ReceivedWatchTogetherMessage::decode(std::string_view(utf8.constData(), utf8.size()));
  if (!command) return;
  pendingCommands_.push_back(std::move(*command));
  // When the queue is over the limit, the oldest command is dropped: 17 commands that arrive
  // without draining leave commands 2 to 17.
  if (pendingCommands_.size() > kMaxPendingCommands) pendingCommands_.pop_front();
  // A drain that is already running picks up this command, so only one drain runs at a time.
  if (applyingRemote_) return;
  applyingRemote_ = true;
  detach(applyRemoteCommands(alive_), lcWatchTogether());
}

QCoro::Task<void> WatchTogetherController::applyRemoteCommands(std::shared_ptr<bool> alive) {
  while (*alive && !pendingCommands_.empty()) {
    // The command is taken off the queue before awaiting, so later arrivals queue behind it, and a
    // teardown that clears the queue ends the loop.
    const auto command = std::move(pendingCommands_.front());
    pendingCommands_.pop_front();
    try {
      co_await apply(engine_(), command);
    } catch (...) {
      // A command the player refused is not reported; the next one still applies.
    }
  }
  if (*alive) applyingRemote_ = false;
}

QCoro::Task<void> WatchTogetherController::apply(MediaPlayerService& engine,
                                                 const ReceivedWatchTogetherMessage& command) {
  // The QPointer lets the later steps check whether the player was destroyed during an earlier
  // await.
  QPointer<MediaPlayerService> player(&engine);
  // A position beyond the stream (or unusable) is not sought to; play and pause still apply.
  // A live stream (duration 0) has no end to be beyond.
  std::optional<Duration> target;
  const Duration duration = player->currentState().duration;
  // For example, with a duration of 60000 ms and a position of 90000 there is no target: play or
  // pause still applies, but no seek happens.
  if (command.positionMs && (duration.count() == 0 || Duration(*command.positionMs) <= duration)) {
    target = Duration(*command.positionMs);
  }
  const auto drifted = [&] {
    return target && player && differsBy(player->currentState().position, *target, kDriftTolerance);
  };
  // For play the seek comes first, so playback starts at the room's position; for pause it comes
  // after. Other types do nothing.
  if (command.type == "play") {
    if (drifted()) co_await player->seek(*target);
    if (player) co_await player->play();
  } else if (command.type == "pause") {
    co_await player->pause();
    if (drifted()) co_await player->seek(*target);
  } else if (command.type == "seek") {
    if (target) co_await player->seek(*target);
  }
}

void WatchTogetherController::teardown() {
  // The connections are cut first, so signals from the closing socket reach none of this
  // controller's handlers.
  for (const auto& connection : socketConnections_) QObject::disconnect(connection);
  socketConnections_.clear();
  playerSubscription_.reset();
  pendingCommands_.clear();
  // Moving the socket out leaves socket_ empty at once, so send() finds no socket while this one
  // closes.
  if (auto socket = std::move(socket_)) {
    // Closing sends the close frame; an attempt still opening is cut short.
    if (socket->state() == QAbstractSocket::ConnectedState) {
      socket->close();
    } else {
      socket->abort();
    }
    socket.release()->deleteLater();
  }
}

}  // namespace kelv
