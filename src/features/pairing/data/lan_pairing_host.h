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
  int maxConnections = 8;
  // One machine cannot take every place.
  int maxConnectionsPerAddress = 2;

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

 signals:
  void paired(const kelv::PairingPayload& payload);

 private:
  struct Request;

  void accept();
  // Whether a connection from `peer` may be kept: within the per-address
  // limit, and at the cap only by letting the oldest idle connection go.
  [[nodiscard]] bool makeRoom(const QHostAddress& peer);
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
};

// "quorvanta-pair://<address>:<port>/<token>".
[[nodiscard]] QString pairingQrData(const QHostAddress& address, quint16 port, const QByteArray& token);

}  // namespace kelv
