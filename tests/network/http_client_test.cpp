#include "core/network/http_client.h"
#include "core/async/detach.h"
#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "core/network/error_mapping.h"
#include "core/network/http_client_factory.h"
#include "core/network/http_connection.h"
#include "support/coro_test.h"
#include "support/gzip_bytes.h"
#include "support/loopback_http_server.h"
#include "support/loopback_socks5_proxy.h"
#include "support/wait.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QFile>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace kelv {
namespace {

using namespace std::chrono_literals;
using test::LoopbackHttpServer;
using test::LoopbackResponse;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override { AppLogger::instance().clear(); }

  // Retry waits are recorded, not slept.
  HttpClient makeClient(std::chrono::milliseconds receiveTimeout = 2000ms,
                        std::chrono::milliseconds connectTimeout = 2000ms) {
    return HttpClient(HttpClientConfig{connectTimeout, receiveTimeout,
                                       [this](std::chrono::milliseconds delay, HttpCancelToken*) {
                                         waits.push_back(delay);
                                         return []() -> QCoro::Task<void> { co_return; }();
                                       }});
  }

  template <class T>
  static HttpError failureOf(QCoro::Task<T> task) {
    try {
      test::runTask(std::move(task));
    } catch (const HttpError& error) {
      return error;
    }
    ADD_FAILURE() << "the request did not fail";
    return HttpError(HttpError::Type::unknown);
  }

  static std::vector<QString> warnings() {
    std::vector<QString> lines;
    for (const LogEntry& entry : AppLogger::instance().recentErrors()) lines.push_back(entry.message);
    return lines;
  }

  std::vector<std::chrono::milliseconds> waits;
  LoopbackHttpServer server;
};

// Playlist text of at least `bytes` bytes.
QByteArray playlistText(qsizetype bytes) {
  QByteArray text = "#EXTM3U\n";
  for (int i = 0; text.size() < bytes; ++i)
    text += "#EXTINF:-1,Channel " + QByteArray::number(i) + "\nhttp://h/" + QByteArray::number(i) + ".ts\n";
  return text;
}

// `body` in these content codings, in the order they were applied.
LoopbackResponse encoded(const std::string& body, std::vector<QByteArray> codings) {
  LoopbackResponse response = LoopbackResponse::ok(QByteArray::fromStdString(body));
  for (QByteArray& coding : codings)
    response.headers.append(qMakePair(QByteArray("Content-Encoding"), std::move(coding)));
  return response;
}

TEST_F(HttpClientTest, RefusedGetIsSentFourTimesWithDoublingWaitsAndWarnsOnceWithTheHostOnly) {
  HttpClient client = makeClient();
  const QUrl url(QStringLiteral("http://user:secret@127.0.0.1:%1/get.php?username=u&password=p")
                     .arg(LoopbackHttpServer::refusedPort()));

  const HttpError error = failureOf(client.get(url));

  EXPECT_EQ(error.type(), HttpError::Type::connectionError);
  EXPECT_THAT(waits, ElementsAre(700ms, 1400ms, 2800ms));
  EXPECT_THAT(warnings(),
              ElementsAre(QStringLiteral("request failed: 127.0.0.1 (connectionError, SocketException)")));
  const auto mapped = HttpClientFactory::mapError(std::make_exception_ptr(error));
  const AppFailure& failure = ErrorMapping::failureOf(mapped);
  EXPECT_EQ(failure.kind(), FailureKind::network);
}

TEST_F(HttpClientTest, SlowServerTimesOutAsReceiveTimeoutNotAsCancel) {
  LoopbackResponse slow = LoopbackResponse::ok("late");
  slow.delay = 2000ms;
  server.route("/slow", slow);
  HttpClient client = makeClient(100ms);

  const HttpError error = failureOf(client.get(server.url(QStringLiteral("/slow"))));

  EXPECT_EQ(error.type(), HttpError::Type::receiveTimeout);
  EXPECT_EQ(server.hits("/slow"), 4);
  EXPECT_EQ(waits.size(), 3u);
  const auto mapped = HttpClientFactory::mapError(std::make_exception_ptr(error));
  const AppFailure& failure = ErrorMapping::failureOf(mapped);
  EXPECT_EQ(failure.kind(), FailureKind::timeout);
}

TEST_F(HttpClientTest, ServerThatNeverAcceptsTimesOutOnTheConnectLimit) {
  // A listener whose accept queue is full: new connections never complete.
  QTcpServer full;
  full.setListenBacklogSize(0);
  ASSERT_TRUE(full.listen(QHostAddress::LocalHost, 0));
  full.pauseAccepting();
  std::vector<std::unique_ptr<QTcpSocket>> fillers;
  for (int i = 0; i < 4; ++i) {
    fillers.push_back(std::make_unique<QTcpSocket>());
    fillers.back()->connectToHost(QHostAddress::LocalHost, full.serverPort());
  }
  // Once one is in the queue, the queue is full.
  KELV_WAIT_TRUE(std::any_of(fillers.begin(), fillers.end(),
                             [](const auto& s) { return s->state() == QAbstractSocket::ConnectedState; }));
  HttpClient client = makeClient(5000ms, 150ms);

  const HttpError error =
      failureOf(client.get(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(full.serverPort()))));

  EXPECT_EQ(error.type(), HttpError::Type::connectionTimeout);
  EXPECT_EQ(waits.size(), 3u);
}

TEST_F(HttpClientTest, PostThatTimesOutIsNotRetried) {
  LoopbackResponse stall;
  stall.stall = true;
  server.route("/sync", stall);
  HttpClient client = makeClient(100ms);

  const HttpError error = failureOf(client.post(server.url(QStringLiteral("/sync")), "{}"));

  EXPECT_EQ(error.type(), HttpError::Type::receiveTimeout);
  EXPECT_EQ(server.hits("/sync"), 1);
  EXPECT_TRUE(waits.empty());
  EXPECT_EQ(warnings().size(), 1u);
}

TEST_F(HttpClientTest, StatusesBelow500AreResponses) {
  for (const int status : {200, 202, 400, 401, 403, 404, 407, 410, 418, 499}) {
    server.route("/s", LoopbackResponse::withStatus(status, "body " + QByteArray::number(status)));
    HttpClient client = makeClient();

    const HttpResponse response = test::runTask(client.get(server.url(QStringLiteral("/s"))));

    EXPECT_EQ(response.status, status);
    EXPECT_EQ(response.body, "body " + QByteArray::number(status));
  }
  EXPECT_TRUE(warnings().empty());
  EXPECT_TRUE(waits.empty());
}

TEST_F(HttpClientTest, ServerErrorIsABadResponseThatIsNotRetried) {
  server.route("/list", LoopbackResponse::withStatus(503, "busy"));
  HttpClient client = makeClient();

  const HttpError error = failureOf(client.get(server.url(QStringLiteral("/list?password=p"))));

  EXPECT_EQ(error.type(), HttpError::Type::badResponse);
  EXPECT_EQ(error.status(), 503);
  EXPECT_EQ(server.hits("/list"), 1);
  EXPECT_THAT(warnings(), ElementsAre(QStringLiteral("request failed: 127.0.0.1 (badResponse, HTTP 503)")));
  const auto mapped = HttpClientFactory::mapError(std::make_exception_ptr(error));
  const AppFailure& failure = ErrorMapping::failureOf(mapped);
  EXPECT_EQ(failure.detail(), QStringLiteral("HTTP 503"));
}

TEST_F(HttpClientTest, GetThatSucceedsOnTheSecondSendingLooksLikeASuccess) {
  LoopbackResponse broken = LoopbackResponse::ok(QByteArray(4000, 'x'));
  broken.dropAfter = 100;
  server.routeSequence("/epg", {broken, LoopbackResponse::ok("<tv/>", "application/xml")});
  HttpClient client = makeClient();

  const HttpResponse response = test::runTask(client.get(server.url(QStringLiteral("/epg"))));

  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "<tv/>");
  EXPECT_EQ(response.header("CONTENT-TYPE"), QByteArray("application/xml"));
  EXPECT_EQ(server.hits("/epg"), 2);
  EXPECT_THAT(waits, ElementsAre(700ms));
  EXPECT_TRUE(warnings().empty());
}

TEST_F(HttpClientTest, DownloadWritesOnlyASuccessfulBodyToTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("playlist.m3u"));
  server.route("/list.m3u", LoopbackResponse::ok("#EXTM3U\n#EXTINF:-1,One\nhttp://a/1\n"));
  server.route("/gone.m3u", LoopbackResponse::withStatus(404, "no such list"));
  HttpClient client = makeClient();
  HttpOptions options;
  options.headers.emplace_back("User-Agent", "KelvTest/1");

  const HttpResponse ok =
      test::runTask(client.download(server.url(QStringLiteral("/list.m3u")), path, options));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "#EXTM3U\n#EXTINF:-1,One\nhttp://a/1\n");
  EXPECT_EQ(ok.bodyBytes, file.size());
  EXPECT_TRUE(ok.body.isEmpty());
  EXPECT_EQ(server.requests().back().header("user-agent"), "KelvTest/1");

  const QString missingPath = dir.filePath(QStringLiteral("missing.m3u"));
  const HttpResponse missing =
      test::runTask(client.download(server.url(QStringLiteral("/gone.m3u")), missingPath));
  EXPECT_EQ(missing.status, 404);
  EXPECT_FALSE(QFile::exists(missingPath));
}

TEST_F(HttpClientTest, DownloadIntoAnUnwritablePlaceIsAStorageFailure) {
  server.route("/list.m3u", LoopbackResponse::ok("#EXTM3U\n"));
  HttpClient client = makeClient();

  EXPECT_THROW(test::runTask(client.download(server.url(QStringLiteral("/list.m3u")),
                                             QStringLiteral("/nonexistent-dir/x/playlist.m3u"))),
               StorageFailure);
}

TEST_F(HttpClientTest, StreamedBodyBreakingOffAfterTheHeadIsNotSentAgain) {
  LoopbackResponse broken = LoopbackResponse::ok(QByteArray(4000, 'x'));
  broken.dropAfter = 100;
  server.route("/big", broken);
  HttpClient client = makeClient();
  qint64 received = 0;
  int heads = 0;
  HttpBodySink sink{[&heads](const HttpResponse&) { return ++heads > 0; },
                    [&received](QByteArrayView chunk) {
                      received += chunk.size();
                      return true;
                    }};

  const HttpError error = failureOf(client.getStream(server.url(QStringLiteral("/big")), sink));

  EXPECT_EQ(error.type(), HttpError::Type::connectionError);
  EXPECT_EQ(heads, 1);
  EXPECT_EQ(received, 100);
  EXPECT_EQ(server.hits("/big"), 1);
}

TEST_F(HttpClientTest, SinkCanStopReadingEarly) {
  LoopbackResponse endless = LoopbackResponse::ok(QByteArray(64, 'x'));
  endless.stallAfter = 64;
  endless.headers.emplace_back("Content-Length", "100000");
  server.route("/head", endless);
  HttpClient client = makeClient(5000ms);
  QByteArray head;
  HttpBodySink sink{{}, [&head](QByteArrayView chunk) {
                      head += chunk;
                      return head.size() < 64;
                    }};

  const HttpResponse response = test::runTask(client.getStream(server.url(QStringLiteral("/head")), sink));

  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(head.size(), 64);
}

TEST_F(HttpClientTest, RedirectsAreFollowedAndCounted) {
  LoopbackResponse moved = LoopbackResponse::withStatus(302);
  moved.headers.emplace_back("Location", server.url(QStringLiteral("/final")).toEncoded());
  server.route("/start", moved);
  server.route("/final", LoopbackResponse::ok("here"));
  HttpClient client = makeClient();

  const HttpResponse response = test::runTask(client.get(server.url(QStringLiteral("/start"))));

  EXPECT_EQ(response.body, "here");
  EXPECT_EQ(response.redirects, 1);
  EXPECT_EQ(response.url.path(), QStringLiteral("/final"));
}

TEST_F(HttpClientTest, UnsafeRequestsAreRefusedBeforeSending) {
  HttpClient client = makeClient();
  HttpOptions injected;
  injected.headers.emplace_back("User-Agent", "a\r\nX-Evil: 1");

  EXPECT_EQ(failureOf(client.get(server.url(QStringLiteral("/x")), injected)).type(),
            HttpError::Type::unknown);
  EXPECT_EQ(failureOf(client.get(QUrl(QStringLiteral("file:///etc/hostname")))).type(),
            HttpError::Type::unknown);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(waits.empty());
}

TEST_F(HttpClientTest, OversizedBufferedBodyFailsWithoutRetry) {
  server.route("/huge", LoopbackResponse::ok(QByteArray(10'000, 'x')));
  HttpClient client = makeClient();
  HttpOptions options;
  options.maxBodyBytes = 1000;

  const HttpError error = failureOf(client.get(server.url(QStringLiteral("/huge")), options));

  EXPECT_EQ(error.type(), HttpError::Type::unknown);
  EXPECT_THAT(error.message().value_or(QString()).toStdString(), HasSubstr("larger than 1000 bytes"));
  EXPECT_EQ(server.hits("/huge"), 1);
}

TEST_F(HttpClientTest, DeclaredLengthOverTheBoundFailsBeforeTheBody) {
  LoopbackResponse announced = LoopbackResponse::ok("x");
  announced.headers.append(qMakePair(QByteArray("Content-Length"), QByteArray("10000000000")));
  announced.stallAfter = 0;  // only the head says how big it is
  server.route("/announced", announced);
  HttpClient client = makeClient();
  HttpOptions buffered;
  buffered.maxBodyBytes = 1000;
  HttpOptions streamed;
  streamed.maxStreamBytes = 1000;

  const QUrl url = server.url(QStringLiteral("/announced"));
  for (const HttpError& error :
       {failureOf(client.get(url, buffered)), failureOf(client.getStream(url, HttpBodySink{}, streamed))}) {
    EXPECT_THAT(error.message().value_or(QString()).toStdString(), HasSubstr("larger than 1000 bytes"));
  }
  EXPECT_TRUE(waits.empty());
}

TEST_F(HttpClientTest, DeadlineEndsABodyThatTricklesWithoutEnd) {
  LoopbackResponse slow = LoopbackResponse::ok(QByteArray(50'000, 'x'));
  slow.trickle = LoopbackResponse::Trickle{50, 20ms};
  server.route("/slow", slow);
  HttpClient client = makeClient();
  HttpOptions options;
  options.deadline = 300ms;

  const HttpError error = failureOf(client.get(server.url(QStringLiteral("/slow")), options));

  EXPECT_EQ(error.type(), HttpError::Type::receiveTimeout);
  EXPECT_THAT(error.message().value_or(QString()).toStdString(), HasSubstr("overall limit of 300 ms"));
  EXPECT_EQ(server.hits("/slow"), 1);
}

TEST_F(HttpClientTest, BodyThatFallsSilentIsNotSentAgain) {
  LoopbackResponse halting = LoopbackResponse::ok(QByteArray(10'000, 'x'));
  halting.stallAfter = 100;
  server.route("/halting", halting);
  HttpClient client = makeClient(200ms);

  const HttpError error = failureOf(client.get(server.url(QStringLiteral("/halting"))));

  EXPECT_EQ(error.type(), HttpError::Type::receiveTimeout);
  EXPECT_EQ(server.hits("/halting"), 1);
}

TEST_F(HttpClientTest, RedirectLoopIsAServerErrorThatSaysSoNotRetried) {
  LoopbackResponse loop = LoopbackResponse::withStatus(302);
  loop.headers.append(qMakePair(QByteArray("Location"), QByteArray("/loop")));
  server.route("/loop", loop);
  HttpClient client = makeClient();

  const HttpError error = failureOf(client.get(server.url(QStringLiteral("/loop"))));

  EXPECT_TRUE(waits.empty());
  const auto mapped = ErrorMapping::mapError(std::make_exception_ptr(error));
  EXPECT_EQ(ErrorMapping::failureOf(mapped).kind(), FailureKind::serverError);
  EXPECT_THAT(ErrorMapping::failureOf(mapped).detail().value_or(QString()).toStdString(),
              HasSubstr("redirect not followed"));
}

// A bomb ends at the bound however many layers wrap it, and so does a layer
// inside the body that inflates without end to nothing (empty gzip members).
TEST_F(HttpClientTest, InflatedBytesCountAgainstTheBoundAndEndTheBodyAtOnce) {
  // 64 MiB of zeros in about 64 KiB.
  const std::string zeros = test::gzipBytes(std::string(std::size_t(64) << 20, '\0'));
  std::string emptyMembers;
  for (int i = 0; i < 100'000; ++i) emptyMembers += test::gzipBytes("");
  const std::pair<const char*, LoopbackResponse> bombs[] = {
      {"one layer", encoded(zeros, {"gzip"})},
      {"two layers", encoded(test::gzipBytes(zeros), {"gzip", "gzip"})},
      {"a layer inside that inflates to nothing", encoded(test::gzipBytes(emptyMembers), {"gzip, gzip"})},
  };
  HttpClient client = makeClient();
  HttpOptions buffered;
  buffered.maxBodyBytes = 1 << 20;
  buffered.deadline = 60s;
  HttpOptions streamed = buffered;
  streamed.maxStreamBytes = 1 << 20;
  for (const auto& [name, bomb] : bombs) {
    SCOPED_TRACE(name);
    server.route("/bomb", bomb);
    qint64 received = 0;
    HttpBodySink sink;
    sink.onChunk = [&received](QByteArrayView chunk) {
      received += chunk.size();
      return true;
    };

    const QUrl url = server.url(QStringLiteral("/bomb"));
    for (const HttpError& error :
         {failureOf(client.get(url, buffered)), failureOf(client.getStream(url, sink, streamed))}) {
      EXPECT_THAT(error.message().value_or(QString()).toStdString(), HasSubstr("larger than 1048576 bytes"));
    }
    EXPECT_LE(received, 1 << 20);
  }
  EXPECT_TRUE(waits.empty());
}

// Every Content-Encoding line counts, in the order the codings were applied:
// a body is handed over decoded whole, or refused before any of it is.
TEST_F(HttpClientTest, ContentCodingsAreAllUndoneInOrderOrTheBodyIsRefused) {
  using test::deflateBytes;
  using test::gzipBytes;
  std::string text = "#EXTM3U\n";
  for (int i = 0; i < 2000; ++i) text += "#EXTINF:-1,Channel " + std::to_string(i) + "\nhttp://h/1.ts\n";
  struct Case {
    const char* name;
    std::vector<QByteArray> lines;  // of Content-Encoding
    std::string body;
    QString error = {};  // none: the text arrives
    bool headHandedOver = true;
  };
  const Case cases[] = {
      {"gzip", {"gzip"}, gzipBytes(text)},
      {"gzip on two lines", {"gzip", "gzip"}, gzipBytes(gzipBytes(text))},
      {"gzip twice on one line", {"gzip, gzip"}, gzipBytes(gzipBytes(text))},
      {"deflate as a zlib stream", {"deflate"}, deflateBytes(text)},
      {"deflate as raw data", {"Deflate"}, deflateBytes(text, false)},
      {"deflate, identity, then gzip", {"deflate, identity", "x-gzip"}, gzipBytes(deflateBytes(text))},
      {"brotli", {"br"}, text, "unsupported content encoding: br", false},
      {"gzip, then brotli", {"gzip", "br"}, gzipBytes(text), "unsupported content encoding: br", false},
      {"five layers",
       {"gzip, gzip, gzip", "gzip, gzip"},
       gzipBytes(gzipBytes(gzipBytes(gzipBytes(gzipBytes(text))))),
       "too many content encodings",
       false},
      {"said twice, compressed once",
       {"gzip", "gzip"},
       gzipBytes(text),
       "damaged gzip data: incorrect header check"},
  };
  HttpClient client = makeClient();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackResponse response = LoopbackResponse::ok(QByteArray::fromStdString(c.body));
    response.chunked = true;
    for (const QByteArray& line : c.lines)
      response.headers.append(qMakePair(QByteArray("Content-Encoding"), line));
    server.route("/list", response);
    const QUrl url = server.url(QStringLiteral("/list"));
    int heads = 0;
    QByteArray streamed;
    HttpBodySink sink{[&heads](const HttpResponse&) { return ++heads > 0; },
                      [&streamed](QByteArrayView chunk) {
                        streamed += chunk;
                        return true;
                      }};

    if (c.error.isEmpty()) {
      EXPECT_TRUE(test::runTask(client.get(url)).body == QByteArray::fromStdString(text));
      EXPECT_EQ(test::runTask(client.getStream(url, sink)).bodyBytes, qint64(text.size()));
      EXPECT_TRUE(streamed == QByteArray::fromStdString(text));
      continue;
    }
    for (const HttpError& error : {failureOf(client.get(url)), failureOf(client.getStream(url, sink))}) {
      EXPECT_EQ(error.type(), HttpError::Type::unknown);
      EXPECT_EQ(error.message(), c.error);
    }
    EXPECT_EQ(heads, c.headHandedOver ? 1 : 0);
    EXPECT_TRUE(streamed.isEmpty());
  }
  EXPECT_TRUE(waits.empty());
}

// A body kept in memory arrives whole however it is framed: gathered in
// blocks, joined a slice at a time, read over many turns of the event loop.
TEST_F(HttpClientTest, ALargeBodyKeptInMemoryArrivesWholeHoweverItIsFramed) {
  QByteArray text;
  for (int i = 0; text.size() < (12 << 20); ++i)
    text += "#EXTINF:-1,Channel " + QByteArray::number(i) + "\nhttp://h/" + QByteArray::number(i) + ".ts\n";
  const auto framed = [&text](bool gzip, bool chunked, bool unframed) {
    LoopbackResponse response = gzip ? LoopbackResponse::gzipEncoded(text) : LoopbackResponse::ok(text);
    response.chunked = chunked;
    response.unframed = unframed;
    return response;
  };
  const std::pair<const char*, LoopbackResponse> cases[] = {
      {"with a length", framed(false, false, false)},        {"chunked", framed(false, true, false)},
      {"without a length", framed(false, false, true)},      {"gzip, chunked", framed(true, true, false)},
      {"gzip, without a length", framed(true, false, true)},
  };
  HttpClient client = makeClient();
  for (const auto& [name, response] : cases) {
    SCOPED_TRACE(name);
    server.route("/big", response);

    const HttpResponse received = test::runTask(client.get(server.url(QStringLiteral("/big"))));

    EXPECT_EQ(received.bodyBytes, text.size());
    EXPECT_TRUE(received.body == text) << received.body.size() << " bytes of " << text.size();
  }
}

// A reader slower than a turn of the event loop (a sink that takes longer
// than a turn's budget over each piece) gets one piece a turn, however the
// body is framed or coded: the window's timers run between any two pieces.
TEST_F(HttpClientTest, AReaderSlowerThanATurnGetsOnePieceATurn) {
  const QByteArray text = playlistText(1 << 20);
  const std::string zeros(std::size_t(4) << 20, '\0');
  LoopbackResponse unframed = LoopbackResponse::ok(text);
  unframed.unframed = true;
  LoopbackResponse twice = encoded(test::gzipBytes(test::gzipBytes(zeros)), {"gzip, gzip"});
  twice.chunked = true;
  const std::pair<const char*, LoopbackResponse> cases[] = {
      {"with a length", LoopbackResponse::ok(text)},
      {"without a length", unframed},
      {"gzip", LoopbackResponse::gzipEncoded(text)},
      {"gzip twice, in chunks", twice},
  };
  HttpClient client = makeClient();
  QTimer ticks;
  ticks.setTimerType(Qt::PreciseTimer);
  ticks.setInterval(1ms);
  int tick = 0;
  QObject::connect(&ticks, &QTimer::timeout, [&tick] { ++tick; });
  ticks.start();
  for (const auto& [name, response] : cases) {
    SCOPED_TRACE(name);
    server.route("/list", response);
    qint64 received = 0;
    int pieces = 0;
    int piecesInTheSameTurn = 0;
    int tickOfLastPiece = -1;
    HttpBodySink sink;
    sink.onChunk = [&](QByteArrayView chunk) {
      if (tick == tickOfLastPiece) ++piecesInTheSameTurn;
      ++pieces;
      received += chunk.size();
      const QDeadlineTimer busy(HttpConnection::kTurnBudget + 1ms, Qt::PreciseTimer);
      while (!busy.hasExpired()) {
      }
      tickOfLastPiece = tick;
      return true;
    };

    const HttpResponse done = test::runTask(client.getStream(server.url(QStringLiteral("/list")), sink));

    EXPECT_EQ(done.bodyBytes, received);
    EXPECT_EQ(received,
              std::string_view(name).starts_with("gzip twice") ? qint64(zeros.size()) : text.size());
    EXPECT_GT(pieces, 2);
    EXPECT_EQ(piecesInTheSameTurn, 0) << "of " << pieces << " pieces";
  }
}

// A length the answer declares is a claim until the body arrives: the
// buffer for it does not take the whole of it at once.
TEST_F(HttpClientTest, ADeclaredLengthIsNotReservedBeforeTheBodyArrives) {
  LoopbackResponse claim = LoopbackResponse::ok("#EXTM3U\n#E");
  claim.headers.append(qMakePair(QByteArray("Content-Length"), QByteArray::number(qint64(128) << 20)));
  claim.stallAfter = 10;
  server.route("/list", claim);
  HttpClient client = makeClient(300ms);
  const auto allocated = [] {
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
  };
  const qint64 before = allocated();
  qint64 peak = before;
  QTimer sample;
  sample.setInterval(1ms);
  QObject::connect(&sample, &QTimer::timeout, [&] { peak = std::max(peak, allocated()); });
  sample.start();

  const HttpError error = failureOf(client.get(server.url(QStringLiteral("/list"))));

  EXPECT_EQ(error.type(), HttpError::Type::receiveTimeout);
  EXPECT_LT(peak - before, qint64(16) << 20) << "bytes taken for a body of 10";
}

// Through a SOCKS5 proxy Qt's socket has a descriptor of its own numbering,
// and how the connection ended cannot be told: a body that runs to the
// close is taken whole, as the connection said, and the log says so once.
TEST_F(HttpClientTest, AnEndThatCannotBeToldIsTakenAsOrderlyAndSaidOnce) {
  const QByteArray text = playlistText(40'000);
  LoopbackResponse unframed = LoopbackResponse::ok(text);
  unframed.unframed = true;
  server.route("/list", unframed);
  server.route("/framed", LoopbackResponse::ok(text));
  test::LoopbackSocks5Proxy proxy;
  const QNetworkProxy previous = QNetworkProxy::applicationProxy();
  QNetworkProxy::setApplicationProxy(
      QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), proxy.port()));
  HttpClient client = makeClient();
  const QString at = QStringLiteral("http://playlists.invalid:%1").arg(server.port());

  const HttpResponse toTheClose = test::runTask(client.get(QUrl(at + QStringLiteral("/list"))));
  const HttpResponse framed = test::runTask(client.get(QUrl(at + QStringLiteral("/framed"))));
  QNetworkProxy::setApplicationProxy(previous);

  EXPECT_TRUE(toTheClose.body == text);
  EXPECT_TRUE(framed.body == text);
  EXPECT_EQ(proxy.tunnels(), 2);
  std::vector<std::string> said;
  for (const QString& line : warnings()) said.push_back(line.toStdString());
  EXPECT_THAT(said, ElementsAre(HasSubstr("could not tell how the connection to playlists.invalid ended")));
}

// Over TLS only the closure alert tells a body that runs to the close from
// one whose TCP connection was ended early; a body framed by its length or
// its chunks needs no alert.
TEST_F(HttpClientTest, OverTlsABodyThatRunsToTheCloseNeedsTheClosureAlert) {
  const test::LoopbackTls tls = test::LoopbackTls::fixture();
  const test::TrustLoopbackCertificate trust(tls);
  LoopbackHttpServer secure(tls);
  const QByteArray text = playlistText(40'000);
  const auto answer = [&text](bool unframed, bool chunked, bool alert, bool half) {
    LoopbackResponse response = LoopbackResponse::ok(text);
    response.unframed = unframed;
    response.chunked = chunked;
    response.noClosureAlert = !alert;
    if (half) response.dropAfter = text.size() / 2;
    return response;
  };
  struct Case {
    const char* name;
    LoopbackResponse response;
    bool whole;
  };
  const Case cases[] = {
      {"to the close, with the alert", answer(true, false, true, false), true},
      {"to the close, without the alert", answer(true, false, false, false), false},
      {"half, then the close without the alert", answer(true, false, false, true), false},
      {"with a length, without the alert", answer(false, false, false, false), true},
      {"in chunks, without the alert", answer(false, true, false, false), true},
  };
  HttpClient client = makeClient();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    secure.route("/list", c.response);
    const QUrl url = secure.url(QStringLiteral("/list"));
    if (c.whole) {
      EXPECT_TRUE(test::runTask(client.get(url)).body == text);
      continue;
    }
    const HttpError error = failureOf(client.get(url));
    EXPECT_EQ(error.type(), HttpError::Type::connectionError);
    EXPECT_EQ(error.message(), QStringLiteral("connection closed before the end"));
  }
}

// Every byte came and then the FIN, and only then a reset: the body ended
// in order wherever the reset lands (before the client read any of it,
// while it reads, or once it has seen the end).
TEST_F(HttpClientTest, AResetAfterTheFinLeavesABodyThatRanToTheCloseWhole) {
  const QByteArray text = playlistText(40'000);
  LoopbackResponse atOnce = LoopbackResponse::ok(text);
  atOnce.unframed = true;
  atOnce.resetAfterFin = 0ms;
  server.route("/at-once", atOnce);
  HttpClient client = makeClient();

  EXPECT_TRUE(test::runTask(client.get(server.url(QStringLiteral("/at-once")))).body == text);

  for (const std::chrono::milliseconds after : {0ms, 20ms, 200ms}) {
    SCOPED_TRACE(after.count());
    LoopbackResponse later = atOnce;
    later.resetAfterFin = after;
    server.route("/later", later);
    const int resetsBefore = server.resetsAfterFin();
    QByteArray received;
    HttpBodySink sink;
    // The first piece is held until the reset has gone out.
    sink.onChunk = [&](QByteArrayView chunk) {
      if (received.isEmpty()) {
        EXPECT_TRUE(test::waitFor([&] { return server.resetsAfterFin() > resetsBefore; }));
      }
      received += chunk;
      return true;
    };

    const HttpResponse response = test::runTask(client.getStream(server.url(QStringLiteral("/later")), sink));

    EXPECT_EQ(response.bodyBytes, text.size());
    EXPECT_TRUE(received == text) << received.size() << " bytes of " << text.size();
  }
  EXPECT_TRUE(waits.empty());
}

// However a body was sent, one cut short is a network failure that says so,
// never a shorter body; a sink never gets more than what came the first time.
TEST_F(HttpClientTest, ABodyCutShortFailsAsClosedBeforeTheEnd) {
  QByteArray text;
  for (int i = 0; i < 2000; ++i) text += "#EXTINF:-1,Channel " + QByteArray::number(i) + "\nhttp://h/1.ts\n";
  for (const test::BodyCut& c : test::kBodyCuts) {
    SCOPED_TRACE(c.name);
    server.route("/list", c.of(text));
    HttpClient client = makeClient();
    const QUrl url = server.url(QStringLiteral("/list"));
    for (int run = 0; run < 5; ++run) {
      QByteArray streamed;
      HttpBodySink sink;
      sink.onChunk = [&streamed](QByteArrayView chunk) {
        streamed += chunk;
        return true;
      };
      for (const HttpError& error : {failureOf(client.get(url)), failureOf(client.getStream(url, sink))}) {
        EXPECT_EQ(error.type(), HttpError::Type::connectionError);
        // A reset may take the head with it; a close never does.
        if (!c.reset) {
          EXPECT_EQ(error.message(), QStringLiteral("connection closed before the end"));
        }
      }
      EXPECT_LT(streamed.size(), text.size());
      EXPECT_TRUE(text.startsWith(streamed));
    }
  }
}

// The answer's framing is read by the client itself: a body runs to its
// length, its last chunk or the close, whatever else the answer holds, and
// the answer says whether only the close ended it. An answer without a body
// has nothing to decode, whatever coding it names; the status of a failure
// comes first, and its page in a coding the client cannot undo is left unread.
TEST_F(HttpClientTest, AnswersAreReadByTheirFramingAndMalformedOnesFailWithoutRetry) {
  struct Case {
    const char* name;
    QByteArray method;
    QByteArray raw;
    QByteArray body;
    QString error = {};
    int status = 200;
    bool endedByTheClose = false;
  };
  const Case cases[] = {
      {"no length: up to the close",
       "GET",
       "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n#EXTM3U\nend",
       "#EXTM3U\nend",
       {},
       200,
       true},
      {"no length, gzip: up to the stream's end", "GET",
       "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + QByteArray::fromStdString(test::gzipBytes("ok")),
       "ok"},
      {"chunks with extensions and trailers", "GET",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: "
       "chunked\r\n\r\n7;x=1\r\n#EXTM3U\r\nA\r\n\n#EXTINF:0\r\n0\r\nX-Sum: 2\r\n\r\n",
       "#EXTM3U\n#EXTINF:0"},
      {"an interim answer first", "GET",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", "ok"},
      {"HEAD: a length and no body", "HEAD", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", ""},
      {"HEAD in a coding it cannot undo", "HEAD",
       "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nContent-Encoding: br\r\n\r\n", ""},
      {"204 in a coding it cannot undo",
       "GET",
       "HTTP/1.1 204 No Content\r\nContent-Encoding: br\r\n\r\n",
       "",
       {},
       204},
      {"304 in a coding it cannot undo",
       "GET",
       "HTTP/1.1 304 Not Modified\r\nContent-Encoding: br\r\n\r\n",
       "",
       {},
       304},
      {"404 of length 0 in a coding it cannot undo",
       "GET",
       "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nContent-Encoding: br\r\n\r\n",
       "",
       {},
       404},
      {"404 in a coding it cannot undo",
       "GET",
       "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nContent-Encoding: br\r\n\r\nnot found",
       "",
       {},
       404},
      {"404 without a length in a coding it cannot undo",
       "GET",
       "HTTP/1.1 404 Not Found\r\nContent-Encoding: br, gzip\r\n\r\nnot found",
       "",
       {},
       404},
      {"bad chunk size", "GET",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n", "",
       "malformed answer: bad chunk size"},
      {"head too long", "GET", "HTTP/1.1 200 OK\r\nX-Big: " + QByteArray(70'000, 'x') + "\r\n\r\n", "",
       "malformed answer: head too long"},
  };
  HttpClient client = makeClient();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackResponse raw;
    raw.raw = c.raw;
    server.route("/answer", raw);
    const int hitsBefore = server.hits("/answer");
    const HttpRequest request{c.method, server.url(QStringLiteral("/answer")), {}, {}};
    if (c.error.isEmpty()) {
      const HttpResponse response = test::runTask(client.send(request));
      EXPECT_EQ(response.status, c.status);
      EXPECT_EQ(response.body, c.body);
      EXPECT_EQ(response.endedByTheClose, c.endedByTheClose);
      continue;
    }
    const HttpError error = failureOf(client.send(request));
    EXPECT_EQ(error.message(), c.error);
    EXPECT_EQ(server.hits("/answer") - hitsBefore, 1);
    const auto mapped = ErrorMapping::mapError(std::make_exception_ptr(error));
    EXPECT_EQ(ErrorMapping::failureOf(mapped).kind(), FailureKind::network);
  }
  EXPECT_TRUE(waits.empty());
}

TEST_F(HttpClientTest, RedirectsKeepOrChangeTheMethodAsBrowsersDo) {
  struct Case {
    int status;
    QByteArray method;
    QByteArray body;
  };
  const Case cases[] = {{301, "GET", ""},
                        {302, "GET", ""},
                        {303, "GET", ""},
                        {307, "POST", "payload"},
                        {308, "POST", "payload"}};
  server.route("/to", LoopbackResponse::ok("arrived"));
  HttpClient client = makeClient();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    LoopbackResponse moved = LoopbackResponse::withStatus(c.status, "moved");
    moved.headers.append(qMakePair(QByteArray("Location"), QByteArray("../to")));
    server.route("/from/here", moved);

    const HttpResponse response =
        test::runTask(client.post(server.url(QStringLiteral("/from/here")), "payload"));

    EXPECT_EQ(response.body, "arrived");
    EXPECT_EQ(response.redirects, 1);
    EXPECT_EQ(response.url, server.url(QStringLiteral("/to")));
    EXPECT_EQ(server.requests().back().method, c.method);
    EXPECT_EQ(server.requests().back().body, c.body);
  }
}

// What the network stack used to add is still sent: a browser's user agent,
// the cookies servers set, the credentials of an address when asked for them.
TEST_F(HttpClientTest, CookiesAndCredentialsOfTheAddressAreSentWhereServersExpectThem) {
  LoopbackResponse login = LoopbackResponse::withStatus(302);
  login.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("session=abc; Path=/")));
  login.headers.append(qMakePair(QByteArray("Location"), QByteArray("/home")));
  server.route("/login", login);
  server.route("/home", LoopbackResponse::ok("home"));
  server.routeHandler("/private", [](const test::LoopbackRequest& request) {
    if (request.header("authorization") == "Basic " + QByteArray("user:pa ss").toBase64())
      return LoopbackResponse::ok("secret");
    LoopbackResponse challenge = LoopbackResponse::withStatus(401, "who are you");
    challenge.headers.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"list\"")));
    return challenge;
  });
  HttpClient client = makeClient();

  EXPECT_EQ(test::runTask(client.get(server.url(QStringLiteral("/login")))).body, "home");
  EXPECT_EQ(server.requests().back().header("cookie"), "session=abc");
  const test::LoopbackRequest& first = server.requests().front();
  EXPECT_EQ(first.header("user-agent"), "Mozilla/5.0");
  EXPECT_EQ(first.header("accept-encoding"), "gzip");
  EXPECT_EQ(first.header("connection"), "close");

  QUrl withCredentials = server.url(QStringLiteral("/private"));
  withCredentials.setUserName(QStringLiteral("user"));
  withCredentials.setPassword(QStringLiteral("pa ss"));
  const HttpResponse allowed = test::runTask(client.get(withCredentials));
  EXPECT_EQ(allowed.body, "secret");
  EXPECT_EQ(server.hits("/private"), 2);
  EXPECT_EQ(server.requests().back().header("cookie"), "session=abc");
  EXPECT_EQ(test::runTask(client.get(server.url(QStringLiteral("/private")))).status, 401);
  EXPECT_EQ(server.hits("/private"), 3);
}

// What proves who the caller is (its own Authorization and Cookie headers,
// the credentials of the address) goes to the server it asked; a redirect
// to another server (another port here) carries none of it.
TEST_F(HttpClientTest, ARedirectToAnotherServerCarriesNoneOfTheCallersCredentials) {
  LoopbackHttpServer other;
  other.route("/land", LoopbackResponse::ok("landed"));
  server.route("/land", LoopbackResponse::ok("landed"));
  const auto movedTo = [](const QByteArray& location) {
    LoopbackResponse moved = LoopbackResponse::withStatus(302);
    moved.headers.append(qMakePair(QByteArray("Location"), location));
    return moved;
  };
  const LoopbackResponse away = movedTo(other.url(QStringLiteral("/land")).toEncoded());
  server.route("/here", movedTo("/land"));
  server.route("/away", away);
  server.routeHandler("/private", [away](const test::LoopbackRequest& request) {
    if (request.header("authorization") == "Basic " + QByteArray("user:secret").toBase64()) return away;
    LoopbackResponse challenge = LoopbackResponse::withStatus(401, "who are you");
    challenge.headers.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"list\"")));
    return challenge;
  });
  const auto sent = [](const test::LoopbackRequest& request) {
    QByteArrayList names;
    for (const auto& [name, value] : request.headers) {
      if (name == "authorization" || name == "cookie") names.append(name + ": " + value);
    }
    return names.join(", ").toStdString();
  };
  HttpClient client = makeClient();
  HttpOptions options;
  options.headers = {{"Authorization", "Bearer token"}, {"Cookie", "session=abc"}};

  EXPECT_EQ(test::runTask(client.get(server.url(QStringLiteral("/here")), options)).body, "landed");
  EXPECT_EQ(sent(server.requests().back()), "authorization: Bearer token, cookie: session=abc");

  EXPECT_EQ(test::runTask(client.get(server.url(QStringLiteral("/away")), options)).body, "landed");
  EXPECT_EQ(sent(server.requests().back()), "authorization: Bearer token, cookie: session=abc");
  ASSERT_EQ(other.requests().size(), 1u);
  EXPECT_EQ(sent(other.requests().back()), "");

  QUrl withCredentials = server.url(QStringLiteral("/private"));
  withCredentials.setUserName(QStringLiteral("user"));
  withCredentials.setPassword(QStringLiteral("secret"));
  EXPECT_EQ(test::runTask(client.get(withCredentials)).body, "landed");
  EXPECT_EQ(server.hits("/private"), 2);
  ASSERT_EQ(other.requests().size(), 2u);
  EXPECT_EQ(sent(other.requests().back()), "");
}

TEST_F(HttpClientTest, TheSystemProxyGetsPlainRequestsWhole) {
  // This server stands for the proxy: the address asked for is never resolved.
  const QNetworkProxy previous = QNetworkProxy::applicationProxy();
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                   server.port(), QStringLiteral("me"),
                                                   QStringLiteral("secret")));
  server.route("http://playlists.invalid/list.m3u", LoopbackResponse::ok("#EXTM3U\n"));
  HttpClient client = makeClient();

  const HttpResponse response =
      test::runTask(client.get(QUrl(QStringLiteral("http://playlists.invalid/list.m3u"))));
  QNetworkProxy::setApplicationProxy(previous);

  EXPECT_EQ(response.body, "#EXTM3U\n");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests().front().header("host"), "playlists.invalid");
  EXPECT_EQ(server.requests().front().header("proxy-authorization"),
            "Basic " + QByteArray("me:secret").toBase64());
}

TEST_F(HttpClientTest, AHostNameIsReachedOverTheFamilyThatAnswers) {
  // Only 127.0.0.1 listens; "localhost" may name ::1 first.
  server.route("/list.m3u", LoopbackResponse::ok("#EXTM3U\n"));
  HttpClient client = makeClient();

  const HttpResponse response =
      test::runTask(client.get(QUrl(QStringLiteral("http://localhost:%1/list.m3u").arg(server.port()))));

  EXPECT_EQ(response.body, "#EXTM3U\n");
  EXPECT_EQ(server.requests().front().header("host"), "localhost:" + QByteArray::number(server.port()));
  EXPECT_TRUE(waits.empty());
}

TEST_F(HttpClientTest, TlsChecksTheCertificateCarriesChunkedBodiesAndNeverRedirectsToPlainHttp) {
  const test::LoopbackTls tls = test::LoopbackTls::fixture();
  LoopbackHttpServer secure(tls);
  LoopbackResponse list = LoopbackResponse::ok(QByteArray(20'000, 'x'));
  list.chunked = true;
  secure.route("/list", list);
  LoopbackResponse down = LoopbackResponse::withStatus(302);
  down.headers.append(qMakePair(QByteArray("Location"), server.url(QStringLiteral("/plain")).toEncoded()));
  secure.route("/down", down);
  server.route("/plain", LoopbackResponse::ok("plain"));
  HttpClient client = makeClient();

  const HttpError untrusted = failureOf(client.get(secure.url(QStringLiteral("/list"))));
  EXPECT_EQ(untrusted.type(), HttpError::Type::badCertificate);
  const auto mapped = ErrorMapping::mapError(std::make_exception_ptr(untrusted));
  EXPECT_EQ(ErrorMapping::failureOf(mapped).kind(), FailureKind::network);
  EXPECT_THAT(ErrorMapping::failureOf(mapped).detail().value_or(QString()).toStdString(),
              HasSubstr("SSL handshake failed"));
  EXPECT_EQ(secure.hits("/list"), 0);

  const test::TrustLoopbackCertificate trust(tls);
  EXPECT_EQ(test::runTask(client.get(secure.url(QStringLiteral("/list")))).body, QByteArray(20'000, 'x'));
  const HttpError insecure = failureOf(client.get(secure.url(QStringLiteral("/down"))));
  const auto refused = ErrorMapping::mapError(std::make_exception_ptr(insecure));
  EXPECT_EQ(ErrorMapping::failureOf(refused).kind(), FailureKind::serverError);
  EXPECT_EQ(ErrorMapping::failureOf(refused).detail(),
            QStringLiteral("redirect not followed: Insecure redirect"));
  EXPECT_EQ(server.hits("/plain"), 0);
  EXPECT_TRUE(waits.empty());
}

// Bytes are read into one buffer; a sink that runs the event loop (as a
// dialog would) must not have the next bytes read over the ones it is given.
TEST_F(HttpClientTest, ASinkThatRunsTheEventLoopGetsTheBodyInOrderAndThenItsEnd) {
  QByteArray text;
  for (int i = 0; i < 20'000; ++i)
    text += "#EXTINF:-1,Channel " + QByteArray::number(i) + "\nhttp://h/1.ts\n";
  LoopbackResponse list = LoopbackResponse::ok(text);
  list.chunked = true;
  server.route("/list", list);
  HttpClient client = makeClient();
  QByteArray received;
  HttpBodySink sink;
  sink.onChunk = [&received](QByteArrayView chunk) {
    received += chunk;
    QCoreApplication::processEvents();
    return true;
  };

  const HttpResponse response = test::runTask(client.getStream(server.url(QStringLiteral("/list")), sink));

  EXPECT_EQ(response.status, 200);
  EXPECT_TRUE(received == text) << received.size() << " bytes of " << text.size();
}

// As the network stack did: six connections to one server at once, the
// next waits for a place within its connect limit; other servers are not held.
TEST_F(HttpClientTest, SixConnectionsGoToOneServerAtOnceAndTheNextWaitsItsTurn) {
  LoopbackResponse stall;
  stall.stall = true;
  server.route("/stall", stall);
  server.route("/list.m3u", LoopbackResponse::ok("#EXTM3U\n"));
  LoopbackHttpServer other;
  other.route("/list.m3u", LoopbackResponse::ok("#EXTM3U\n"));
  HttpClient client = makeClient(60s, 300ms);
  std::vector<std::shared_ptr<HttpCancelToken>> tokens;
  int ended = 0;
  for (int i = 0; i < 6; ++i) {
    HttpOptions options;
    options.cancelToken = tokens.emplace_back(std::make_shared<HttpCancelToken>());
    detach(
        [](QCoro::Task<HttpResponse> request, int& ended) -> QCoro::Task<void> {
          try {
            co_await std::move(request);
          } catch (const HttpError&) {
          }
          ++ended;
        }(client.get(server.url(QStringLiteral("/stall")), options), ended),
        QStringLiteral("test"));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.hits("/stall") == 6; }, 10'000));

  EXPECT_EQ(test::runTask(client.get(other.url(QStringLiteral("/list.m3u")))).body, "#EXTM3U\n");
  const HttpError waited = failureOf(client.get(server.url(QStringLiteral("/list.m3u"))));
  EXPECT_EQ(waited.type(), HttpError::Type::connectionTimeout);
  EXPECT_EQ(server.hits("/list.m3u"), 0);

  tokens.front()->cancel();
  EXPECT_EQ(test::runTask(client.get(server.url(QStringLiteral("/list.m3u")))).body, "#EXTM3U\n");
  for (const auto& token : tokens) token->cancel();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 6; }, 10'000));

  // A burst: places come back several at once while others wait.
  LoopbackResponse logo = LoopbackResponse::ok("png");
  logo.delay = 10ms;
  server.route("/logo.png", logo);
  int answered = 0;
  for (int i = 0; i < 30; ++i) {
    detach(
        [](QCoro::Task<HttpResponse> request, int& answered) -> QCoro::Task<void> {
          if ((co_await std::move(request)).body == "png") ++answered;
        }(client.get(server.url(QStringLiteral("/logo.png"))), answered),
        QStringLiteral("test"));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return answered == 30; }, 30'000));
}

TEST_F(HttpClientTest, CancelledRequestMapsToCancelledFailure) {
  LoopbackResponse stall;
  stall.stall = true;
  server.route("/wait", stall);
  HttpClient client = makeClient(5000ms);
  HttpOptions options;
  options.cancelToken = std::make_shared<HttpCancelToken>();
  QTimer::singleShot(50ms, options.cancelToken.get(), &HttpCancelToken::cancel);

  const HttpError error = failureOf(client.get(server.url(QStringLiteral("/wait")), options));

  EXPECT_EQ(error.type(), HttpError::Type::cancel);
  EXPECT_TRUE(waits.empty());
  const auto mapped = HttpClientFactory::mapError(std::make_exception_ptr(error));
  const AppFailure& failure = ErrorMapping::failureOf(mapped);
  EXPECT_EQ(failure.kind(), FailureKind::cancelled);
}

// A task started without waiting may hold the last reference to its client,
// and a sink that fails ends that task inside the reply's own signal.
TEST_F(HttpClientTest, TheLastOwnerMayLetGoOfTheClientInsideAReplySignal) {
  server.route("/guide.xml", LoopbackResponse::ok(QByteArray(256 * 1024, 'x')));
  int ended = 0;
  for (int i = 0; i < 5; ++i) {
    detach(
        [](std::shared_ptr<HttpClient> client, QUrl url, int& ended) -> QCoro::Task<void> {
          HttpBodySink sink{
              {}, [](QByteArrayView) -> bool { throw StorageFailure(QStringLiteral("disk full")); }};
          try {
            co_await client->getStream(std::move(url), std::move(sink));
          } catch (const StorageFailure&) {
            ++ended;
          }
        }(std::make_shared<HttpClient>(), server.url(QStringLiteral("/guide.xml")), ended),
        QStringLiteral("test"));
  }

  ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 5; }, 5000));
  test::drainEvents(20);
}

TEST(HttpClientFactory, CreatesIndependentClientsWithTheDefaultLimits) {
  const auto first = HttpClientFactory::create();
  const auto second = HttpClientFactory::create();

  EXPECT_NE(first, second);
  EXPECT_EQ(first->config().connectTimeout, 12'000ms);
  EXPECT_EQ(first->config().receiveTimeout, 20'000ms);
}

}  // namespace
}  // namespace kelv
