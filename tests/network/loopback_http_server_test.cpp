/*
 * Drives LoopbackHttpServer with a real QNetworkAccessManager, one blocking request at a time
 * through QCoro::waitFor. The first test checks a scripted sequence of responses, the 404 for an
 * unrouted path, and the hit count and request log. The second checks that a body cut short by the
 * server reaches the client as a closed-connection error.
 */
#include "support/loopback_http_server.h"

#include <gtest/gtest.h>

#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace kelv::test {
namespace {

struct Answer {
  int status = 0;
  QByteArray body;
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// Owns the reply once it has finished, so it is deleted when the coroutine ends; status is 0 when
// the reply carries no HTTP status attribute.
QCoro::Task<Answer> fetch(QNetworkAccessManager& manager, QUrl url) {
  std::unique_ptr<QNetworkReply> reply(co_await manager.get(QNetworkRequest(url)));
  co_return Answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                   reply->error()};
}

TEST(LoopbackHttpServer, AnswersScriptedSequenceAndCountsHits) {
  LoopbackHttpServer server;
  server.routeSequence("/list", {LoopbackResponse::withStatus(503), LoopbackResponse::ok("second")});
  QNetworkAccessManager manager;

  const Answer first = QCoro::waitFor(fetch(manager, server.url(QStringLiteral("/list?a=1"))));
  const Answer second = QCoro::waitFor(fetch(manager, server.url(QStringLiteral("/list"))));
  // The two scripted answers are used up by now, yet this third request still gets the last one.
  const Answer third = QCoro::waitFor(fetch(manager, server.url(QStringLiteral("/list"))));
  const Answer missing = QCoro::waitFor(fetch(manager, server.url(QStringLiteral("/other"))));

  EXPECT_EQ(first.status, 503);
  EXPECT_EQ(second.body, "second");
  EXPECT_EQ(third.body, "second");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(server.hits("/list"), 3);
  EXPECT_EQ(server.requests().front().query, "a=1");
}

TEST(LoopbackHttpServer, BrokenBodyIsAnErrorForTheClient) {
  LoopbackHttpServer server;
  LoopbackResponse broken = LoopbackResponse::ok(QByteArray(1000, 'x'));
  broken.dropAfter = 10;
  server.route("/broken", broken);
  QNetworkAccessManager manager;

  const Answer answer = QCoro::waitFor(fetch(manager, server.url(QStringLiteral("/broken"))));

  EXPECT_EQ(answer.error, QNetworkReply::RemoteHostClosedError);
  EXPECT_EQ(server.hits("/broken"), 1);
}

}  // namespace
}  // namespace kelv::test
