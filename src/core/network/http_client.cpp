#include "core/network/http_client.h"

#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "core/network/body_buffer.h"
#include "core/network/content_decoding.h"
#include "core/network/http_connection.h"
#include "core/network/retry_interceptor.h"
#include "core/network/server_slots.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QTimer>

namespace kelv {

namespace {

constexpr int kMaxRedirects = 50;

// What happened to one sending, shared with the connection's handlers, which
// may run after the sending has given up on them.
struct Transfer {
  std::optional<HttpError::Type> ownTimeout;
  bool deadlinePassed = false;
  bool cancelled = false;
  bool stopped = false;  // the sink asked for no more
  bool tooLarge = false;
  bool headDelivered = false;
  bool skipBody = false;
  bool acceptAnyStatus = false;
  std::optional<qint64> maxBodyBytes;  // of the buffer or the sink
  HttpBodySink* sink = nullptr;
  std::exception_ptr sinkError;
  // The decoding of a compressed body, which is counted against the bound
  // by what it inflates to, so a bomb ends at the bound.
  std::unique_ptr<ContentDecoding> decoding;
  // A body that cannot be read as it was sent: cut short or damaged.
  std::optional<HttpError> bodyFailure;
  // The answer of the current hop sends the request elsewhere, or asks for
  // the address's credentials.
  std::optional<QUrl> redirect;
  bool authenticate = false;
  int hopStatus = 0;
  HttpHeaders hopHeaders;
  HttpResponse response;
  BodyBuffer body;  // of a response kept in memory
};

// Ends the inflating of a body from inside the inflater's output.
struct BodyEnded {};

struct LaterDeleter {
  // Later: the connection may still be inside one of its sockets' signals.
  void operator()(QObject* object) const {
    if (object) object->deleteLater();
  }
};

bool accepted(int status, bool acceptAnyStatus) { return acceptAnyStatus || status < 500; }

bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

HttpError redirectFailure(const QString& text) {
  return HttpError(HttpError::Type::unknown, text,
                   std::make_exception_ptr(SocketError(QStringLiteral("RedirectException"), text)));
}

void checkRequest(const HttpRequest& request) {
  const QString scheme = request.url.scheme().toLower();
  // Other schemes would let an outside URL read local files (file:, qrc:).
  if (!request.url.isValid() || (scheme != u"http" && scheme != u"https") || request.url.host().isEmpty()) {
    throw HttpError(HttpError::Type::unknown,
                    QStringLiteral("unsupported URL: ") + AppLogger::sanitize(request.url.toString()));
  }
  for (const auto& [name, value] : request.options.headers) {
    if (name.contains('\r') || name.contains('\n') || value.contains('\r') || value.contains('\n')) {
      throw HttpError(HttpError::Type::unknown,
                      QStringLiteral("header with a line break refused: ") + QString::fromLatin1(name));
    }
  }
}

// The languages a request asks for when its caller names none.
QByteArray acceptLanguage() {
  const QString system = QLocale::system().name().replace(u'_', u'-');
  if (system == u"C") return "en,*";
  return (system + (system.startsWith(u"en-") ? QStringLiteral(",*") : QStringLiteral(",en,*"))).toLatin1();
}

// Whether a 401 offers Basic authentication.
bool offersBasic(const HttpHeaders& headers) {
  for (const auto& [name, value] : headers) {
    if (QByteArrayView(name).compare("www-authenticate", Qt::CaseInsensitive) == 0 &&
        value.trimmed().toLower().startsWith("basic")) {
      return true;
    }
  }
  return false;
}

// Hands body bytes, inflated where they were sent compressed, to the sink or
// the buffer, counted against the bound. False when the body must stop.
bool deliver(Transfer& transfer, QByteArrayView piece) {
  if (transfer.maxBodyBytes && transfer.response.bodyBytes + piece.size() > *transfer.maxBodyBytes) {
    transfer.tooLarge = true;
    return false;
  }
  transfer.response.bodyBytes += piece.size();
  if (transfer.sink) {
    if (transfer.sink->onChunk && !transfer.sink->onChunk(piece)) {
      transfer.stopped = true;
      return false;
    }
    return true;
  }
  transfer.body.append(piece);
  return true;
}

// How the body of the answer whose head was just taken is read.
void prepareBody(const HttpHead& head, Transfer& transfer) {
  Transfer* target = &transfer;
  transfer.decoding =
      ContentDecoding::of(head.headers, transfer.maxBodyBytes, [target](std::string_view piece) {
        if (!deliver(*target, QByteArrayView(piece.data(), static_cast<qsizetype>(piece.size()))))
          throw BodyEnded();
      });
}

// Runs a step of the body's reading; false when the body must stop. What
// fails is kept in the transfer, so that nothing escapes into a socket's signal.
template <class Step>
bool guarded(Transfer& transfer, Step step) {
  try {
    return step();
  } catch (const BodyEnded&) {
    return false;
  } catch (const BodyTooLargeError&) {
    transfer.tooLarge = true;
    return false;
  } catch (const FormatError& e) {
    transfer.bodyFailure = HttpError(HttpError::Type::unknown, e.message(), std::current_exception());
    return false;
  } catch (...) {
    transfer.sinkError = std::current_exception();
    return false;
  }
}

// The head of one hop's answer: one that sends the request elsewhere or asks
// for credentials ends the hop; the final one is handed over. False when its
// body is not read.
bool takeHead(Transfer& transfer, const HttpHead& head, const QUrl& url, bool mayAuthenticate) {
  transfer.hopStatus = head.status;
  transfer.hopHeaders = head.headers;
  if (isRedirect(head.status)) {
    if (const auto location = headerOf(head.headers, "location");
        location && !location->trimmed().isEmpty()) {
      transfer.redirect = url.resolved(QUrl(QString::fromUtf8(location->trimmed())));
      return false;
    }
  }
  if (head.status == 401 && mayAuthenticate && offersBasic(head.headers)) {
    transfer.authenticate = true;
    return false;
  }
  return guarded(transfer, [&] {
    transfer.headDelivered = true;
    transfer.response.status = head.status;
    transfer.response.headers = head.headers;
    transfer.response.url = url;
    if (!accepted(head.status, transfer.acceptAnyStatus)) {
      transfer.skipBody = true;
      return false;
    }
    if (transfer.maxBodyBytes && head.length && *head.length > *transfer.maxBodyBytes) {
      transfer.tooLarge = true;
      return false;
    }
    // Before the sink sees the head: a body it cannot decode reaches no one.
    // An answer without a body has nothing to decode, whatever it names.
    if (head.hasBody) {
      try {
        prepareBody(head, transfer);
      } catch (const FormatError&) {
        // The status comes first: a failure's page (a 404's) in a coding
        // this client cannot undo leaves the answer what it is, without its body.
        if (head.status >= 200 && head.status < 300) throw;
        transfer.skipBody = true;
        return false;
      }
    }
    transfer.response.endedByTheClose = head.toTheClose && !transfer.decoding;
    if (transfer.sink && transfer.sink->onHead && !transfer.sink->onHead(transfer.response)) {
      transfer.skipBody = true;
      return false;
    }
    // A declared length is a claim until the body arrives: it sizes the
    // buffer's steps, not what is taken at once.
    if (!transfer.sink && !transfer.decoding && head.length) {
      transfer.body.expect(static_cast<qsizetype>(*head.length));
    }
    return true;
  });
}

bool takeBody(Transfer& transfer, QByteArrayView piece, const QDeadlineTimer& turnEnds) {
  return guarded(transfer, [&] {
    if (!transfer.decoding) return deliver(transfer, piece);
    transfer.decoding->feed(std::string_view(piece.data(), static_cast<std::size_t>(piece.size())), turnEnds);
    return true;
  });
}

// Goes on inflating what the turn's end left.
HttpConnection::CatchUp catchUp(Transfer& transfer, const QDeadlineTimer& turnEnds) {
  if (!transfer.decoding) return HttpConnection::CatchUp::done;
  bool caughtUp = false;
  const bool going = guarded(transfer, [&] {
    caughtUp = transfer.decoding->resume(turnEnds);
    return true;
  });
  if (!going) return HttpConnection::CatchUp::stop;
  return caughtUp ? HttpConnection::CatchUp::done : HttpConnection::CatchUp::behind;
}

// A compressed body that arrived whole must also end its stream.
void finishBody(Transfer& transfer) {
  if (!transfer.decoding || transfer.skipBody || transfer.stopped) return;
  try {
    transfer.decoding->finish();
  } catch (const BodyEnded&) {
  } catch (const FormatError&) {
    transfer.bodyFailure = closedBeforeTheEnd();
  } catch (...) {
    transfer.sinkError = std::current_exception();
  }
}

// The limits of one sending.
struct Limits {
  std::chrono::milliseconds connect;
  std::chrono::milliseconds receive;
  std::optional<QDeadlineTimer> deadline;
  std::optional<std::chrono::milliseconds> overall;  // as the caller gave it
  // The connect limit of the current hop, a wait for a place at the server included.
  QDeadlineTimer connectBy{};
};

HttpError overallLimitPassed(const Limits& limits) {
  return HttpError(
      HttpError::Type::receiveTimeout,
      QStringLiteral("not complete within the overall limit of %1 ms").arg(limits.overall->count()));
}

HttpError connectLimitPassed(const Limits& limits) {
  return HttpError(HttpError::Type::connectionTimeout,
                   QStringLiteral("no answer within %1 ms").arg(limits.connect.count()));
}

// The server a connection counts against: scheme, host and port.
QString serverOf(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme + QStringLiteral("://") + url.host().toLower() + u':' +
         QString::number(url.port(scheme == u"https" ? 443 : 80));
}

// Waits for a place at the hop's server within the connect limit and the
// overall one; a cancel ends the wait.
QCoro::Task<ServerSlots::Slot> placeAt(std::shared_ptr<ServerSlots> places, QUrl url, Limits limits,
                                       std::shared_ptr<HttpCancelToken> cancelToken) {
  QDeadlineTimer until = limits.connectBy;
  if (limits.deadline && limits.deadline->deadline() < until.deadline()) until = *limits.deadline;
  std::optional<ServerSlots::Slot> slot =
      co_await ServerSlots::take(std::move(places), serverOf(url), until, cancelToken);
  if (slot) co_return std::move(*slot);
  if (cancelToken && cancelToken->isCancelled()) throw HttpError(HttpError::Type::cancel);
  if (limits.deadline && limits.deadline->hasExpired()) throw overallLimitPassed(limits);
  throw connectLimitPassed(limits);
}

// Ends `connection` at its connect, receive and overall limits or when the
// caller cancels, and says why in the transfer. The timers are the
// connection's children, so they and their handlers go with it.
void watch(HttpConnection& connection, const std::shared_ptr<Transfer>& transfer, const Limits& limits,
           const std::shared_ptr<HttpCancelToken>& cancelToken) {
  HttpConnection* raw = &connection;
  const auto abortFor = [raw, transfer](HttpError::Type type) {
    if (raw->isFinished()) return;
    transfer->ownTimeout = type;
    raw->abort();
  };
  const auto timer = [raw](auto onTimeout) {
    auto* timer = new QTimer(raw);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, raw, onTimeout);
    return timer;
  };
  QTimer* connectTimer = timer([abortFor] { abortFor(HttpError::Type::connectionTimeout); });
  QTimer* receiveTimer = timer([abortFor] { abortFor(HttpError::Type::receiveTimeout); });
  receiveTimer->setInterval(limits.receive);
  if (limits.deadline) {
    timer([raw, transfer, abortFor] {
      if (raw->isFinished()) return;
      transfer->deadlinePassed = true;
      abortFor(HttpError::Type::receiveTimeout);
    })->start(std::chrono::milliseconds(limits.deadline->remainingTime()));
  }
  // A live connection ends the connect limit; every later sign of progress
  // restarts the receive limit.
  QObject::connect(raw, &HttpConnection::connected, raw, [connectTimer, receiveTimer] {
    connectTimer->stop();
    receiveTimer->start();
  });
  QObject::connect(raw, &HttpConnection::progressed, receiveTimer, qOverload<>(&QTimer::start));
  if (cancelToken) {
    QObject::connect(cancelToken.get(), &HttpCancelToken::cancelled, raw, [raw, transfer] {
      if (raw->isFinished()) return;
      transfer->cancelled = true;
      raw->abort();
    });
  }
  connectTimer->start(std::chrono::milliseconds(limits.connectBy.remainingTime()));
}

// The connection goes later; what it left running must not fire before.
void stopWatching(HttpConnection& connection, const std::shared_ptr<HttpCancelToken>& cancelToken) {
  for (QTimer* timer : connection.findChildren<QTimer*>()) timer->stop();
  if (cancelToken) cancelToken->disconnect(&connection);
}

// Throws what ended a hop, if anything did, in the order that names the cause.
void throwIfFailed(const Transfer& done, const HttpConnection& connection, const Limits& limits) {
  if (done.sinkError) std::rethrow_exception(done.sinkError);
  if (done.deadlinePassed) {
    throw HttpError(
        HttpError::Type::receiveTimeout,
        QStringLiteral("not complete within the overall limit of %1 ms").arg(limits.overall->count()));
  }
  if (done.ownTimeout) {
    const auto limit =
        *done.ownTimeout == HttpError::Type::connectionTimeout ? limits.connect : limits.receive;
    throw HttpError(*done.ownTimeout, QStringLiteral("no answer within %1 ms").arg(limit.count()));
  }
  if (done.cancelled) throw HttpError(HttpError::Type::cancel);
  if (done.tooLarge) throw BodyTooLargeError(*done.maxBodyBytes);
  if (done.bodyFailure) throw *done.bodyFailure;
  if (connection.outcome() == HttpConnection::Outcome::failed) std::rethrow_exception(connection.failure());
}

// Points `hop` where the answer sent it, or refuses to.
void follow(HttpRequest& hop, Transfer& transfer) {
  const QUrl& target = *transfer.redirect;
  const QString scheme = target.scheme().toLower();
  if (transfer.response.redirects >= kMaxRedirects)
    throw redirectFailure(QStringLiteral("Too many redirects"));
  if (!target.isValid() || (scheme != u"http" && scheme != u"https") || target.host().isEmpty()) {
    throw redirectFailure(QStringLiteral("Redirect to an unsupported address"));
  }
  if (hop.url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 && scheme == u"http")
    throw redirectFailure(QStringLiteral("Insecure redirect"));
  // 303 asks for the result with a GET; 301 and 302 do so for a POST too, as browsers do.
  const int status = transfer.hopStatus;
  if (status == 303 ? hop.method != "HEAD" : (status == 301 || status == 302) && hop.method == "POST") {
    hop.method = "GET";
    hop.body.clear();
  }
  transfer.response.redirects += 1;
  hop.url = target;
}

// The wait before the next try: a cancel ends it, and the try then fails at
// once as cancelled.
QCoro::Task<void> waitOrCancel(std::chrono::milliseconds delay, HttpCancelToken* cancel) {
  if (!cancel) {
    co_await QCoro::sleepFor(delay);
  } else if (!cancel->isCancelled()) {
    co_await qCoro(cancel, &HttpCancelToken::cancelled, delay);
  }
}

}  // namespace

void HttpCancelToken::cancel() {
  if (cancelled_) return;
  cancelled_ = true;
  emit cancelled();
}

std::optional<QByteArray> HttpResponse::header(QByteArrayView name) const { return headerOf(headers, name); }

HttpClient::HttpClient(HttpClientConfig config)
    : config_(std::move(config)),
      cookies_(std::make_unique<QNetworkCookieJar>()),
      slots_(std::make_shared<ServerSlots>()) {
  if (!config_.retryWait) config_.retryWait = waitOrCancel;
}

HttpClient::~HttpClient() = default;

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, HttpOptions options) {
  return send(HttpRequest{"GET", std::move(url), {}, std::move(options)});
}

QCoro::Task<HttpResponse> HttpClient::post(QUrl url, QByteArray body, HttpOptions options) {
  return send(HttpRequest{"POST", std::move(url), std::move(body), std::move(options)});
}

QCoro::Task<HttpResponse> HttpClient::getStream(QUrl url, HttpBodySink sink, HttpOptions options) {
  return send(HttpRequest{"GET", std::move(url), {}, std::move(options)},
              std::make_shared<HttpBodySink>(std::move(sink)));
}

QCoro::Task<HttpResponse> HttpClient::download(QUrl url, QString filePath, HttpOptions options) {
  auto file = std::make_shared<QFile>(filePath);
  const auto storageFailure = [file](const char* what) {
    return StorageFailure(
        QStringLiteral("%1 %2: %3")
            .arg(QString::fromLatin1(what), QFileInfo(file->fileName()).fileName(), file->errorString()));
  };
  HttpBodySink sink;
  sink.onHead = [file, storageFailure](const HttpResponse& head) {
    if (head.status < 200 || head.status >= 300) return false;
    file->close();  // a retry starts the file afresh
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) throw storageFailure("cannot open");
    return true;
  };
  sink.onChunk = [file, storageFailure](QByteArrayView chunk) {
    if (file->write(chunk.data(), chunk.size()) != chunk.size()) throw storageFailure("cannot write");
    return true;
  };
  HttpResponse response = co_await getStream(std::move(url), std::move(sink), std::move(options));
  if (file->isOpen() && !file->flush()) throw storageFailure("cannot write");
  file->close();
  co_return response;
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request, std::shared_ptr<HttpBodySink> sink) {
  std::optional<QDeadlineTimer> deadline;
  if (request.options.deadline) deadline.emplace(*request.options.deadline);
  const auto timeLeft = [&deadline]() -> std::optional<std::chrono::milliseconds> {
    if (!deadline) return std::nullopt;
    return std::chrono::milliseconds(deadline->remainingTime());
  };
  for (int attempt = 0;; ++attempt) {
    bool headDelivered = false;
    std::optional<HttpError> failure;
    try {
      co_return co_await sendOnce(request, sink, timeLeft(), headDelivered);
    } catch (const BodyTooLargeError&) {
      throw;
    } catch (const HttpError& error) {
      failure = error;
    }
    // Once a sink has seen the head, sending again would hand it a second
    // body; a body that stalled once would most likely stall again.
    const bool silent = failure->type() == HttpError::Type::receiveTimeout;
    const bool bodyBegun = headDelivered && (sink || silent);
    auto delay = bodyBegun || (silent && !request.options.retrySilence)
                     ? std::nullopt
                     : RetryInterceptor::retryDelay(request.method, attempt, failure->type());
    if (delay && deadline && timeLeft() <= *delay) delay.reset();
    if (!delay) {
      // A cancel is the caller's wish, not a failure of the server's.
      if (failure->type() != HttpError::Type::cancel) RetryInterceptor::logFailure(request.url, *failure);
      throw *failure;
    }
    RetryInterceptor::logRetry(request.url, *delay, attempt);
    co_await config_.retryWait(*delay, request.options.cancelToken.get());
  }
}

HttpHeaders HttpClient::headersFor(const HttpRequest& request, const QUrl& url, bool callersServer,
                                   const std::optional<QByteArray>& authorization) const {
  HttpHeaders headers;
  const auto has = [&headers](QByteArrayView name) { return headerOf(headers, name).has_value(); };
  const auto add = [&headers](const QByteArray& name, const QByteArray& value) {
    headers.append(qMakePair(name, value));
  };
  for (const auto& [name, value] : request.options.headers) {
    // The framing of the request is this client's, and so is the connection.
    const QByteArray key = name.trimmed().toLower();
    if (key == "connection" || key == "content-length" || key == "transfer-encoding") continue;
    // What proves who the caller is goes to the server it was meant for only.
    if (!callersServer && (key == "authorization" || key == "cookie")) continue;
    headers.append({name, value});
  }
  if (!has("user-agent")) add("User-Agent", "Mozilla/5.0");
  // Asked for here, a compressed body is inflated as it arrives and counted
  // against the bound by what it inflates to, whatever the ratio.
  if (!has("accept-encoding")) add("Accept-Encoding", "gzip");
  if (!has("accept-language")) add("Accept-Language", acceptLanguage());
  if (!has("cookie")) {
    QByteArray cookie;
    for (const QNetworkCookie& each : cookies_->cookiesForUrl(url)) {
      cookie += (cookie.isEmpty() ? "" : "; ") + each.toRawForm(QNetworkCookie::NameAndValueOnly);
    }
    if (!cookie.isEmpty()) add("Cookie", cookie);
  }
  if (authorization) add("Authorization", *authorization);
  if (!request.body.isEmpty() || request.method == "POST" || request.method == "PUT" ||
      request.method == "PATCH") {
    if (!request.body.isEmpty() && !has("content-type"))
      add("Content-Type", "application/x-www-form-urlencoded");
    add("Content-Length", QByteArray::number(request.body.size()));
  }
  add("Connection", "close");
  return headers;
}

QCoro::Task<HttpResponse> HttpClient::sendOnce(const HttpRequest& request,
                                               const std::shared_ptr<HttpBodySink>& sink,
                                               std::optional<std::chrono::milliseconds> timeLeft,
                                               bool& headDelivered) {
  checkRequest(request);
  const HttpOptions& options = request.options;

  auto transfer = std::make_shared<Transfer>();
  transfer->acceptAnyStatus = options.acceptAnyStatus;
  transfer->maxBodyBytes = sink ? options.maxStreamBytes : std::optional<qint64>(options.maxBodyBytes);
  transfer->sink = sink.get();
  if (!sink) transfer->body.limit(static_cast<qsizetype>(options.maxBodyBytes));
  Limits limits{config_.connectTimeout,
                options.receiveTimeout.value_or(config_.receiveTimeout),
                {},
                options.deadline,
                {}};
  if (timeLeft) limits.deadline.emplace(std::max(*timeLeft, std::chrono::milliseconds(0)));
  const bool callerAuthorizes = headerOf(options.headers, "authorization").has_value();
  // The credentials of the address asked for, for its server alone.
  const QString server = serverOf(request.url);
  std::optional<QByteArray> credentials;
  if (!request.url.userName().isEmpty() && !request.url.password().isEmpty()) {
    credentials = "Basic " +
                  (request.url.userName(QUrl::FullyDecoded) + u':' + request.url.password(QUrl::FullyDecoded))
                      .toUtf8()
                      .toBase64();
  }

  // One hop per answer that sends the request elsewhere or asks for credentials.
  HttpRequest hop = request;
  bool authorized = false;
  for (;;) {
    // Also between hops: a cancel that came as one ended reached no connection.
    if (options.cancelToken && options.cancelToken->isCancelled()) throw HttpError(HttpError::Type::cancel);
    transfer->redirect.reset();
    transfer->authenticate = false;
    transfer->hopStatus = 0;
    transfer->hopHeaders.clear();
    const QUrl url = hop.url;
    limits.connectBy = QDeadlineTimer(limits.connect);
    const ServerSlots::Slot place = co_await placeAt(slots_, url, limits, options.cancelToken);
    const bool callersServer = serverOf(url) == server;
    const bool mayAuthenticate = credentials && callersServer && !authorized && !callerAuthorizes;
    const HttpHeaders headers =
        headersFor(hop, url, callersServer, authorized && callersServer ? credentials : std::nullopt);
    std::unique_ptr<HttpConnection, LaterDeleter> connection(new HttpConnection(
        HttpConnection::Request{hop.method, url, headers, hop.body},
        [transfer, url, mayAuthenticate](const HttpHead& head) {
          return takeHead(*transfer, head, url, mayAuthenticate);
        },
        [transfer](QByteArrayView piece, const QDeadlineTimer& turnEnds) {
          return takeBody(*transfer, piece, turnEnds);
        },
        [transfer](const QDeadlineTimer& turnEnds) { return catchUp(*transfer, turnEnds); }));
    watch(*connection, transfer, limits, options.cancelToken);
    connection->start();
    if (!connection->isFinished()) co_await qCoro(connection.get(), &HttpConnection::finished);
    stopWatching(*connection, options.cancelToken);

    if (connection->outcome() == HttpConnection::Outcome::complete) finishBody(*transfer);
    for (const auto& [name, value] : transfer->hopHeaders) {
      if (QByteArrayView(name).compare("set-cookie", Qt::CaseInsensitive) == 0)
        cookies_->setCookiesFromUrl(QNetworkCookie::parseCookies(value), url);
    }
    headDelivered = transfer->headDelivered;
    throwIfFailed(*transfer, *connection, limits);
    if (transfer->authenticate) {
      authorized = true;
    } else if (transfer->redirect) {
      follow(hop, *transfer);
    } else {
      break;
    }
  }

  const Transfer& done = *transfer;
  if (done.stopped) co_return done.response;
  if (!accepted(done.response.status, done.acceptAnyStatus)) {
    throw HttpError(HttpError::Type::badResponse, std::nullopt, nullptr, done.response.status);
  }
  // Joined in one go, a large body would hold the thread, the window's among them.
  while (!transfer->body.joinSome(QDeadlineTimer(HttpConnection::kTurnBudget, Qt::PreciseTimer)))
    co_await QCoro::sleepFor(HttpConnection::kResumeAfter);
  // Moved out: the transfer lives on with the connection, until a later turn
  // of the event loop, and would take the body's freeing there with it.
  HttpResponse response = std::move(transfer->response);
  response.body = transfer->body.take();
  co_return response;
}

}  // namespace kelv
