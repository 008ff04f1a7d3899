#include "features/announcements/data/http_announcement_source.h"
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

TEST_F(HttpAnnouncementSourceTest, AnUnreachableServerIsNone) {
  const auto base = QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::refusedPort());
  HttpAnnouncementSource source(base.toStdString(), kToken);
  EXPECT_EQ(test::runTask(source.fetch("d", "en", "standard")), std::nullopt);
}

}  // namespace
}  // namespace kelv
