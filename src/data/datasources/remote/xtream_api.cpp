/*
 * Sends HTTP requests to one panel account and applies the first checks to its answers. get wraps
 * HttpClient with a per-request deadline, an optional shared deadline, the external stop token and
 * a body size cap, and maps exceptions to AppFailure types. fetchJson runs get, decodes the body
 * on a worker thread through PanelBody::read and appends a trace entry before checking the status,
 * so error answers are traced as well. The public operations build their URLs with
 * XtreamUrlBuilder and shape the results: lists through PanelBody::list, account and series info
 * through PanelBody::object, and guides as text or streamed to a file through an HttpBodySink.
 */
#include "data/datasources/remote/xtream_api.h"

#include "core/errors/app_failure.h"
#include "core/network/http_client.h"
#include "core/network/http_client_factory.h"
#include "core/utils/lenient_number.h"

#include <QCoroFuture>
#include <QFile>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace kelv {

namespace {

// Whether the client would decode this body as JSON.
bool declaresJson(const HttpResponse& response) {
  const auto type = response.header("content-type");
  // Without a content-type header the body is treated as text.
  if (!type) return false;
  const qsizetype semicolon = type->indexOf(';');
  // Parameters and case are dropped, so "Application/JSON; charset=utf-8" becomes
  // "application/json".
  const QByteArray media = (semicolon < 0 ? *type : type->left(semicolon)).trimmed().toLower();
  // The "+json" suffix admits structured types such as "application/vnd.api+json".
  return media == "application/json" || media == "text/json" || media.endsWith("+json");
}

std::optional<std::int64_t> contentLength(const HttpResponse& response) {
  const auto value = response.header("content-length");
  if (!value) return std::nullopt;
  return LenientNumber::parseInt(
      std::string_view(value->constData(), static_cast<std::size_t>(value->size())));
}

// The order matters: 401 and 403 are unauthorised before 404 is tested, 500 falls through to
// NetworkFailure, and any status below 400 passes.
void checkStatus(int status) {
  const QString detail = QStringLiteral("HTTP %1").arg(status);
  if (status == 401 || status == 403) throw UnauthorizedFailure(detail);
  if (status == 404) throw NotFoundFailure(detail);
  if (status >= 400) throw NetworkFailure(detail);
}

[[noreturn]] void failShape(const char* detail) {
  throw ParseFailure(ParseReason::generic, QString::fromUtf8(detail));
}

}  // namespace

bool XtreamApi::isAuthorised(const JsonValue& auth) {
  // Only the value one counts: integer 1, 1.0, the string "1" or true. 0, "0", "true", null and a
  // missing field are all false.
  if (auth.is_number_integer() || auth.is_number_unsigned()) return JsonCoercion::asInt(auth) == 1;
  if (auth.is_number_float()) return auth.get<double>() == 1.0;
  if (auth.is_string()) return auth.get_ref<const std::string&>() == "1";
  return auth.is_boolean() && auth.get<bool>();
}

XtreamApi::XtreamApi(XtreamUrlBuilder urls, std::shared_ptr<HttpClient> http)
    : XtreamApi(std::move(urls), std::move(http), Limits{}) {}

XtreamApi::XtreamApi(XtreamUrlBuilder urls, std::shared_ptr<HttpClient> http, Limits limits)
    : urls_(std::move(urls)), http_(std::move(http)), limits_(limits) {}

void XtreamApi::shareDeadline(std::chrono::milliseconds budget) {
  sharedEnd_ = QDeadlineTimer(budget, Qt::PreciseTimer);
  sharedBudget_ = budget;
}

QCoro::Task<HttpResponse> XtreamApi::get(std::string url, qint64 maxBytes, std::shared_ptr<HttpBodySink> sink,
                                         std::chrono::milliseconds limit) {
  // The message shows whole seconds with the fraction dropped, so 90500 ms reads "90 s".
  QString late = QStringLiteral("request exceeded %1 s").arg(limit.count() / 1000);
  if (sharedEnd_) {
    // Rounding up keeps 0.3 ms left from becoming zero and failing a request that still has time.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(sharedEnd_->remainingTimeAsDuration());
    // The request gets whichever end comes first. With a 120 s limit and 45 s left on the shared
    // budget, it gets 45 s and reports the shared budget on timeout.
    if (left <= limit) {
      limit = left;
      late = QStringLiteral("requests exceeded %1 s together").arg(sharedBudget_.count() / 1000);
    }
    // An already expired shared deadline has a negative remaining time and fails here without
    // sending anything.
    if (limit <= std::chrono::milliseconds::zero()) throw TimeoutFailure(late);
  }
  // A stop that was cancelled before this request starts ends it before any network work.
  if (limits_.stop && limits_.stop->isCancelled()) throw CancelledFailure();
  const QUrl target = QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::StrictMode);
  HttpOptions options;
  options.maxBodyBytes = maxBytes;
  // The same cap applies whether the body is buffered or streamed to a sink.
  options.maxStreamBytes = maxBytes;
  // A sink is a guide: silent no longer than a guide from an address may be.
  if (sink) options.receiveTimeout = limits_.silence;
  options.retrySilence = false;
  // A fresh token per request lets the deadline cancel only this request; the shared stop token is
  // forwarded into it below.
  options.cancelToken = std::make_shared<HttpCancelToken>();
  bool deadlinePassed = false;
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.setTimerType(Qt::PreciseTimer);
  // The lambda holds deadlinePassed by reference, which is sound because the timer lives in this
  // coroutine frame and destroying it removes the connection.
  QObject::connect(&deadline, &QTimer::timeout, options.cancelToken.get(),
                   [&deadlinePassed, token = options.cancelToken] {
                     deadlinePassed = true;
                     token->cancel();
                   });
  // The timer covers the whole request, body included, not just the wait for headers.
  deadline.start(limit);
  if (limits_.stop) {
    // Cancelling the shared stop token cancels this request's own token, and with it the transfer.
    QObject::connect(limits_.stop.get(), &HttpCancelToken::cancelled, options.cancelToken.get(),
                     &HttpCancelToken::cancel);
  }
  std::exception_ptr error;
  try {
    QCoro::Task<HttpResponse> request =
        sink ? http_->send(HttpRequest{"GET", target, {}, options}, std::move(sink))
             : http_->get(target, options);
    HttpResponse response = co_await std::move(request);
    co_return response;
  } catch (const AppFailure&) {
    throw;
  } catch (const BodyTooLargeError& e) {
    // As a playlist over the cap says it, not as an unexpected error.
    throw ParseFailure(ParseReason::generic,
                       QStringLiteral("panel answer larger than %1 bytes").arg(e.limit()));
  } catch (...) {
    // Other errors are stored so the deadline check can run before they are mapped.
    error = std::current_exception();
  }
  // A cancellation fired by this function's own timer is reported as a timeout, not as whatever
  // the cancellation error would map to.
  if (deadlinePassed) throw TimeoutFailure(late);
  std::rethrow_exception(HttpClientFactory::mapError(error));
}

QCoro::Task<PanelBody> XtreamApi::fetchJson(std::string url, std::string action) {
  // JSON answers use the JSON size cap and the general deadline, with no sink and therefore no
  // silence limit.
  const HttpResponse response = co_await get(std::move(url), limits_.maxJsonBytes, {}, limits_.deadline);
  const bool json = declaresJson(response);
  // Validating tens of MB of JSON would stall the event loop; a worker does it.
  // (The future is a named local: GCC 12 mishandles temporaries that live
  // across a co_await inside one expression.)
  const QByteArray bytes = response.body;
  // The QByteArray is captured by value, so the worker holds its own reference to the body bytes.
  QFuture<PanelBody> decoding = QtConcurrent::run([bytes, json] {
    return PanelBody::read(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), json);
  });
  PanelBody body = co_await decoding;
  // The trace entry is added before the status check, so a 404 or 500 answer still appears in the
  // trace with its delivered kind.
  trace_.push_back(XtreamResponseInfo{action, response.status, std::string(body.deliveredRoot()),
                                      contentLength(response), body.deliveredItems()});
  checkStatus(response.status);
  co_return body;
}

QCoro::Task<PanelList> XtreamApi::fetchList(std::string url, std::string action) {
  const PanelBody body = co_await fetchJson(std::move(url), action);
  // list throws ParseFailure when the answer is not a list or a keyed map of objects.
  co_return body.list(action);
}

QCoro::Task<JsonValue> XtreamApi::accountInfo() {
  const PanelBody body = co_await fetchJson(urls_.accountInfo(), "account_info");
  std::optional<JsonValue> object = body.object("null");
  // A list, scalar or empty answer where an account object is expected fails here; invalid JSON
  // has already thrown inside object().
  if (!object) failShape("account info: unexpected shape");
  const JsonValue& userInfo = JsonCoercion::field(*object, "user_info");
  // auth is checked only when user_info is an object; an answer without one is returned unchecked.
  if (userInfo.is_object() && !isAuthorised(JsonCoercion::field(userInfo, "auth"))) {
    throw UnauthorizedFailure(QStringLiteral("auth=0"));
  }
  co_return std::move(*object);
}

QCoro::Task<PanelList> XtreamApi::liveCategories() {
  return fetchList(urls_.liveCategories(), "get_live_categories");
}
QCoro::Task<PanelList> XtreamApi::liveStreams() { return fetchList(urls_.liveStreams(), "get_live_streams"); }
QCoro::Task<PanelList> XtreamApi::vodCategories() {
  return fetchList(urls_.vodCategories(), "get_vod_categories");
}
QCoro::Task<PanelList> XtreamApi::vodStreams() { return fetchList(urls_.vodStreams(), "get_vod_streams"); }
QCoro::Task<PanelList> XtreamApi::seriesCategories() {
  return fetchList(urls_.seriesCategories(), "get_series_categories");
}
QCoro::Task<PanelList> XtreamApi::seriesList() { return fetchList(urls_.seriesList(), "get_series"); }

QCoro::Task<JsonValue> XtreamApi::seriesInfo(std::string seriesId) {
  const PanelBody body = co_await fetchJson(urls_.seriesInfo(seriesId), "get_series_info");
  std::optional<JsonValue> object = body.object("get_series_info");
  // A series answer that is not an object, such as a list, fails as a parse error.
  if (!object) failShape("series info: unexpected shape");
  co_return std::move(*object);
}

QCoro::Task<std::string> XtreamApi::xmltvEpg() {
  const HttpResponse response =
      co_await get(urls_.xmltvEpg(), limits_.maxGuideBytes, {}, limits_.guideDeadline);
  checkStatus(response.status);
  // The whole guide is held in memory; an empty body gives "".
  co_return response.body.toStdString();
}

QCoro::Task<qint64> XtreamApi::downloadXmltvEpg(QString filePath) {
  // The file, the byte count and the sink are shared so that both callbacks and this coroutine see
  // the same objects.
  auto file = std::make_shared<QFile>(filePath);
  auto written = std::make_shared<qint64>(0);
  auto sink = std::make_shared<HttpBodySink>();
  // Error answers are not written; the status check below reports them.
  sink->onHead = [file](const HttpResponse& head) {
    // The file is opened and truncated only here, so an error status leaves any existing file at
    // filePath untouched.
    if (head.status >= 400) return false;
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      throw StorageFailure(QStringLiteral("cannot write the guide file: ") + file->errorString());
    }
    return true;
  };
  sink->onChunk = [file, written](QByteArrayView chunk) {
    *written += chunk.size();
    if (file->write(chunk.data(), chunk.size()) != chunk.size()) {
      throw StorageFailure(QStringLiteral("cannot write the guide file: ") + file->errorString());
    }
    return true;
  };
  const HttpResponse response =
      co_await get(urls_.xmltvEpg(), limits_.maxGuideBytes, sink, limits_.guideDeadline);
  // Reached only when get returns normally; on an exception the QFile closes when the last shared
  // reference is released.
  file->close();
  checkStatus(response.status);
  // The result is the total of all received chunks, all of which were written in full.
  co_return *written;
}

}  // namespace kelv
