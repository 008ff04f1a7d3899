/*
 * Tests ConnectionTestService, first through normalizeUrl and portOf on typed addresses, then
 * through testUrl and testPanel run against a loopback HTTP server or a fake panel server. Each
 * run returns a report of ordered steps: parsed address, DNS, TCP, HTTP, then a playlist or
 * account check. Each step carries an ok flag and a detail variant whose type depends on the stage
 * and its outcome. In the cases shown, a failure at TCP or HTTP ends the report there, so the step
 * count tells where a run stopped.
 */
#include "data/services/connection_test_service.h"
#include "core/network/http_client_factory.h"
#include "features/playlists/presentation/connection_step_text.h"
#include "l10n/l10n.h"
#include "support/coro_test.h"
#include "support/fake_panel_server.h"
#include "support/loopback_http_server.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace kelv {
namespace {

using test::LoopbackResponse;

// A null url marks input that must yield nothing. A missing scheme becomes http, scheme and host
// are trimmed and lowercased, and portOf falls back to 80, or 443 for https, when no port was
// typed; rtsp also gets 80.
TEST(ConnectionTestUrlTest, NormalisesTypedAddresses) {
  struct Case {
    const char* input;
    const char* url;  // nullptr: none
    int port;
    bool explicitPort;
  };
  const Case cases[] = {
      {"  ", nullptr, 0, false},
      {"http://", nullptr, 0, false},
      {"192.0.2.10:8080/list.m3u", "http://192.0.2.10:8080/list.m3u", 8080, true},
      {"localhost/get.php?type=m3u", "http://localhost/get.php?type=m3u", 80, false},
      {"https://192.0.2.10/list.m3u", "https://192.0.2.10/list.m3u", 443, false},
      {"http://192.0.2.10:8080/list", "http://192.0.2.10:8080/list", 8080, true},
      {"rtsp://192.0.2.10/stream", "rtsp://192.0.2.10/stream", 80, false},
      {" HTTPS://Example.TEST/x ", "https://example.test/x", 443, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const auto url = ConnectionTestService::normalizeUrl(QString::fromUtf8(c.input));
    if (!c.url) {
      EXPECT_FALSE(url.has_value());
      continue;
    }
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->toString(), QString::fromUtf8(c.url));
    EXPECT_EQ(ConnectionTestService::portOf(*url), c.port);
    // QUrl::port() is -1 when no port was written, which tells a typed port from portOf's default.
    EXPECT_EQ(url->port() != -1, c.explicitPort);
  }
}

class ConnectionTestServiceTest : public ::testing::Test {
 protected:
  // runTask drives testUrl's coroutine to completion and returns its report.
  ConnectionTestReport run(const QString& input) { return test::runTask(service.testUrl(input)); }
  // Assumes a report with at least one step; each test asserts a step count before calling it.
  static const ConnectionTestStep& last(const ConnectionTestReport& r) { return r.steps.back(); }

  test::LoopbackHttpServer server;
  ConnectionTestService service{HttpClientFactory::create()};
};

TEST_F(ConnectionTestServiceTest, AnM3uAnswerPassesAllFiveSteps) {
  server.route("/list.m3u",
               LoopbackResponse::ok("#EXTM3U\n#EXTINF:-1,A\nhttp://h/1\n#EXTINF:-1,B\nhttp://h/2\n",
                                    "audio/x-mpegurl"));
  const auto report = run(QStringLiteral("127.0.0.1:%1/list.m3u").arg(server.port()));

  // Steps 0 to 4 are, in order, the parsed address, DNS, TCP, HTTP and the playlist check.
  ASSERT_EQ(report.steps.size(), 5u);
  for (const auto& s : report.steps) EXPECT_TRUE(s.ok) << connectionTestStageLabel(s.stage).toStdString();
  const auto& parsed = std::get<ParsedUrlDetail>(report.steps[0].detail);
  EXPECT_EQ(parsed.scheme, QStringLiteral("http"));
  EXPECT_TRUE(parsed.explicitPort);
  EXPECT_EQ(std::get<DnsResolvedDetail>(report.steps[1].detail).address, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(std::get<TcpReachableDetail>(report.steps[2].detail).port, server.port());
  const auto& http = std::get<HttpResponseDetail>(report.steps[3].detail);
  EXPECT_EQ(http.statusCode, 200);
  EXPECT_EQ(http.contentType, QStringLiteral("audio/x-mpegurl"));
  // The small body is read whole, so the bytes read match the declared Content-Length.
  EXPECT_EQ(http.bytesRead, http.declaredLength);
  // Each EXTINF entry counts once: A and B give 2.
  EXPECT_EQ(std::get<PlaylistDetectedDetail>(report.steps[4].detail).entries, 2);
  EXPECT_GT(report.elapsed.count(), 0);
}

TEST_F(ConnectionTestServiceTest, JudgesTheAnswer) {
  auto noType = LoopbackResponse::ok("#EXTINF:-1,Only\nhttp://h/1\n");
  // With no headers the content type shows as "unset" (checked below), and without #EXTM3U the
  // EXTINF line alone must make the body a playlist.
  noType.headers.clear();
  auto partial = LoopbackResponse::ok("#EXTM3U\n");
  partial.status = 206;
  struct Case {
    const char* name;
    LoopbackResponse response;
    std::size_t steps;
    bool ok;
  };
  // A 404 ends at the HTTP step (4 steps), while 206 still counts as a success. HTML reaches the
  // playlist step and fails it.
  const Case cases[] = {
      {"404", LoopbackResponse::withStatus(404, "missing"), 4, false},
      {"206", partial, 5, true},
      {"header-less EXTINF", noType, 5, true},
      {"html",
       LoopbackResponse::ok("<!DOCTYPE html><html><head><title>Panel login page</title></head></html>\n<p>"),
       5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.route("/x", c.response);
    const auto report = run(server.url(QStringLiteral("/x")).toString());
    ASSERT_EQ(report.steps.size(), c.steps);
    EXPECT_EQ(last(report).ok, c.ok);
  }
  // /x still serves the HTML case. Its first line is cut to 40 characters plus an ellipsis, 41 in
  // all.
  const auto html = run(server.url(QStringLiteral("/x")).toString());
  EXPECT_EQ(std::get<NotPlaylistDetail>(last(html).detail).firstLine,
            QStringLiteral("<!DOCTYPE html><html><head><title>Panel \u2026"));
  server.route("/x", noType);
  EXPECT_EQ(std::get<HttpResponseDetail>(run(server.url(QStringLiteral("/x")).toString()).steps[3].detail)
                .contentType,
            QStringLiteral("unset"));
}

// A panel answers its root with 404; its API address with the typed
// credentials says whether the account works.
TEST_F(ConnectionTestServiceTest, APanelAccountIsAskedAtItsApiAddress) {
  // The fake panel accepts only username someone with password hunter22, until an answer is
  // replaced.
  test::FakePanelServer panel("someone", "hunter22");
  const QString base = panel.baseUrl();
  struct Case {
    const char* name;
    QString server;
    const char* password;
    std::optional<QByteArray> answer;  // replaces the account answer
    bool ok;
    ConnectionTestDetail last;
  };
  const Case cases[] = {
      {"working account", base, "hunter22", std::nullopt, true, PanelAccountDetail{QStringLiteral("Active")}},
      {"pasted API link", base + QStringLiteral("/player_api.php?username=x&password=y"), "hunter22",
       std::nullopt, true, PanelAccountDetail{QStringLiteral("Active")}},
      {"wrong password", base + QStringLiteral("/"), "nope", std::nullopt, false, PanelRefusedDetail{}},
      {"expired account", base, "hunter22", QByteArray(R"({"user_info":{"auth":1,"status":"Expired"}})"),
       false, PanelAccountDetail{QStringLiteral("Expired")}},
      {"not a panel", base, "hunter22", QByteArray("<html>Welcome someone, hunter22</html>"), false,
       NotPanelDetail{QStringLiteral("<html>Welcome ***, ***</html>")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A replaced account answer no longer checks the credentials: those cases come last.
    if (c.answer) {
      // Replaces the account answer, with a JSON type when the body starts with '{' and HTML
      // otherwise.
      panel.answer(
          "", LoopbackResponse::ok(*c.answer, c.answer->startsWith('{') ? "application/json" : "text/html"));
    }
    ConnectionTestService panelTest{HttpClientFactory::create()};
    const auto report = test::runTask(
        panelTest.testPanel(c.server, QStringLiteral("someone"), QString::fromUtf8(c.password)));

    // Even a wrong password gives five steps, because the API address answers 200 and only the
    // account stage fails.
    ASSERT_EQ(report.steps.size(), 5u);
    EXPECT_EQ(report.steps[3].stage, ConnectionTestStage::http);
    EXPECT_TRUE(report.steps[3].ok) << "the API address answers 200";
    EXPECT_EQ(last(report).stage, ConnectionTestStage::account);
    EXPECT_EQ(connectionTestStageLabel(last(report).stage), QStringLiteral("API"));
    EXPECT_EQ(last(report).ok, c.ok);
    EXPECT_EQ(describeConnectionStep(L10n::current(), last(report).detail, false),
              describeConnectionStep(L10n::current(), c.last, false));
    // The pasted link carries username=x, yet the first query pair is the typed username, so typed
    // credentials replace those in the link.
    EXPECT_EQ(panel.lastQuery().value(0), (QPair<QByteArray, QByteArray>("username", "someone")));
    // Neither credential shows in any step the dialog would describe.
    for (const auto& s : report.steps) {
      // The "not a panel" body quotes both credentials, and its detail must show *** in their
      // place.
      const QString text = describeConnectionStep(L10n::current(), s.detail, false);
      EXPECT_FALSE(text.contains(QStringLiteral("hunter22")) || text.contains(QStringLiteral("someone")))
          << text.toStdString();
    }
  }
}

TEST_F(ConnectionTestServiceTest, APanelWhoseApiAddressFailsSaysSoWithoutTheCredentials) {
  // Only the API path is routed, and it answers 404.
  server.route("/player_api.php", LoopbackResponse::withStatus(404, "missing"));
  const auto report = test::runTask(service.testPanel(server.url(QStringLiteral("/")).toString(),
                                                      QStringLiteral("u"), QStringLiteral("pw")));
  // The run ends at the HTTP step, so the account stage never runs.
  ASSERT_EQ(report.steps.size(), 4u);
  EXPECT_FALSE(last(report).ok);
  EXPECT_EQ(std::get<HttpResponseDetail>(last(report).detail).statusCode, 404);
}

TEST_F(ConnectionTestServiceTest, ClosedPortEndsAtTcp) {
  // refusedPort is a port nothing listens on, so the connection is refused and the run stops after
  // three steps.
  const auto report =
      run(QStringLiteral("http://127.0.0.1:%1/").arg(test::LoopbackHttpServer::refusedPort()));
  ASSERT_EQ(report.steps.size(), 3u);
  const auto& tcp = std::get<TcpUnreachableDetail>(last(report).detail);
  EXPECT_EQ(tcp.addressCount, 1);
  EXPECT_EQ(tcp.errorType, QStringLiteral("ConnectionRefusedError"));
}

TEST_F(ConnectionTestServiceTest, ALiveStreamIsReadOnlyUpToTheHead) {
  // Sends 64 KB and then keeps the connection open without end, like a live stream.
  auto live = LoopbackResponse::ok(QByteArray(1 << 20, 'x'), "video/mp2t");
  // The server sends 64 KiB of the 1 MiB body, then holds the connection open.
  live.stallAfter = 64 * 1024;
  server.route("/live.ts", live);
  QElapsedTimer watch;
  watch.start();

  const auto report = run(server.url(QStringLiteral("/live.ts")).toString());

  // Finishing in under 5 s shows the service stops at the head instead of waiting for the stalled
  // rest.
  EXPECT_LT(watch.elapsed(), 5000);
  ASSERT_EQ(report.steps.size(), 5u);
  EXPECT_LE(std::get<HttpResponseDetail>(report.steps[3].detail).bytesRead, 64 * 1024);
  // A line of x's longer than the cut: 40 characters plus the ellipsis gives 41.
  EXPECT_EQ(std::get<NotPlaylistDetail>(last(report).detail).firstLine.size(), 41);
}

TEST_F(ConnectionTestServiceTest, CancellingEndsAWaitingRun) {
  auto silent = LoopbackResponse::ok("");
  // The server accepts the connection but never answers.
  silent.stall = true;
  server.route("/silent", silent);
  // cancel fires 100 ms in, on the event loop that runTask keeps turning.
  QTimer::singleShot(100, &service, &ConnectionTestService::cancel);
  QElapsedTimer watch;
  watch.start();

  const auto report = run(server.url(QStringLiteral("/silent")).toString());

  EXPECT_LT(watch.elapsed(), 5000);
  // TCP succeeded, so the cancellation lands in the HTTP step, whose detail kind is "cancelled".
  ASSERT_EQ(report.steps.size(), 4u);
  EXPECT_EQ(std::get<HttpFailedDetail>(last(report).detail).kind, QStringLiteral("cancelled"));
}

}  // namespace
}  // namespace kelv
