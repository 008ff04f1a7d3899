#include "features/announcements/data/http_announcement_source.h"
#include "core/logging/app_logger.h"
#include "support/coro_test.h"
#include "support/loopback_http_server.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

namespace kelv {
namespace {

using test::LoopbackHttpServer;
using test::LoopbackResponse;

constexpr char kToken[] = "0123456789abcdef0123456789abcdef";

class HttpAnnouncementSourceTest : public ::testing::Test {
 protected:
  std::optional<std::vector<Announcement>> fetch(std::string deviceId = "dev1") {
    HttpAnnouncementSource source(server.url(QStringLiteral("/panel/")).toString().toStdString(), kToken);
    return test::runTask(source.fetch(std::move(deviceId), "de", "standard"));
  }

  LoopbackHttpServer server;
};

TEST_F(HttpAnnouncementSourceTest, SendsTheRouteQueryAndHeaders) {
  server.route("/panel/index.php",
               LoopbackResponse::ok(R"({"items":[{"id":1,"title":"A","createdAt":"2024-05-01T10:00:00Z"},)"
                                    R"({"id":2,"title":"B","createdAt":"2024-05-01T10:00:00Z"}]})",
                                    "application/json"));
  const auto list = fetch();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].id, 2);

  const auto& request = server.requests().at(0);
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.header("x-app-key"), kToken);
  EXPECT_EQ(request.header("accept"), "application/json");
  const auto items = QUrlQuery(QString::fromLatin1(request.query)).queryItems(QUrl::FullyDecoded);
  const QList<QPair<QString, QString>> expected{
      {"r", "api/v1/announcements"}, {"tier", "standard"}, {"lang", "de"}, {"deviceId", "dev1"}};
  EXPECT_EQ(items, expected);
}

TEST_F(HttpAnnouncementSourceTest, AnEmptyDeviceIdIsLeftOut) {
  server.route("/panel/index.php", LoopbackResponse::ok("[]"));
  const auto list = fetch("");
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->empty());
  EXPECT_FALSE(QUrlQuery(QString::fromLatin1(server.requests().at(0).query)).hasQueryItem("deviceId"));
}

TEST_F(HttpAnnouncementSourceTest, EveryFailureIsNone) {
  const LoopbackResponse failures[] = {
      LoopbackResponse::withStatus(204),
      LoopbackResponse::withStatus(500, "oops"),
      LoopbackResponse::withStatus(404, "[]"),
      LoopbackResponse::ok("{not json"),
      LoopbackResponse::ok(""),
      LoopbackResponse::ok("[{\"id\":1,\"title\":\"\xff\xfe\",\"createdAt\":\"2024-05-01T10:00:00Z\"}]"),
  };
  for (const auto& failure : failures) {
    server.route("/panel/index.php", failure);
    EXPECT_EQ(fetch(), std::nullopt) << failure.status << " " << failure.body.toStdString();
  }
}

// A feed that fails is said in the log, once for each way it fails, with
// its address and without credentials.
TEST_F(HttpAnnouncementSourceTest, EachKindOfFailureIsLoggedOnceWithTheAddressSanitized) {
  AppLogger::instance().clear();
  const QString base = QStringLiteral("http://admin:hunter2@127.0.0.1:%1/panel/").arg(server.port());
  HttpAnnouncementSource source(base.toStdString(), kToken);
  const auto fetchTwice = [&source] {
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(test::runTask(source.fetch("dev1", "de", "standard")), std::nullopt);
  };
  struct Case {
    LoopbackResponse answer;
    const char* kind;
  };
  const Case cases[] = {
      {LoopbackResponse::withStatus(500, "oops"), "HTTP 500"},
      {LoopbackResponse::withStatus(404, "[]"), "HTTP 404"},
      {LoopbackResponse::ok("<html><body>Maintenance</body></html>", "text/html"), "not JSON (text/html)"},
      {LoopbackResponse::ok("{\"items\": [", "application/json"), "not JSON (application/json)"},
  };
  for (const Case& c : cases) {
    server.route("/panel/index.php", c.answer);
    fetchTwice();
  }
  std::vector<QString> lines;
  for (const LogEntry& entry : AppLogger::instance().entries()) {
    if (entry.tag == QStringLiteral("announcements")) lines.push_back(entry.message);
  }
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].startsWith(QStringLiteral("announcements unavailable: ") +
                                    QString::fromLatin1(cases[i].kind) + QStringLiteral("; http://***:***@")))
        << lines[i].toStdString();
    EXPECT_FALSE(lines[i].contains(QStringLiteral("hunter2")));
  }

  // Once the feed answers again, a later failure is said again.
  server.route("/panel/index.php", LoopbackResponse::ok("[]", "application/json"));
  EXPECT_TRUE(test::runTask(source.fetch("dev1", "de", "standard")));
  server.route("/panel/index.php", LoopbackResponse::withStatus(500, "oops"));
  fetchTwice();
  EXPECT_EQ(AppLogger::instance().entries().back().message.left(36),
            QStringLiteral("announcements unavailable: HTTP 500;"));
}

TEST_F(HttpAnnouncementSourceTest, AnUnreachableServerIsNone) {
  const auto base = QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::refusedPort());
  HttpAnnouncementSource source(base.toStdString(), kToken);
  EXPECT_EQ(test::runTask(source.fetch("d", "en", "standard")), std::nullopt);
}

}  // namespace
}  // namespace kelv
