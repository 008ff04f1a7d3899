/*
 * Exercises LanPairingHost over real loopback sockets with a raw HTTP client, so that malformed
 * and partial requests can be sent byte by byte. The fixture builds each host from an environment
 * whose clock, random bytes, timeouts and connection caps are fixture fields; tests change a
 * field, rebuild the host, and move time by editing now. A host serves one token that expires
 * after 300 seconds and is spent by the first accepted payload, after which the server stops
 * listening. The tests cover the answer to each kind of request, expiry, races between posts,
 * deadlines, connection caps under floods, and stop().
 */
#include "features/pairing/data/lan_pairing_host.h"

#include "support/coro_test.h"
#include "support/raw_http_client.h"
#include "support/wait.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kelv {
namespace {

using test::RawHttpClient;
using RawClient = RawHttpClient;

QByteArray head(const QByteArray& method, const QByteArray& target, qsizetype length) {
  return RawHttpClient::head(method, target, length);
}
QByteArray postOf(const QByteArray& target, const QByteArray& body) {
  return RawHttpClient::post(target, body);
}

// Bytes 0..8, so the token is known.
const QByteArray kToken = "AAECAwQFBgcI";

class LanPairingHostTest : public ::testing::Test {
 protected:
  void SetUp() override { host = makeHost(); }

  // Only loopback is offered as a LAN address, so the host listens where the test clients can
  // reach it.
  std::unique_ptr<LanPairingHost> makeHost() {
    PairingHostEnvironment env;
    env.lanAddresses = [] { return QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)}; };
    env.now = [this] { return now; };
    // Deterministic draws: byte i of draw d is i + 16·d, so the first draw gives the bytes behind
    // kToken and any later draw, starting at 16, gives a different token.
    env.randomBytes = [this](QByteArray& bytes) {
      for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i + draws * 16);
      ++draws;
    };
    env.readTimeout = std::chrono::milliseconds(readTimeoutMs);
    env.headerTimeout = std::chrono::milliseconds(headerTimeoutMs);
    env.maxConnections = maxConnections;
    env.maxConnectionsPerAddress = maxPerAddress;
    env.quietGrace = std::chrono::milliseconds(quietGraceMs);
    return std::make_unique<LanPairingHost>(std::move(env));
  }

  // Records the port only on success; a failed start leaves the previous port in place.
  std::optional<PairingStart> start() {
    auto started = host->start();
    if (started) port = host->port();
    return started;
  }

  // One whole request; waits for the answer.
  std::unique_ptr<RawClient> exchange(const QByteArray& request) {
    auto client = std::make_unique<RawClient>(port);
    EXPECT_TRUE(client->connected());
    client->send(request);
    // The host closes each connection after answering, so closure marks a complete answer; status
    // and body are then read from the returned client.
    EXPECT_TRUE(QTest::qWaitFor([&] { return client->closed(); }, 5000)) << request.toStdString();
    return client;
  }
  std::unique_ptr<RawClient> post(const QByteArray& target, const QByteArray& body) {
    return exchange(head("POST", target, body.size()) + body);
  }
  // Sends the rest of a request and returns the status it is answered with.
  static int finish(RawClient& client, const QByteArray& rest) {
    client.send(rest);
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.closed(); }, 5000));
    return client.status();
  }

  // The host's clock: tests move time by changing this field, because the environment's now reads
  // it on each call.
  QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
  int draws = 0;
  int readTimeoutMs = 10'000;
  int headerTimeoutMs = 10'000;
  int maxConnections = 8;
  int maxPerAddress = 8;
  int quietGraceMs = 1500;
  quint16 port = 0;
  std::unique_ptr<LanPairingHost> host;
};

TEST_F(LanPairingHostTest, StartAdvertisesLoopbackAddressPortAndTwelveCharacterToken) {
  const auto started = start();
  ASSERT_TRUE(started);
  EXPECT_EQ(started->qrData,
            QStringLiteral("quorvanta-pair://127.0.0.1:%1/%2").arg(port).arg(QString(kToken)));
  EXPECT_EQ(started->expiresAt, now.addSecs(300));

  // Reopening: a new token and a new port, and the old server is gone.
  const quint16 oldPort = port;
  // draws is now 1, so this start draws bytes from 16 upward and cannot repeat kToken.
  const auto again = start();
  ASSERT_TRUE(again);
  EXPECT_NE(port, oldPort);
  EXPECT_NE(again->qrData.section('/', -1), QString(kToken));
  // Twelve characters from the URL-safe base64 alphabet, the length that nine random bytes encode
  // to.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{12}$"))
                  .match(again->qrData.section('/', -1))
                  .hasMatch());
  QTcpSocket old;
  old.connectToHost(QHostAddress::LocalHost, oldPort);
  EXPECT_FALSE(old.waitForConnected(2000));
}

TEST_F(LanPairingHostTest, NoLanAddressGivesNothing) {
  // With no address to advertise, start() returns nothing and no server is opened.
  PairingHostEnvironment env = PairingHostEnvironment::system();
  env.lanAddresses = [] { return QList<QHostAddress>(); };
  LanPairingHost bare(std::move(env));
  EXPECT_FALSE(bare.start());
  EXPECT_FALSE(bare.listening());
}

TEST_F(LanPairingHostTest, AnswersEveryKindOfRequestAsTheRepliesTableSays) {
  const QByteArray ok = R"({"ok":true})";
  const QByteArray bad = R"({"error":"bad_payload"})";
  const QByteArray forbidden = R"({"error":"invalid_or_expired"})";
  const QByteArray good = R"({"profileName":"Ana","avatarIndex":2})";
  const QByteArray length = QByteArray::number(good.size());
  struct Case {
    const char* name;
    QByteArray request;
    int status;
    QByteArray body;
  };
  // GET, a wrong or short token and a token in the query all get the same 403 as an expired token.
  // Forbidden keys, a non-object, and a blank or missing name get 400 bad_payload, while
  // unparsable JSON or invalid UTF-8 get 400 with no body. A declared length over 16 KiB gets 413
  // before any body arrives. Chunked encoding and conflicting lengths get 400, while one length
  // repeated in another letter case is accepted. The last block is 29 + 7 + 8172 + 2 + 2 = 8212
  // bytes, 20 past 8 KiB.
  const Case cases[] = {
      {"accepted", postOf("/" + kToken, good), 200, ok},
      {"trailing slash", postOf("/" + kToken + "/", good), 200, ok},
      {"GET", head("GET", "/" + kToken, 0), 403, forbidden},
      {"wrong token", postOf("/AAECAwQFBgcJ", good), 403, forbidden},
      {"short token", postOf("/AAEC", good), 403, forbidden},
      {"token as query", postOf("/?token=" + kToken, good), 403, forbidden},
      {"password key", postOf("/" + kToken, R"({"profileName":"Ana","password":"x"})"), 400, bad},
      {"secret key", postOf("/" + kToken, R"({"profileName":"Ana","secret":"x"})"), 400, bad},
      {"not an object", postOf("/" + kToken, "[1,2]"), 400, bad},
      {"blank name", postOf("/" + kToken, R"({"profileName":"  "})"), 400, bad},
      {"no name", postOf("/" + kToken, R"({"avatarIndex":1})"), 400, bad},
      {"not JSON", postOf("/" + kToken, "{"), 400, ""},
      {"not UTF-8", postOf("/" + kToken, "{\"profileName\":\"\xff\xfe\"}"), 400, ""},
      {"oversized", head("POST", "/" + kToken, 16 * 1024 + 1), 413, ""},
      {"chunked", "POST /" + kToken + " HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 400, ""},
      {"two lengths",
       "POST /" + kToken + " HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: " + length + "\r\n\r\n" + good,
       400, ""},
      {"same length twice",
       "POST /" + kToken + " HTTP/1.1\r\nContent-Length: " + length + "\r\ncontent-length: " + length +
           "\r\n\r\n" + good,
       200, ok},
      // The whole block in one write, terminator included.
      {"20 KB header line",
       "POST /" + kToken + " HTTP/1.1\r\nX-Pad: " + QByteArray(20 * 1024, 'a') +
           "\r\nContent-Length: " + length + "\r\n\r\n" + good,
       431, ""},
      {"header block just over 8 KiB",
       "POST /" + kToken + " HTTP/1.1\r\nX-Pad: " + QByteArray(8 * 1024 - 20, 'a') + "\r\n\r\n", 431, ""},
  };
  // Each case gets a fresh host with draws reset, so the token is kToken again and no case can
  // spend it for the next.
  for (const Case& c : cases) {
    host = makeHost();
    draws = 0;
    ASSERT_TRUE(start()) << c.name;
    QSignalSpy paired(host.get(), &LanPairingHost::paired);
    const auto client = exchange(c.request);
    EXPECT_EQ(client->status(), c.status) << c.name;
    EXPECT_EQ(client->body(), c.body) << c.name;
    // paired fires only for an accepted payload.
    EXPECT_EQ(paired.size(), c.status == 200 ? 1 : 0) << c.name;
  }
}

TEST_F(LanPairingHostTest, RefusedPayloadKeepsTokenForCorrectedPostThenAcceptsNoMore) {
  ASSERT_TRUE(start());
  QSignalSpy paired(host.get(), &LanPairingHost::paired);
  // A refused payload leaves the token valid.
  EXPECT_EQ(post("/" + kToken, R"({"profileName":" "})")->status(), 400);
  // The name is trimmed and a fractional avatarIndex is truncated, 3.9 to 3.
  EXPECT_EQ(post("/" + kToken, R"({"profileName":"  Ana  ","avatarIndex":3.9})")->status(), 200);
  ASSERT_EQ(paired.size(), 1);
  const auto payload = paired.at(0).at(0).value<PairingPayload>();
  EXPECT_EQ(payload.profileName, QStringLiteral("Ana"));
  EXPECT_EQ(payload.avatarIndex, 3);

  // One payload only: the server no longer listens.
  EXPECT_FALSE(host->listening());
  QTcpSocket late;
  late.connectToHost(QHostAddress::LocalHost, port);
  EXPECT_FALSE(late.waitForConnected(2000));
}

TEST_F(LanPairingHostTest, TokenExpiresAfterThreeHundredSeconds) {
  ASSERT_TRUE(start());
  // Exactly 300 s on, the token still passes, as the payload error 400 rather than 403 shows; one
  // second later it is refused.
  now = now.addSecs(300);
  const auto atExpiry = post("/" + kToken, R"({"profileName":" "})");
  EXPECT_EQ(atExpiry->status(), 400) << "still valid at exactly 300 s";
  now = now.addSecs(1);
  const auto late = post("/" + kToken, R"({"profileName":"Ana"})");
  EXPECT_EQ(late->status(), 403);
  EXPECT_EQ(late->body(), R"({"error":"invalid_or_expired"})");
}

TEST_F(LanPairingHostTest, OfTwoOverlappingPostsTheFirstToFinishWins) {
  ASSERT_TRUE(start());
  QSignalSpy paired(host.get(), &LanPairingHost::paired);
  const QByteArray slow = R"({"profileName":"Slow"})";
  const QByteArray fast = R"({"profileName":"Fast"})";
  RawClient a(port);
  RawClient b(port);
  ASSERT_TRUE(a.connected() && b.connected());
  // Both past the token check, both still reading their bodies.
  a.send(head("POST", "/" + kToken, slow.size()) + slow.left(5));
  b.send(head("POST", "/" + kToken, fast.size()) + fast.left(5));
  // Waits until the host holds both bodies open, so both have passed the token check before either
  // finishes.
  KELV_WAIT_EQ(host->bodiesBeingRead(), 2);
  b.send(fast.mid(5));
  KELV_WAIT_TRUE(b.closed());
  a.send(slow.mid(5));
  KELV_WAIT_TRUE(a.closed());
  EXPECT_EQ(b.status(), 200);
  // b finished first and spent the token, so a is refused even though it passed the token check
  // earlier.
  EXPECT_EQ(a.status(), 403);
  EXPECT_EQ(a.body(), R"({"error":"invalid_or_expired"})");
  ASSERT_EQ(paired.size(), 1);
  EXPECT_EQ(paired.at(0).at(0).value<PairingPayload>().profileName, QStringLiteral("Fast"));
}

TEST_F(LanPairingHostTest, SlowBodyIsCutOffAtTheReadLimit) {
  readTimeoutMs = 100;
  host = makeHost();
  ASSERT_TRUE(start());
  RawClient slow(port);
  ASSERT_TRUE(slow.connected());
  // Announces 40 bytes, sends 9, then stops, so the 100 ms read limit ends it with 408.
  slow.send(head("POST", "/" + kToken, 40) + "{\"profile");
  KELV_WAIT_TRUE(slow.closed());
  EXPECT_EQ(slow.status(), 408);
  // The token survives a dropped request.
  EXPECT_EQ(post("/" + kToken, R"({"profileName":"Ana"})")->status(), 200);
}

TEST_F(LanPairingHostTest, AtTheCapAQuietConnectionPastItsGraceMakesRoomButAPostInProgressNever) {
  maxConnections = 2;
  host = makeHost();
  ASSERT_TRUE(start());
  const QByteArray body = R"({"profileName":"Ana"})";
  // GIVEN one post past its headers and one connection that sent nothing
  RawClient posting(port);
  ASSERT_TRUE(posting.connected());
  // Sending part of the body first makes this connection a post in progress before the idle one
  // arrives.
  posting.send(head("POST", "/" + kToken, body.size()) + body.left(3));
  KELV_WAIT_EQ(host->connectionCount(), 1);
  RawClient idle(port);
  ASSERT_TRUE(idle.connected());
  KELV_WAIT_EQ(host->connectionCount(), 2);
  // WHEN a third arrives while the quiet one is in its grace, it waits
  RawClient third(port);
  ASSERT_TRUE(third.connected());
  // With the cap of 2 reached and the idle connection still in its grace, the idle one is not
  // dropped yet.
  test::drainEvents();
  EXPECT_FALSE(idle.closed());
  // AND once the grace has passed, the quiet one gives its place
  now = now.addMSecs(quietGraceMs);
  KELV_WAIT_TRUE(idle.closed());
  EXPECT_TRUE(idle.received().isEmpty());
  KELV_WAIT_EQ(host->connectionCount(), 2);
  // AND with only posts in progress left, a newcomer waits however long it takes
  third.send(head("POST", "/" + kToken, body.size()) + body.left(3));
  RawClient fourth(port);
  ASSERT_TRUE(fourth.connected());
  // A minute on the clock frees no place held by a post in progress, so fourth keeps waiting.
  now = now.addSecs(60);
  test::drainEvents();
  EXPECT_FALSE(posting.closed());
  EXPECT_FALSE(third.closed());
  EXPECT_EQ(finish(posting, body.mid(3)), 200);
}

TEST_F(LanPairingHostTest, AHeaderBlockArrivingInPiecesIsRefusedPastTheLimit) {
  ASSERT_TRUE(start());
  RawClient client(port);
  ASSERT_TRUE(client.connected());
  client.send("POST /" + kToken + " HTTP/1.1\r\n");
  // Each padding line is 1009 bytes after a 29-byte request line, so ten lines would reach 10,119
  // bytes; the loop stops as soon as the host closes.
  for (int i = 0; i < 10 && !client.closed(); ++i) {
    client.send("X-Pad: " + QByteArray(1000, 'a') + "\r\n");
    if (QTest::qWaitFor([&] { return client.closed(); }, 20)) break;
  }
  KELV_WAIT_TRUE(client.closed());
  EXPECT_EQ(client.status(), 431);
}

// Clients that take connections from loopback addresses 127.0.0.2 and up,
// send `says` (perhaps nothing) and no more, and, when `reconnect`, connect
// again the moment one is dropped (up to a bound, so the flood ends).
class Flood {
 public:
  // Opens perAddress connections from each of addresses loopback sources, counted upward, one
  // source per address index.
  Flood(quint16 port, int addresses, int perAddress, QByteArray says, bool reconnect)
      : port_(port), says_(std::move(says)), reconnect_(reconnect) {
    for (int a = 0; a < addresses; ++a) {
      for (int k = 0; k < perAddress; ++k) open(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + a)));
    }
  }
  // Stops reconnecting and cuts every socket's signals before owner_ deletes the sockets, so a
  // disconnected signal raised during teardown can neither reach this half-destroyed object nor
  // open new sockets.
  ~Flood() {
    reconnect_ = false;
    for (QTcpSocket* socket : owner_.findChildren<QTcpSocket*>()) socket->disconnect();
  }
  Flood(const Flood&) = delete;
  Flood& operator=(const Flood&) = delete;

  [[nodiscard]] int connected() const { return connected_; }

 private:
  // The 20,000 bound ends an otherwise endless reconnect loop. Binding to from gives each socket
  // its chosen source address, so the host sees it as coming from that address.
  void open(const QHostAddress& from) {
    if (++opened_ > 20'000) return;
    auto* socket = new QTcpSocket(&owner_);
    socket->bind(from);
    QObject::connect(socket, &QTcpSocket::connected, socket, [this, socket] {
      ++connected_;
      if (!says_.isEmpty()) socket->write(says_);
    });
    // The socket is deleted later because it is still emitting. With reconnect, a replacement
    // opens from the same source.
    QObject::connect(socket, &QTcpSocket::disconnected, &owner_, [this, socket, from] {
      socket->deleteLater();
      if (reconnect_) open(from);
    });
    socket->connectToHost(QHostAddress::LocalHost, port_);
  }

  quint16 port_;
  QByteArray says_;
  bool reconnect_;
  QObject owner_;
  int opened_ = 0;
  int connected_ = 0;
};

// The phone's request gets through however the other clients behave, and
// whatever the host takes: the connections that say nothing hold no place
// past their grace.
TEST_F(LanPairingHostTest, APhoneIsAnsweredUnderAFloodOfQuietConnections) {
  // The environment's default caps, with header and read timeouts of two minutes, so only the
  // quiet grace can free places for the phone.
  maxConnections = PairingHostEnvironment{}.maxConnections;
  maxPerAddress = PairingHostEnvironment{}.maxConnectionsPerAddress;
  headerTimeoutMs = 120'000;
  readTimeoutMs = 120'000;
  struct Case {
    const char* name;
    int addresses;
    int perAddress;
    QByteArray says;
    bool reconnect;
  };
  const Case cases[] = {{"eight idle from one address", 1, 8, {}, false},
                        {"fifty from fifty, one byte each", 50, 1, "P", false},
                        {"two each from eight, back at once", 8, 2, {}, true},
                        {"two each from fifty, back at once", 50, 2, {}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host = makeHost();
    draws = 0;
    ASSERT_TRUE(start());
    Flood flood(port, c.addresses, c.perAddress, c.says, c.reconnect);
    // All flood connections must be up before the phone connects, so the phone arrives into the
    // whole flood.
    KELV_WAIT_TRUE(flood.connected() >= c.addresses * c.perAddress);

    // The phone connects into the flood, and sends its request at once.
    RawClient phone(port, QHostAddress(QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(phone.connected());
    phone.send(postOf("/" + kToken, R"({"profileName":"Ana"})"));
    // Time passes for the host in steps of a grace; every step lets the quiet ones go.
    for (int step = 0; step < 10 && !phone.closed(); ++step) {
      // Each step gives the phone up to a second of real time; the result is ignored because the
      // loop checks closure itself.
      static_cast<void>(test::waitFor([&] { return phone.closed(); }, 1000));
      now = now.addMSecs(quietGraceMs);
    }
    KELV_WAIT_TRUE(phone.closed());
    EXPECT_EQ(phone.status(), 200);
  }
}

TEST_F(LanPairingHostTest, RequestLineAndHeadersHaveTheirOwnShortDeadline) {
  headerTimeoutMs = 1000;
  host = makeHost();
  ASSERT_TRUE(start());
  // GIVEN a post whose headers are complete and whose body is still coming
  const QByteArray body = R"({"profileName":"Ana"})";
  RawClient slowBody(port);
  ASSERT_TRUE(slowBody.connected());
  // Past its headers, this post is held to the 10 s read limit rather than the header deadline.
  slowBody.send(head("POST", "/" + kToken, body.size()) + body.left(3));
  test::drainEvents();
  // WHEN a later client sends one byte and no more
  RawClient trickle(port);
  ASSERT_TRUE(trickle.connected());
  // One byte starts a request line that never completes.
  trickle.send("P");
  // THEN it is cut off at the header deadline, far inside the request's ten seconds
  KELV_WAIT_TRUE(trickle.closed());
  EXPECT_EQ(trickle.status(), 408);
  // AND the earlier post, past its headers, outlived that deadline and completes
  EXPECT_EQ(finish(slowBody, body.mid(3)), 200);
}

TEST_F(LanPairingHostTest, StopDropsOpenConnectionsAndClosesTheServer) {
  ASSERT_TRUE(start());
  RawClient open(port);
  ASSERT_TRUE(open.connected());
  open.send(head("POST", "/" + kToken, 20) + "{");
  KELV_WAIT_EQ(host->bodiesBeingRead(), 1);
  // stop() with a body half read: the client is closed with no reply at all, and the port stops
  // accepting connections.
  host->stop();
  KELV_WAIT_TRUE(open.closed());
  EXPECT_TRUE(open.received().isEmpty());
  QTcpSocket late;
  late.connectToHost(QHostAddress::LocalHost, port);
  EXPECT_FALSE(late.waitForConnected(2000));
}

}  // namespace
}  // namespace kelv
