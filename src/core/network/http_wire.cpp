/*
 * Builds the head of an HTTP/1.1 request and reads an HTTP/1.1 answer in pieces as they arrive.
 * Bytes enter through feed, which alternates readHead and readBody while the state is head or
 * body. readHead buffers up to the blank line and hands the head to takeHead. takeHead skips
 * interim 1xx heads, picks the body's framing (none, length, chunked or close) and moves to body
 * or complete. Chunked bodies step through the Chunk states, with collectLine gathering the size,
 * data-end and trailer lines in line_. fail, a handler returning false and close() settle the
 * final state.
 */
#include "core/network/http_wire.h"

#include <algorithm>
#include <limits>

namespace kelv {

namespace {

// Accepts both CRLF and a bare LF as a line end.
QByteArrayView withoutCr(QByteArrayView line) { return line.endsWith('\r') ? line.chopped(1) : line; }

// The start of outside text, for an error message.
QString excerpt(QByteArrayView text) {
  // Latin-1 maps every byte to one character, so outside bytes never fail to convert.
  return QString::fromLatin1(text.first(std::min<qsizetype>(text.size(), 40)));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// -1 marks a byte that is not hex; takeChunkSize rejects the size on it.
int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Where the head ends in `text` (just past its empty line), searching from
// `from`; -1 while it has not arrived. `from` moves on past what was searched.
qsizetype headEnd(const QByteArray& text, qsizetype& from) {
  // A head ends at LF LF or LF CR LF. For "HTTP/1.1 200 OK\r\n\r\n" the LF at 16 is followed by CR
  // at 17 and LF at 18, giving 19. When the lookahead bytes have not arrived yet, `from` stays on
  // that LF so the next call checks it again instead of rescanning.
  for (qsizetype at = text.indexOf('\n', from); at >= 0; at = text.indexOf('\n', at + 1)) {
    if (at + 1 >= text.size()) {
      from = at;
      return -1;
    }
    if (text[at + 1] == '\n') return at + 2;
    if (text[at + 1] == '\r') {
      if (at + 2 >= text.size()) {
        from = at;
        return -1;
      }
      if (text[at + 2] == '\n') return at + 3;
    }
  }
  // No LF is waiting on a lookahead, so the next call starts after everything held now.
  from = text.size();
  return -1;
}

}  // namespace

std::optional<QByteArray> headerOf(const HttpHeaders& headers, QByteArrayView name) {
  for (const auto& [key, value] : headers) {
    // Only the first match counts; later headers of the same name are ignored.
    if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return std::nullopt;
}

QList<QByteArrayView> headerListOf(const HttpHeaders& headers, QByteArrayView name) {
  QList<QByteArrayView> items;
  for (const auto& [key, value] : headers) {
    // Each matching line is split at every comma. "gzip, chunked" gives "gzip" and "chunked", and
    // ",," adds nothing. The views point into `headers`, which must outlive the list.
    if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) != 0) continue;
    QByteArrayView rest(value);
    while (!rest.isEmpty()) {
      const qsizetype comma = rest.indexOf(',');
      const QByteArrayView item = (comma < 0 ? rest : rest.first(comma)).trimmed();
      if (!item.isEmpty()) items.append(item);
      rest = comma < 0 ? QByteArrayView() : rest.sliced(comma + 1);
    }
  }
  return items;
}

QByteArray writeRequestHead(const QByteArray& method, const QUrl& url, const HttpHeaders& headers,
                            bool absoluteTarget) {
  QUrl::FormattingOptions format = QUrl::RemoveFragment | QUrl::RemoveUserInfo | QUrl::FullyEncoded;
  // Without it the target is origin-form, the path and query only.
  if (!absoluteTarget) format |= QUrl::RemoveScheme | QUrl::RemoveAuthority;
  QUrl target = url;
  // A request target cannot be empty, so an address with no path asks for "/".
  if (target.path().isEmpty()) {
    target.setPath(QStringLiteral("/"));
  } else {
    format |= QUrl::NormalizePathSegments;
  }
  QByteArray head = method + ' ' + target.toEncoded(format) + " HTTP/1.1\r\n";
  if (!headerOf(headers, "host")) {
    const QString host = url.host();
    // Only an IPv6 address has colons in it; it goes in brackets.
    head += "Host: " + (host.contains(u':') ? '[' + host.toLatin1() + ']' : QUrl::toAce(host));
    // A port of -1 means the URL names none, so the scheme's default is left implicit.
    if (url.port() != -1) head += ':' + QByteArray::number(url.port());
    head += "\r\n";
  }
  // Headers go out in their given order and unchanged, including a caller's own Host.
  for (const auto& [name, value] : headers) head += name + ": " + value + "\r\n";
  return head + "\r\n";
}

HttpResponseParser::HttpResponseParser(bool headRequest, HeadHandler onHead, BodyHandler onBody)
    : headRequest_(headRequest), onHead_(std::move(onHead)), onBody_(std::move(onBody)) {}

std::optional<qint64> HttpResponseParser::contentLength() const noexcept {
  // Empty for chunked, to-the-close and bodiless answers.
  return framing_ == Framing::length ? declared_ : std::nullopt;
}

HttpResponseParser::State HttpResponseParser::feed(QByteArrayView bytes) {
  // readHead returns what follows the head, so an interim head and the final one in the same piece
  // are both read. Once complete, stopped or failed, the bytes left over are dropped.
  while (!bytes.isEmpty() && (state_ == State::head || state_ == State::body)) {
    bytes = state_ == State::head ? readHead(bytes) : readBody(bytes);
  }
  return state_;
}

HttpResponseParser::State HttpResponseParser::close(bool orderly) {
  if (state_ == State::head) {
    fail(Failure::cut, QStringLiteral("connection closed before the answer"));
  } else if (state_ == State::body) {
    // A broken close cuts even a body that runs to the close. Complete, stopped and failed states
    // are left as they are.
    if (framing_ == Framing::close && orderly) {
      state_ = State::complete;
    } else {
      fail(Failure::cut, QStringLiteral("connection closed before the end"));
    }
  }
  return state_;
}

void HttpResponseParser::fail(Failure failure, QString error) {
  state_ = State::failed;
  failure_ = failure;
  error_ = std::move(error);
}

QByteArrayView HttpResponseParser::readHead(QByteArrayView bytes) {
  // Line ends that trail an answer before it are not part of the next one.
  if (buffer_.isEmpty()) {
    while (!bytes.isEmpty() && (bytes.front() == '\r' || bytes.front() == '\n')) bytes = bytes.sliced(1);
    // Only line ends came, so nothing starts a head yet.
    if (bytes.isEmpty()) return bytes;
  }
  const qsizetype before = buffer_.size();
  // One byte past the bound is enough to know the head is too long.
  const qsizetype room = kMaxHeadBytes + 1 - headBytes_ - before;
  buffer_.append(bytes.first(std::min(bytes.size(), std::max<qsizetype>(room, 0))));
  const qsizetype end = headEnd(buffer_, scanned_);
  if (end < 0) {
    // If the bound cut off some bytes, the total is already over the limit, so the dropped bytes
    // never go silently unread.
    if (headBytes_ + buffer_.size() > kMaxHeadBytes)
      fail(Failure::malformed, QStringLiteral("head too long"));
    return {};
  }
  // Body bytes copied along with the head are cut off here and taken from `bytes` instead.
  buffer_.truncate(end);
  headBytes_ += end;
  const QByteArray text = std::move(buffer_);
  // Leaves the buffer and scan position fresh for a head that may follow an interim one.
  buffer_.clear();
  scanned_ = 0;
  takeHead(text);
  // end - before is where the head ended inside `bytes`. With 10 bytes buffered and a head ending
  // at 30, the body starts at bytes[20].
  return bytes.sliced(end - before);
}

void HttpResponseParser::takeHead(const QByteArray& text) {
  QByteArrayView rest(text);
  auto nextLine = [&rest] {
    const qsizetype newline = rest.indexOf('\n');
    const QByteArrayView line = withoutCr(newline < 0 ? rest : rest.first(newline));
    rest = newline < 0 ? QByteArrayView() : rest.sliced(newline + 1);
    return line;
  };
  const QByteArrayView statusLine = nextLine();
  // Separates an answer that is not HTTP from an HTTP answer with a broken status line.
  if (!statusLine.startsWith("HTTP/")) return fail(Failure::malformed, QStringLiteral("not an HTTP answer"));
  // Requires the fixed layout "HTTP/1.x NNN". In "HTTP/1.1 200 OK", [7] is '1', [8] is a space and
  // [9..11] are "200". The reason phrase, if any, follows a space or tab at [12].
  if (statusLine.size() < 12 || !statusLine.startsWith("HTTP/1.") || !isDigit(statusLine[7]) ||
      statusLine[8] != ' ' || !isDigit(statusLine[9]) || !isDigit(statusLine[10]) ||
      !isDigit(statusLine[11]) ||
      (statusLine.size() > 12 && statusLine[12] != ' ' && statusLine[12] != '\t')) {
    return fail(Failure::malformed, QStringLiteral("bad status line: ") + excerpt(statusLine));
  }
  HttpHead head;
  // "404" gives 4*100 + 0*10 + 4 = 404.
  head.status = (statusLine[9] - '0') * 100 + (statusLine[10] - '0') * 10 + (statusLine[11] - '0');
  while (!rest.isEmpty()) {
    const QByteArrayView line = nextLine();
    if (line.isEmpty()) break;
    // A folded line continues the header above it.
    if (line.front() == ' ' || line.front() == '\t') {
      // A continuation line with no header above it is malformed.
      if (head.headers.isEmpty()) return fail(Failure::malformed, QStringLiteral("bad header line"));
      head.headers.back().second += ' ' + line.trimmed().toByteArray();
      continue;
    }
    const qsizetype colon = line.indexOf(':');
    // Lines without a colon, or with an empty name, are skipped rather than failed.
    if (colon <= 0) continue;
    head.headers.append(
        {line.first(colon).trimmed().toByteArray(), line.sliced(colon + 1).trimmed().toByteArray()});
  }

  if (head.status < 200) {
    if (head.status == 101) return fail(Failure::malformed, QStringLiteral("unexpected switch of protocol"));
    // The state stays head and headReceived_ stays false, so feed reads the next head. onHead_
    // sees only the final head.
    return;  // interim: the answer follows
  }
  declared_.reset();
  // Starts from a body that runs to the close, with no declared length.
  framing_ = Framing::close;
  // These never carry a body, whatever their headers say.
  if (headRequest_ || head.status == 204 || head.status == 304) {
    framing_ = Framing::none;
  } else if (const QList<QByteArrayView> codings = headerListOf(head.headers, "transfer-encoding");
             !codings.isEmpty()) {
    bool chunked = false;
    for (const QByteArrayView coding : codings) {
      if (coding.compare("identity", Qt::CaseInsensitive) == 0) continue;
      // identity is skipped. Any other coding, or a second chunked, fails: "gzip, chunked" fails
      // on gzip.
      if (coding.compare("chunked", Qt::CaseInsensitive) != 0 || chunked) {
        return fail(Failure::malformed, QStringLiteral("unsupported transfer coding: ") + excerpt(coding));
      }
      chunked = true;
    }
    if (chunked) framing_ = Framing::chunked;
  }
  // Content-Length is read only when no chunked coding framed the body.
  if (framing_ == Framing::close) {
    for (const QByteArrayView value : headerListOf(head.headers, "content-length")) {
      // At most 18 digits keeps the value below 10^18, within qint64.
      bool digits = value.size() <= 18;
      for (const char c : value) digits = digits && isDigit(c);
      // Repeated values must agree: "10, 10" passes, "10, 12" fails.
      if (!digits || (declared_ && *declared_ != value.toLongLong())) {
        return fail(Failure::malformed, QStringLiteral("bad Content-Length"));
      }
      declared_ = value.toLongLong();
    }
    if (declared_) {
      framing_ = Framing::length;
      remaining_ = *declared_;
    }
  }
  head.length = contentLength();
  // A declared length of 0 completes the answer at once.
  head.hasBody = framing_ != Framing::none && (framing_ != Framing::length || remaining_ > 0);
  head.toTheClose = framing_ == Framing::close;
  chunk_ = Chunk::size;
  headReceived_ = true;
  state_ = head.hasBody ? State::body : State::complete;
  // A false from the handler overrides complete or body with stopped.
  if (onHead_ && !onHead_(head)) state_ = State::stopped;
}

QByteArrayView HttpResponseParser::readBody(QByteArrayView bytes) {
  switch (framing_) {
    case Framing::close:
      // Everything up to the close is body.
      deliver(bytes);
      return {};
    case Framing::length: {
      const qsizetype take = static_cast<qsizetype>(std::min<qint64>(remaining_, bytes.size()));
      remaining_ -= take;
      // Set before delivering, so a handler that stops still wins with stopped.
      if (remaining_ == 0) state_ = State::complete;
      deliver(bytes.first(take));
      // What follows the declared length belongs to no answer.
      return {};
    }
    case Framing::chunked:
      return readChunked(bytes);
    case Framing::none:
      break;
  }
  return {};
}

QByteArrayView HttpResponseParser::readChunked(QByteArrayView bytes) {
  switch (chunk_) {
    case Chunk::size:
      // collectLine advances `bytes`, and what is left goes back through feed into the next chunk
      // state.
      if (collectLine(bytes, kMaxLineBytes, "chunk size line too long")) takeChunkSize();
      return bytes;
    case Chunk::data: {
      const qsizetype take = static_cast<qsizetype>(std::min<qint64>(remaining_, bytes.size()));
      remaining_ -= take;
      // The data must be followed by an empty line, read in dataEnd.
      if (remaining_ == 0) chunk_ = Chunk::dataEnd;
      deliver(bytes.first(take));
      return bytes.sliced(take);
    }
    case Chunk::dataEnd:
      // The line must be empty once its CR is dropped. With a limit of 1, a single stray byte
      // reaches the isEmpty check and longer content fails in collectLine.
      if (collectLine(bytes, 1, "chunk longer than its size")) {
        if (!line_.isEmpty()) {
          fail(Failure::malformed, QStringLiteral("chunk longer than its size"));
        } else {
          chunk_ = Chunk::size;
        }
      }
      return bytes;
    case Chunk::trailers: {
      const qsizetype before = bytes.size();
      const bool whole = collectLine(bytes, kMaxHeadBytes, "trailers too long");
      // Trailer bytes are counted across all trailer lines, including consumed line ends; their
      // contents are discarded.
      trailerBytes_ += before - bytes.size();
      if (trailerBytes_ > kMaxHeadBytes) {
        fail(Failure::malformed, QStringLiteral("trailers too long"));
      } else if (whole && line_.isEmpty()) {
        state_ = State::complete;
      }
      if (whole) line_.clear();
      return bytes;
    }
  }
  return {};
}

bool HttpResponseParser::collectLine(QByteArrayView& bytes, qsizetype limit, const char* tooLong) {
  const qsizetype newline = bytes.indexOf('\n');
  const qsizetype take = newline < 0 ? bytes.size() : newline;
  // The line's own CR may come before its LF: one byte of slack.
  if (line_.size() + take > limit + 1) {
    fail(Failure::malformed, QString::fromLatin1(tooLong));
    return false;
  }
  line_.append(bytes.first(take));
  bytes = newline < 0 ? QByteArrayView() : bytes.sliced(newline + 1);
  if (newline < 0) return false;
  if (line_.endsWith('\r')) line_.chop(1);
  if (line_.size() > limit) {
    fail(Failure::malformed, QString::fromLatin1(tooLong));
    return false;
  }
  return true;
}

void HttpResponseParser::takeChunkSize() {
  QByteArrayView text(line_);
  // Chunk extensions after ';' are ignored.
  if (const qsizetype semicolon = text.indexOf(';'); semicolon >= 0) text = text.first(semicolon);
  text = text.trimmed();
  qint64 size = 0;
  for (const char c : text) {
    const int digit = hexValue(c);
    if (digit < 0) return fail(Failure::malformed, QStringLiteral("bad chunk size"));
    // Checked before the shift so it cannot overflow: 16 hex digits up to 7fffffffffffffff fit,
    // and one more digit fails.
    if (size > (std::numeric_limits<qint64>::max() >> 4)) {
      return fail(Failure::malformed, QStringLiteral("chunk size too large"));
    }
    size = (size << 4) | digit;
  }
  // A line with no digits, such as an empty one or only an extension, is not a size.
  if (text.isEmpty()) return fail(Failure::malformed, QStringLiteral("bad chunk size"));
  line_.clear();
  if (size == 0) {
    // A size of 0 marks the last chunk; the trailers and their closing empty line follow.
    chunk_ = Chunk::trailers;
  } else {
    chunk_ = Chunk::data;
    remaining_ = size;
  }
}

void HttpResponseParser::deliver(QByteArrayView piece) {
  // Empty pieces never reach the handler.
  if (piece.isEmpty() || !onBody_) return;
  if (!onBody_(piece)) state_ = State::stopped;
}

}  // namespace kelv
