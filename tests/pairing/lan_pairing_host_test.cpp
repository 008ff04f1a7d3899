#include "features/pairing/data/lan_pairing_host.h"

#include "support/raw_http_client.h"
#include "support/wait.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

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

  std::unique_ptr<LanPairingHost> makeHost() {
    PairingHostEnvironment env;
    env.lanAddresses = [] { return QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)}; };
    env.now = [this] { return now; };
    env.randomBytes = [this](QByteArray& bytes) {
      for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i + draws * 16);
      ++draws;
    };
    env.readTimeout = std::chrono::milliseconds(readTimeoutMs);
    env.maxConnections = maxConnections;
    return std::make_unique<LanPairingHost>(std::move(env));
  }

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
    EXPECT_TRUE(QTest::qWaitFor([&] { return client->closed(); }, 5000)) << request.toStdString();
    return client;
  }
  std::unique_ptr<RawClient> post(const QByteArray& target, const QByteArray& body) {
    return exchange(head("POST", target, body.size()) + body);
  }

  QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
  int draws = 0;
  int readTimeoutMs = 10'000;
  int maxConnections = 8;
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
  const auto again = start();
  ASSERT_TRUE(again);
  EXPECT_NE(port, oldPort);
  EXPECT_NE(again->qrData.section('/', -1), QString(kToken));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{12}$"))
                  .match(again->qrData.section('/', -1))
                  .hasMatch());
  QTcpSocket old;
  old.connectToHost(QHostAddress::LocalHost, oldPort);
  EXPECT_FALSE(old.waitForConnected(2000));
}

TEST_F(LanPairingHostTest, NoLanAddressGivesNothing) {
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
  struct Case {
    const char* name;
    QByteArray request;
    int status;
    QByteArray body;
  };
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
  };
  for (const Case& c : cases) {
    host = makeHost();
    draws = 0;
    ASSERT_TRUE(start()) << c.name;
    QSignalSpy paired(host.get(), &LanPairingHost::paired);
    const auto client = exchange(c.request);
    EXPECT_EQ(client->status(), c.status) << c.name;
    EXPECT_EQ(client->body(), c.body) << c.name;
    EXPECT_EQ(paired.size(), c.status == 200 ? 1 : 0) << c.name;
  }
}

TEST_F(LanPairingHostTest, RefusedPayloadKeepsTokenForCorrectedPostThenAcceptsNoMore) {
  ASSERT_TRUE(start());
  QSignalSpy paired(host.get(), &LanPairingHost::paired);
  EXPECT_EQ(post("/" + kToken, R"({"profileName":" "})")->status(), 400);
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
  QTest::qWait(50);
  b.send(fast.mid(5));
  KELV_WAIT_TRUE(b.closed());
  a.send(slow.mid(5));
  KELV_WAIT_TRUE(a.closed());
  EXPECT_EQ(b.status(), 200);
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
  slow.send(head("POST", "/" + kToken, 40) + "{\"profile");
  KELV_WAIT_TRUE(slow.closed());
  EXPECT_EQ(slow.status(), 408);
  // The token survives a dropped request.
  EXPECT_EQ(post("/" + kToken, R"({"profileName":"Ana"})")->status(), 200);
}

TEST_F(LanPairingHostTest, ConnectionsBeyondTheCapAreDropped) {
  maxConnections = 2;
  host = makeHost();
  ASSERT_TRUE(start());
  RawClient first(port);
  RawClient second(port);
  ASSERT_TRUE(first.connected() && second.connected());
  RawClient third(port);
  static_cast<void>(third.connected());  // accepted by the system, then dropped
  KELV_WAIT_TRUE(third.closed());
  EXPECT_TRUE(third.received().isEmpty());
  EXPECT_FALSE(first.closed());
  // A finished request frees its place.
  first.send(head("GET", "/", 0));
  KELV_WAIT_TRUE(first.closed());
  EXPECT_EQ(post("/" + kToken, R"({"profileName":"Ana"})")->status(), 200);
}

TEST_F(LanPairingHostTest, StopDropsOpenConnectionsAndClosesTheServer) {
  ASSERT_TRUE(start());
  RawClient open(port);
  ASSERT_TRUE(open.connected());
  open.send(head("POST", "/" + kToken, 20) + "{");
  QTest::qWait(20);
  host->stop();
  KELV_WAIT_TRUE(open.closed());
  EXPECT_TRUE(open.received().isEmpty());
  QTcpSocket late;
  late.connectToHost(QHostAddress::LocalHost, port);
  EXPECT_FALSE(late.waitForConnected(2000));
}

}  // namespace
}  // namespace kelv
