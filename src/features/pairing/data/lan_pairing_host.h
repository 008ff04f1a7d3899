#pragma once

#include "features/pairing/domain/pairing_payload.h"

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTcpServer;
class QTimer;
class QTcpSocket;

namespace kelv {

// What the host reads from the system; tests replace each part.
struct PairingHostEnvironment {
  // The machine's LAN IPv4 addresses, loopback and link-local left out, in
  // the order the system lists them; the first one is advertised.
  std::function<QList<QHostAddress>()> lanAddresses;
  std::function<QDateTime()> now;
  // Fills the buffer from a secure random source.
  std::function<void(QByteArray&)> randomBytes;
  std::chrono::milliseconds lifetime{300'000};
  // The whole request, body included.
  std::chrono::milliseconds readTimeout{10'000};
  // The request line and headers: a connection that says nothing useful
  // soon gives its place back.
  std::chrono::milliseconds headerTimeout{3'000};
  qint64 maxBodyBytes = 16 * 1024;
  // Connections taken at once; more wait in the system's queue. Far more
  // than a phone needs, so that clients that say nothing have to be many to
  // fill them.
  int maxConnections = 64;
  // One machine cannot take every place.
  int maxConnectionsPerAddress = 2;
  // A connection keeps its place this long (by `now`) after it was taken
  // even while it says nothing: a phone sends its request within it. Past
  // it, a connection that has not sent its request gives its place to one
  // waiting.
  std::chrono::milliseconds quietGrace{1'500};

  [[nodiscard]] static PairingHostEnvironment system();
};

struct PairingStart {
  QDateTime expiresAt;
  QString qrData;
};

// A one-shot HTTP server on the LAN: it takes exactly one profile posted to
// "/<token>" before the token expires, then closes. It listens only on the
// advertised address and bounds every request in size and time.
class LanPairingHost : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTokenBytes = 9;

  explicit LanPairingHost(PairingHostEnvironment environment, QObject* parent = nullptr);
  ~LanPairingHost() override;

  // Closes any earlier server first; nothing when no LAN address is found or
  // binding fails (logged under "pairing").
  [[nodiscard]] std::optional<PairingStart> start();
  // Closes the server at once, dropping open connections, and forgets the token.
  void stop();

  [[nodiscard]] bool listening() const;
  [[nodiscard]] quint16 port() const;
  // Connections taken and not yet answered.
  [[nodiscard]] int connectionCount() const { return static_cast<int>(open_.size()); }
  // Connections past their headers and the token check, still reading a body.
  [[nodiscard]] int bodiesBeingRead() const;

 signals:
  void paired(const kelv::PairingPayload& payload);

 private:
  struct Request;

  // Takes waiting connections while there is room; the rest wait in the
  // system's queue, in their order, until a place frees.
  void accept();
  void admit(QTcpSocket* socket);
  // Whether one more connection may be taken: a free place, or the oldest
  // connection that said nothing through its grace let go.
  [[nodiscard]] bool makeRoom();
  // Looks for room again once a place may have freed.
  void wake();
  void drop(QTcpSocket* socket);
  void readFrom(QTcpSocket* socket);
  void handle(QTcpSocket* socket, const QByteArray& token, const QByteArray& body);
  void reply(QTcpSocket* socket, int status, const QByteArray& body);
  void closeListener();
  [[nodiscard]] bool expired() const;
  [[nodiscard]] bool tokenMatches(const QByteArray& candidate) const;
  [[nodiscard]] QByteArray randomToken() const;

  PairingHostEnvironment env_;
  QTcpServer* server_ = nullptr;
  std::optional<QByteArray> token_;
  std::optional<QDateTime> expiresAt_;
  std::map<QTcpSocket*, std::unique_ptr<Request>> open_;
  quint64 accepted_ = 0;
  QTimer* expiry_;
  // While connections wait for a place, looks again as graces end.
  QTimer* review_;
};

// "quorvanta-pair://<address>:<port>/<token>".
[[nodiscard]] QString pairingQrData(const QHostAddress& address, quint16 port, const QByteArray& token);

}  // namespace kelv
