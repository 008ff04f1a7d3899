/*
 * Fetches the announcement list over HTTP and turns every failure into a short description that is
 * logged once. fetch builds the query URL and awaits fetchOrThrow; on any exception, kindOf maps
 * it to a text. reported_ remembers which texts were already logged and is emptied after a
 * success, so a repeated failure is logged again only after a success in between. fetchOrThrow
 * streams the body into a shared buffer, with a size cap and a deadline for the response head,
 * then parses it as JSON.
 */
#include "features/announcements/data/http_announcement_source.h"

#include "core/logging/app_logger.h"
#include "core/network/http_client_factory.h"
#include "features/announcements/announcements_log.h"
#include "features/announcements/data/api_config.h"

#include <QTimer>

#include <memory>
#include <stdexcept>

namespace kelv {

namespace {

// Why a fetch gave nothing, in a few words; one log line per kind of answer.
class FeedFailure : public std::runtime_error {
 public:
  explicit FeedFailure(const QString& kind) : std::runtime_error(kind.toStdString()) {}
};

// Rethrows the stored exception so that each catch clause matches its type. A cancel comes from
// the head deadline and reads as "no answer within 12 s" (12000 ms / 1000).
QString kindOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const FeedFailure& e) {
    return QString::fromStdString(e.what());
  } catch (const BodyTooLargeError& e) {
    return QStringLiteral("list larger than %1 bytes").arg(e.limit());
  } catch (const HttpError& e) {
    return e.type() == HttpError::Type::cancel ? QStringLiteral("no answer within %1 s")
                                                     .arg(HttpAnnouncementSource::kHeadTimeout.count() / 1000)
                                               : HttpError::typeName(e.type());
  } catch (const nlohmann::json::exception&) {
    return QStringLiteral("malformed JSON");
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace

QCoro::Task<std::optional<std::vector<Announcement>>> HttpAnnouncementSource::fetch(std::string deviceId,
                                                                                    std::string lang,
                                                                                    std::string tier) {
  ApiConfig::Query query{{"tier", std::move(tier)}, {"lang", std::move(lang)}};
  // An empty device id leaves the parameter out instead of sending "deviceId=", so the query then
  // holds only tier and lang, in that order.
  if (!deviceId.empty()) query.emplace_back("deviceId", std::move(deviceId));
  const QUrl url = ApiConfig(baseUrl_).route("api/v1/announcements", query);
  QString kind;
  try {
    auto request = fetchOrThrow(url);
    std::vector<Announcement> list = co_await std::move(request);
    // A success empties the record of logged failures, so the next failure of any kind is logged
    // again.
    reported_.clear();
    co_return list;
  } catch (...) {
    kind = kindOf(std::current_exception());
  }
  // The caller keeps what it has; a feed that keeps failing the same way is said once.
  if (reported_.insert(kind).second) {
    AppLogger::instance().warning(lcAnnouncements(), QStringLiteral("announcements unavailable: ") + kind +
                                                         QStringLiteral("; ") +
                                                         AppLogger::sanitize(url.toString()));
  }
  co_return std::nullopt;
}

QCoro::Task<std::vector<Announcement>> HttpAnnouncementSource::fetchOrThrow(QUrl url) {
  // A new client per request: dropping it abandons any open connection.
  const auto client = HttpClientFactory::create(kConnectTimeout, kHeadTimeout);
  HttpOptions options;
  options.headers = {{"X-App-Key", QByteArray::fromStdString(accessToken_)}, {"accept", "application/json"}};
  options.acceptAnyStatus = true;
  options.cancelToken = std::make_shared<HttpCancelToken>();

  // The head must arrive within the limit counted from the start, whatever
  // the connection and retries took.
  QTimer headDeadline;
  headDeadline.setSingleShot(true);
  QObject::connect(&headDeadline, &QTimer::timeout, options.cancelToken.get(), &HttpCancelToken::cancel);
  // The timer lives in this coroutine's frame, so it is stopped and destroyed when fetchOrThrow
  // finishes, whichever way it ends.
  headDeadline.start(kHeadTimeout);

  auto body = std::make_shared<QByteArray>();
  HttpBodySink sink;
  // Stopping the timer here ends the deadline. After that, the pace of the body is bounded only by
  // the client built with kHeadTimeout. Returning false for a status other than 200 declines that
  // body.
  sink.onHead = [&headDeadline](const HttpResponse& head) {
    headDeadline.stop();
    return head.status == 200;  // other bodies are not needed
  };
  sink.onChunk = [body](QByteArrayView chunk) {
    // The check comes before the append, so the buffer never exceeds 4,194,304 bytes. With
    // 4,194,000 bytes held, a 500-byte chunk makes 4,194,500, which throws BodyTooLargeError;
    // kindOf reports that as the size limit.
    if (body->size() + chunk.size() > kMaxBodyBytes) throw BodyTooLargeError(kMaxBodyBytes);
    body->append(chunk);
    return true;
  };
  auto request = client->getStream(url, std::move(sink), std::move(options));
  const HttpResponse response = co_await std::move(request);
  // A status other than 200 has had its body declined and becomes a failure such as "HTTP 404".
  if (response.status != 200) throw FeedFailure(QStringLiteral("HTTP %1").arg(response.status));
  // Malformed UTF-8 inside strings is a parse error too.
  const auto json = nlohmann::ordered_json::parse(body->cbegin(), body->cend(), nullptr, false);
  if (json.is_discarded()) {
    // The content-type, cut to 60 characters, separates something like "not JSON (text/html)" from
    // a JSON body that is simply broken.
    const QByteArray type = response.header("content-type").value_or(QByteArray());
    throw FeedFailure(type.isEmpty()
                          ? QStringLiteral("malformed JSON")
                          : QStringLiteral("not JSON (%1)").arg(QString::fromLatin1(type.left(60))));
  }
  // listFromJson drops bad entries instead of failing, so any well-formed JSON document counts as
  // a success, even one with no usable items.
  co_return Announcement::listFromJson(json);
}

}  // namespace kelv
