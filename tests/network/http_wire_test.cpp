/*
 * Tests the HTTP response parser and the request-head writer. The read helper builds a parser
 * whose head and body handlers record what they receive. It feeds an answer in pieces until the
 * state leaves head or body, then closes the parser and copies out the state, the failure and the
 * error text. The framing table runs every case at three piece sizes, and each result must match
 * its state, body and error. Further tests check how received headers are kept, that a handler
 * returning false stops the reading, and which target and Host forms writeRequestHead produces.
 */
#include "core/network/http_wire.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace kelv {
namespace {

using State = HttpResponseParser::State;
using Failure = HttpResponseParser::Failure;

// What a parser made of an answer: its heads, its body, how it ended.
struct Reading {
  // Each head handed to the head handler adds its status here; the table test uses the count to
  // check that interim answers are not passed on.
  std::vector<int> statuses;
  HttpHead head;
  QByteArray body;
  // These defaults only hold until read copies the parser's final values over them.
  State state = State::head;
  Failure failure = Failure::none;
  QString error;
};

// Feeds `answer` in pieces of `piece` bytes, then ends the connection unless
// the answer ended before.
Reading read(const QByteArray& answer, qsizetype piece, bool headRequest = false) {
  Reading reading;
  // Both handlers return true so the parser keeps going; capturing reading by reference lets them
  // fill the result while the parser runs.
  HttpResponseParser parser(
      headRequest,
      [&reading](const HttpHead& head) {
        reading.statuses.push_back(head.status);
        reading.head = head;
        return true;
      },
      [&reading](QByteArrayView bytes) {
        reading.body += bytes;
        return true;
      });
  // The loop stops feeding once the state is neither head nor body, so bytes after a finished or
  // failed answer are never given to the parser. The case with ", and more" after the body relies
  // on this.
  for (qsizetype at = 0;
       at < answer.size() && (parser.state() == State::head || parser.state() == State::body); at += piece) {
    // Each slice is capped by what is left: a 10-byte answer in pieces of 7 is fed as 7 bytes and
    // then 3.
    parser.feed(QByteArrayView(answer).sliced(at, std::min(piece, answer.size() - at)));
  }
  // Close is always called. An answer with no length ends here, and the table expects close to
  // leave an already complete or failed state as it is.
  parser.close();
  reading.state = parser.state();
  reading.failure = parser.failure();
  reading.error = parser.error();
  return reading;
}

// Any extra lines in head must each end in CRLF, because they sit between the status line and the
// Transfer-Encoding line.
QByteArray chunked(const QByteArray& head, const QByteArray& chunks) {
  return "HTTP/1.1 200 OK\r\n" + head + "Transfer-Encoding: chunked\r\n\r\n" + chunks;
}

// Every case is read whole, a byte at a time and in pieces of 7 bytes, so
// that a line, a chunk size or a head split anywhere reads the same.
TEST(HttpResponseParser, ReadsEveryFramingAndRefusesWhatIsMalformedOrCut) {
  // An empty error means the case expects no error text, as in every complete case.
  struct Case {
    const char* name;
    QByteArray answer;
    State state;
    QByteArray body;
    QString error = {};
    bool headRequest = false;
  };
  const QByteArray hello = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n";
  const Case cases[] = {
      {"length", hello + "hello", State::complete, "hello"},
      {"length, bytes after it ignored", hello + "hello, and more", State::complete, "hello"},
      {"length, cut", hello + "hel", State::failed, "hel", "connection closed before the end"},
      {"length zero", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", State::complete, ""},
      {"same length twice", "HTTP/1.1 200 OK\r\nContent-Length: 5, 5\r\nContent-Length: 5\r\n\r\nhello",
       State::complete, "hello"},
      {"conflicting lengths", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello",
       State::failed, "", "bad Content-Length"},
      {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nhello", State::failed, "",
       "bad Content-Length"},
      {"length past 64 bits", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n",
       State::failed, "", "bad Content-Length"},
      {"no length: up to the close", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nto the end",
       State::complete, "to the end"},
      {"line ends without CR", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", State::complete, "ok"},
      {"empty lines before the status", "\r\n\r\n" + hello + "hello", State::complete, "hello"},
      {"chunks", chunked("", "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n"), State::complete, "hello world"},
      {"chunk extensions, upper-case hex",
       chunked("", "A;name=value;q=\"x;y\"\r\n0123456789\r\n00B \r\nabcdefghijk\r\n0;last\r\n\r\n"),
       State::complete, "0123456789abcdefghijk"},
      {"trailers", chunked("", "2\r\nok\r\n0\r\nExpires: never\r\nX-Sum: 1\r\n\r\n"), State::complete, "ok"},
      {"chunks with LF only", chunked("", "2\nok\n0\n\n"), State::complete, "ok"},
      {"chunked wins over a length", chunked("Content-Length: 100\r\n", "2\r\nok\r\n0\r\n\r\n"),
       State::complete, "ok"},
      {"identity before chunked",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity, Chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", State::complete,
       "ok"},
      {"cut after a chunk", chunked("", "5\r\nhello\r\n"), State::failed, "hello",
       "connection closed before the end"},
      {"cut within a chunk", chunked("", "5\r\nhel"), State::failed, "hel",
       "connection closed before the end"},
      {"cut within a size line", chunked("", "5\r\nhello\r\n1"), State::failed, "hello",
       "connection closed before the end"},
      {"cut in the trailers", chunked("", "2\r\nok\r\n0\r\nX-Sum: 1\r\n"), State::failed, "ok",
       "connection closed before the end"},
      {"bad chunk size", chunked("", "zz\r\nhello\r\n0\r\n\r\n"), State::failed, "", "bad chunk size"},
      {"empty chunk size", chunked("", "\r\nhello\r\n0\r\n\r\n"), State::failed, "", "bad chunk size"},
      {"signed chunk size", chunked("", "+5\r\nhello\r\n0\r\n\r\n"), State::failed, "", "bad chunk size"},
      {"chunk size past 64 bits", chunked("", "10000000000000000\r\nhello\r\n"), State::failed, "",
       "chunk size too large"},
      {"chunk longer than its size", chunked("", "2\r\nhello\r\n0\r\n\r\n"), State::failed, "he",
       "chunk longer than its size"},
      {"endless chunk size line", chunked("", "5;" + QByteArray(5000, 'x')), State::failed, "",
       "chunk size line too long"},
      {"endless trailers", chunked("", "2\r\nok\r\n0\r\n" + QByteArray(70'000, 'x')), State::failed, "ok",
       "trailers too long"},
      {"other transfer coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", State::failed,
       "", "unsupported transfer coding: gzip"},
      {"interim answers first",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\n" + hello + "hello",
       State::complete, "hello"},
      {"switch of protocol", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n\r\n", State::failed, "",
       "unexpected switch of protocol"},
      {"HEAD: no body whatever the length", hello + "hello", State::complete, "", {}, true},
      {"204: no body", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\nhello", State::complete, ""},
      {"304: no body", "HTTP/1.1 304 Not Modified\r\nTransfer-Encoding: chunked\r\n\r\n", State::complete,
       ""},
      {"head too long", "HTTP/1.1 200 OK\r\nX-Big: " + QByteArray(70'000, 'x') + "\r\n\r\n", State::failed,
       "", "head too long"},
      {"cut in the head", "HTTP/1.1 200 OK\r\nContent-Le", State::failed, "",
       "connection closed before the answer"},
      {"nothing", "", State::failed, "", "connection closed before the answer"},
      {"not HTTP", "SSH-2.0-OpenSSH_9.2\r\n\r\n", State::failed, "", "not an HTTP answer"},
      {"other version", "HTTP/2 200\r\n\r\n", State::failed, "", "bad status line: HTTP/2 200"},
      {"status of two digits", "HTTP/1.1 20 OK\r\n\r\n", State::failed, "",
       "bad status line: HTTP/1.1 20 OK"},
  };
  for (const Case& c : cases) {
    // Three piece sizes are tried: one more than the answer's size, so it goes in a single feed;
    // one byte; and seven bytes. For the empty answer the first size is 1.
    for (const qsizetype piece : {c.answer.size() + 1, qsizetype(1), qsizetype(7)}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      // The piece is kept at least 1 so that the loop in read always advances.
      const Reading reading = read(c.answer, std::max<qsizetype>(piece, 1), c.headRequest);
      EXPECT_EQ(reading.state, c.state);
      EXPECT_EQ(reading.body, c.body);
      EXPECT_EQ(reading.error, c.error);
      // Interim answers never reach the handler.
      EXPECT_LE(reading.statuses.size(), 1u);
      // A complete answer must have handed exactly one final head to the handler.
      if (c.state == State::complete) {
        EXPECT_EQ(reading.statuses.size(), 1u);
      }
    }
  }
}

// The tab-indented line is folded into X-Long with one space, the line with no colon is dropped,
// and both Set-Cookie lines are kept in order.
TEST(HttpResponseParser, KeepsHeadersAsReceivedWithFoldedLinesJoined) {
  const Reading reading = read(
      "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nX-Long: one\r\n\t two\r\nno colon here\r\n"
      "Set-Cookie: a=1\r\nSet-Cookie: b=2\r\nContent-Length: 0\r\n\r\n",
      1);

  ASSERT_EQ(reading.state, State::complete);
  EXPECT_EQ(reading.head.status, 404);
  EXPECT_EQ(reading.head.length, 0);
  // The expected headers keep the received order and the received spelling of each name.
  const HttpHeaders expected{{"Content-Type", "text/plain"},
                             {"X-Long", "one two"},
                             {"Set-Cookie", "a=1"},
                             {"Set-Cookie", "b=2"},
                             {"Content-Length", "0"}};
  EXPECT_EQ(reading.head.headers, expected);
  // The lower-case lookup finds Content-Type, so headerOf matches names without regard to case.
  EXPECT_EQ(headerOf(reading.head.headers, "content-type"), QByteArray("text/plain"));
}

// The body handler keeps the first piece and then refuses. The parser reports stopped from then
// on: later feeds add nothing and close does not turn the state into failed.
TEST(HttpResponseParser, AHandlerThatSaysNoStopsTheReading) {
  QByteArray body;
  HttpResponseParser parser(
      false, [](const HttpHead&) { return true; },
      [&body](QByteArrayView piece) {
        body += piece;
        return false;
      });

  EXPECT_EQ(parser.feed("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello"), State::stopped);
  EXPECT_EQ(parser.feed("world"), State::stopped);
  EXPECT_EQ(parser.close(), State::stopped);
  EXPECT_EQ(body, "hello");

  // The body handler is left empty because refusing the head stops the parser before any body
  // arrives. headReceived still reports that a head was read.
  HttpResponseParser refused(false, [](const HttpHead&) { return false; }, {});
  EXPECT_EQ(refused.feed("HTTP/1.1 302 Found\r\nLocation: /x\r\n\r\n"), State::stopped);
  EXPECT_TRUE(refused.headReceived());
}

// By default the target is the path and query, with an empty path written as "/". The user info
// and fragment are dropped, a non-default port is added to Host, an IPv6 address keeps its
// brackets and a non-ASCII host is written in its ASCII form. With absolute set, the whole URL
// without user info or fragment becomes the target.
TEST(HttpRequestHead, WritesTheTargetAndHostAsServersAndProxiesExpectThem) {
  struct Case {
    QUrl url;
    bool absolute;
    QByteArray expected;
  };
  const Case cases[] = {
      {QUrl(QStringLiteral("http://example.test")), false, "GET / HTTP/1.1\r\nHost: example.test\r\n"},
      {QUrl(QStringLiteral("http://u:p@example.test:8080/get.php?username=a%20b&x=%2F#frag")), false,
       "GET /get.php?username=a%20b&x=%2F HTTP/1.1\r\nHost: example.test:8080\r\n"},
      {QUrl(QStringLiteral("http://[::1]:81/a/b")), false, "GET /a/b HTTP/1.1\r\nHost: [::1]:81\r\n"},
      {QUrl(QStringLiteral("https://b\u00FCcher.test/list")), false,
       "GET /list HTTP/1.1\r\nHost: xn--bcher-kva.test\r\n"},
      {QUrl(QStringLiteral("http://u:p@example.test/list.m3u?a=1#frag")), true,
       "GET http://example.test/list.m3u?a=1 HTTP/1.1\r\nHost: example.test\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.toString().toStdString());
    // The caller's headers follow Host, and a blank line ends the head.
    EXPECT_EQ(writeRequestHead("GET", c.url, {{"Accept", "*/*"}}, c.absolute),
              c.expected + "Accept: */*\r\n\r\n");
  }
  // A Host given by the caller is the one sent.
  EXPECT_EQ(writeRequestHead("POST", QUrl(QStringLiteral("http://10.0.0.1/")), {{"host", "panel.test"}}),
            "POST / HTTP/1.1\r\nhost: panel.test\r\n\r\n");
}

}  // namespace
}  // namespace kelv
