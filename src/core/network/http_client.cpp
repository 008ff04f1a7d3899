#include "core/network/http_client.h"

#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "core/network/retry_interceptor.h"
#include "core/utils/gzip_inflater.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <limits>

namespace kelv {

namespace {

// What happened to one sending, shared with the reply's signal handlers so
// that a handler that aborts the reply never outlives what it touches.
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
  // The body as sent: its declared length, the bytes that came, and the
  // inflater of a gzip-encoded one (Qt's own decoding is left off, so that
  // the declared length stays checkable and a bomb ends at the bound).
  std::optional<qint64> declaredLength;
  qint64 sentBytes = 0;
  std::unique_ptr<GzipInflater> inflater;
  // A body that cannot be read as it was sent: cut short or damaged.
  std::optional<HttpError> bodyFailure;
  HttpResponse response;
};

// Ends the inflating of a body from inside the inflater's output.
struct BodyEnded {};

struct ReplyDeleter {
  void operator()(QNetworkReply* reply) const {
    // Later, as the reply may still be emitting; it stays the manager's child
    // because it must not outlive the manager.
    if (reply) reply->deleteLater();
  }
};

bool accepted(int status, bool acceptAnyStatus) { return acceptAnyStatus || status < 500; }

// Qt reports HTTP error statuses as reply errors too; those are answers here.
bool isStatusError(QNetworkReply::NetworkError code, int status) {
  if (status < 400) return false;
  return code >= QNetworkReply::ContentAccessDenied ||
         (code == QNetworkReply::ProxyAuthenticationRequiredError && status == 407);
}

HttpError transportError(QNetworkReply::NetworkError code, const QString& text) {
  using Type = HttpError::Type;
  const auto socketError = [&text](const QString& typeName) {
    return std::make_exception_ptr(SocketError(typeName, text));
  };
  switch (code) {
    case QNetworkReply::TimeoutError:
      return HttpError(Type::connectionTimeout, std::nullopt, socketError(QStringLiteral("SocketException")));
    case QNetworkReply::SslHandshakeFailedError:
      return HttpError(Type::badCertificate, std::nullopt, socketError(QStringLiteral("HandshakeException")));
    case QNetworkReply::OperationCanceledError:
      return HttpError(Type::cancel);
    // The network's answer, but not a transient one: sending again would loop again.
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
      return HttpError(Type::unknown, text, socketError(QStringLiteral("RedirectException")));
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
      return HttpError(Type::connectionError, std::nullopt, socketError(QStringLiteral("SocketException")));
    default:
      return HttpError(Type::unknown, text);
  }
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

void takeHead(QNetworkReply& reply, HttpResponse& response) {
  response.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  response.headers = reply.rawHeaderPairs();
  response.url = reply.url();
}

// True when an answer whose body would be read declares a length over the bound.
bool declaredTooLarge(const QNetworkReply& reply, const Transfer& transfer) {
  const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (!transfer.maxBodyBytes || (status >= 300 && status < 400) ||
      !accepted(status, transfer.acceptAnyStatus)) {
    return false;
  }
  const QVariant declared = reply.header(QNetworkRequest::ContentLengthHeader);
  return declared.isValid() && declared.toLongLong() > *transfer.maxBodyBytes;
}

HttpError closedBeforeTheEnd() {
  const QString text = QStringLiteral("connection closed before the end");
  return HttpError(HttpError::Type::connectionError, text,
                   std::make_exception_ptr(SocketError(QStringLiteral("SocketException"), text)));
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
  transfer.response.body += piece;
  return true;
}

// How the body of the answer whose head was just taken is read.
void prepareBody(const QNetworkReply& reply, Transfer& transfer) {
  const QByteArray coding = reply.rawHeader("Content-Encoding").trimmed().toLower();
  if (coding == "gzip" || coding == "x-gzip") {
    Transfer* target = &transfer;
    transfer.inflater = std::make_unique<GzipInflater>(
        std::numeric_limits<std::int64_t>::max(), [target](std::string_view piece) {
          if (!deliver(*target, QByteArrayView(piece.data(), static_cast<qsizetype>(piece.size()))))
            throw BodyEnded();
        });
  } else if (!coding.isEmpty() && coding != "identity") {
    throw FormatError(QStringLiteral("unsupported content encoding: ") +
                      QString::fromLatin1(coding.left(40)));
  }
  const QVariant declared = reply.header(QNetworkRequest::ContentLengthHeader);
  if (declared.isValid() && !reply.rawHeader("Transfer-Encoding").toLower().contains("chunked"))
    transfer.declaredLength = declared.toLongLong();
}

// Reads what has arrived: hands the head over once, then the body bytes to
// the sink or the buffer. Returns false when the reply must be aborted.
bool pump(QNetworkReply& reply, Transfer& transfer) {
  try {
    if (!transfer.headDelivered) {
      transfer.headDelivered = true;
      takeHead(reply, transfer.response);
      if (!accepted(transfer.response.status, transfer.acceptAnyStatus)) {
        transfer.skipBody = true;
      } else if (declaredTooLarge(reply, transfer)) {
        transfer.tooLarge = true;
        return false;
      } else if (transfer.sink && transfer.sink->onHead && !transfer.sink->onHead(transfer.response)) {
        transfer.skipBody = true;
      }
      if (!transfer.skipBody) prepareBody(reply, transfer);
    }
    const QByteArray chunk = reply.readAll();
    if (transfer.skipBody || chunk.isEmpty()) return true;
    transfer.sentBytes += chunk.size();
    // More than declared can only be a second answer to the same request
    // (the network stack sends it again on a broken connection): never
    // appended to the first one.
    if (transfer.declaredLength && transfer.sentBytes > *transfer.declaredLength) {
      transfer.bodyFailure = closedBeforeTheEnd();
      return false;
    }
    if (!transfer.inflater) return deliver(transfer, chunk);
    transfer.inflater->feed(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
    return true;
  } catch (const BodyEnded&) {
    return false;
  } catch (const FormatError& e) {
    transfer.bodyFailure = HttpError(HttpError::Type::unknown, e.message(), std::current_exception());
    return false;
  } catch (...) {
    transfer.sinkError = std::current_exception();
    return false;
  }
}

// Whether everything the head announced arrived: the declared length, and
// the end of a compressed stream.
void checkComplete(Transfer& transfer) {
  if (transfer.skipBody || transfer.stopped || !transfer.headDelivered) return;
  if (transfer.declaredLength && transfer.sentBytes < *transfer.declaredLength) {
    transfer.bodyFailure = closedBeforeTheEnd();
  } else if (transfer.inflater) {
    try {
      transfer.inflater->finish();
    } catch (const FormatError&) {
      transfer.bodyFailure = closedBeforeTheEnd();
    }
  }
}

}  // namespace

void HttpCancelToken::cancel() {
  if (cancelled_) return;
  cancelled_ = true;
  emit cancelled();
}

std::optional<QByteArray> HttpResponse::header(QByteArrayView name) const {
  for (const auto& [key, value] : headers) {
    if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return std::nullopt;
}

HttpClient::HttpClient(HttpClientConfig config)
    : config_(std::move(config)), manager_(std::make_unique<QNetworkAccessManager>()) {
  if (!config_.retryWait) {
    config_.retryWait = [](std::chrono::milliseconds delay) { return QCoro::sleepFor(delay); };
  }
}

// The last owner may let go from inside a reply's own signal (a sink that
// fails aborts the reply and ends the request there); the manager deletes
// its replies with it, so it goes once that signal has returned.
HttpClient::~HttpClient() { manager_.release()->deleteLater(); }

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
      RetryInterceptor::logFailure(request.url, *failure);
      throw *failure;
    }
    RetryInterceptor::logRetry(request.url, *delay, attempt);
    co_await config_.retryWait(*delay);
  }
}

QCoro::Task<HttpResponse> HttpClient::sendOnce(const HttpRequest& request,
                                               const std::shared_ptr<HttpBodySink>& sink,
                                               std::optional<std::chrono::milliseconds> timeLeft,
                                               bool& headDelivered) {
  checkRequest(request);
  const HttpOptions& options = request.options;
  if (options.cancelToken && options.cancelToken->isCancelled()) throw HttpError(HttpError::Type::cancel);

  QNetworkRequest networkRequest(request.url);
  for (const auto& [name, value] : options.headers) networkRequest.setRawHeader(name, value);
  // Asked for here, a compressed body reaches pump() as sent: inflated as it
  // arrives and counted against the bound by what it inflates to, whatever
  // the ratio, with its declared length and its end checked. Qt's decoding
  // inflates whole buffers first and drops the declared length.
  if (!networkRequest.hasRawHeader("Accept-Encoding")) networkRequest.setRawHeader("Accept-Encoding", "gzip");
  const std::optional<qint64> bound =
      sink ? options.maxStreamBytes : std::optional<qint64>(options.maxBodyBytes);
  std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
      request.body.isEmpty() && request.method == "GET"
          ? manager_->get(networkRequest)
          : manager_->sendCustomRequest(networkRequest, request.method, request.body));
  QNetworkReply* raw = reply.get();
  // Every body is read as it arrives; a bounded buffer makes a fast server
  // wait for the reader instead of piling the body up in memory, and keeps
  // the network thread from flooding the event loop with a whole panel list
  // at once (hundreds of ms without a frame on a fast link).
  raw->setReadBufferSize(qint64(1) << 20);

  auto transfer = std::make_shared<Transfer>();
  transfer->acceptAnyStatus = options.acceptAnyStatus;
  transfer->maxBodyBytes = bound;
  transfer->sink = sink.get();
  const auto receiveTimeout = options.receiveTimeout.value_or(config_.receiveTimeout);
  // Both timers belong to the reply, so they and their handlers go with it.
  auto* connectTimer = new QTimer(raw);
  auto* receiveTimer = new QTimer(raw);
  connectTimer->setSingleShot(true);
  receiveTimer->setSingleShot(true);
  receiveTimer->setInterval(receiveTimeout);
  // Qt reports an abort as cancellation; remember why the client aborted.
  const auto abortFor = [raw, transfer](HttpError::Type type) {
    if (raw->isFinished()) return;
    transfer->ownTimeout = type;
    raw->abort();
  };
  QObject::connect(connectTimer, &QTimer::timeout, raw,
                   [abortFor] { abortFor(HttpError::Type::connectionTimeout); });
  QObject::connect(receiveTimer, &QTimer::timeout, raw,
                   [abortFor] { abortFor(HttpError::Type::receiveTimeout); });
  if (timeLeft) {
    auto* deadlineTimer = new QTimer(raw);
    deadlineTimer->setSingleShot(true);
    QObject::connect(deadlineTimer, &QTimer::timeout, raw, [abortFor, transfer] {
      transfer->deadlinePassed = true;
      abortFor(HttpError::Type::receiveTimeout);
    });
    deadlineTimer->start(std::max(*timeLeft, std::chrono::milliseconds(0)));
  }
  // Any sign of a live connection ends the connect limit; every later sign
  // of progress restarts the receive limit.
  const auto progress = [connectTimer, receiveTimer] {
    connectTimer->stop();
    receiveTimer->start();
  };
  QObject::connect(raw, &QNetworkReply::requestSent, raw, progress);
  QObject::connect(raw, &QNetworkReply::encrypted, raw, progress);
  QObject::connect(raw, &QNetworkReply::uploadProgress, raw, progress);
  QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, progress);
  // The head alone can say that the body is too large: fail before it comes.
  QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, transfer] {
    if (!transfer->tooLarge && declaredTooLarge(*raw, *transfer)) {
      transfer->tooLarge = true;
      raw->abort();
    }
  });
  QObject::connect(raw, &QNetworkReply::redirected, raw, [transfer] { ++transfer->response.redirects; });
  QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, transfer, sink, progress] {
    progress();
    if (transfer->stopped || transfer->tooLarge || transfer->sinkError || transfer->bodyFailure) return;
    if (!pump(*raw, *transfer)) raw->abort();
  });
  if (options.cancelToken) {
    QObject::connect(options.cancelToken.get(), &HttpCancelToken::cancelled, raw, [raw, transfer] {
      if (raw->isFinished()) return;
      transfer->cancelled = true;
      raw->abort();
    });
  }
  connectTimer->start(config_.connectTimeout);

  co_await raw;
  connectTimer->stop();
  receiveTimer->stop();

  const QNetworkReply::NetworkError code = raw->error();
  const QVariant statusAttribute = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const bool hasStatus = statusAttribute.isValid();
  const bool aborted = transfer->ownTimeout || transfer->cancelled || transfer->stopped ||
                       transfer->tooLarge || transfer->sinkError || transfer->bodyFailure;
  const bool transportFailed = !aborted && code != QNetworkReply::NoError &&
                               !(hasStatus && isStatusError(code, statusAttribute.toInt()));
  // The rest of the body, or the head of an answer without one.
  if (!aborted && !transportFailed && pump(*raw, *transfer)) checkComplete(*transfer);

  const Transfer& done = *transfer;
  headDelivered = done.headDelivered;
  if (done.sinkError) std::rethrow_exception(done.sinkError);
  if (done.deadlinePassed) {
    throw HttpError(
        HttpError::Type::receiveTimeout,
        QStringLiteral("not complete within the overall limit of %1 ms").arg(options.deadline->count()));
  }
  if (done.ownTimeout) {
    const auto limit =
        *done.ownTimeout == HttpError::Type::connectionTimeout ? config_.connectTimeout : receiveTimeout;
    throw HttpError(*done.ownTimeout, QStringLiteral("no answer within %1 ms").arg(limit.count()));
  }
  if (done.cancelled) throw HttpError(HttpError::Type::cancel);
  if (done.tooLarge) throw BodyTooLargeError(*done.maxBodyBytes);
  if (done.bodyFailure) throw *done.bodyFailure;
  if (transportFailed) {
    if (code == QNetworkReply::RemoteHostClosedError && done.headDelivered) throw closedBeforeTheEnd();
    throw transportError(code, raw->errorString());
  }
  if (done.stopped) co_return done.response;
  if (!hasStatus || !accepted(done.response.status, done.acceptAnyStatus)) {
    throw HttpError(HttpError::Type::badResponse, std::nullopt, nullptr,
                    hasStatus ? std::optional<int>(done.response.status) : std::nullopt);
  }
  co_return done.response;
}

}  // namespace kelv
