#include "features/announcements/data/http_announcement_source.h"

#include "core/network/http_client_factory.h"
#include "features/announcements/data/api_config.h"

#include <QTimer>

#include <memory>
#include <stdexcept>

namespace kelv {

QCoro::Task<std::optional<std::vector<Announcement>>> HttpAnnouncementSource::fetch(std::string deviceId,
                                                                                    std::string lang,
                                                                                    std::string tier) {
  try {
    auto request = fetchOrThrow(std::move(deviceId), std::move(lang), std::move(tier));
    co_return co_await std::move(request);
  } catch (...) {
    co_return std::nullopt;  // the caller keeps what it has
  }
}

QCoro::Task<std::optional<std::vector<Announcement>>> HttpAnnouncementSource::fetchOrThrow(
    std::string deviceId, std::string lang, std::string tier) {
  ApiConfig::Query query{{"tier", std::move(tier)}, {"lang", std::move(lang)}};
  if (!deviceId.empty()) query.emplace_back("deviceId", std::move(deviceId));
  const QUrl url = ApiConfig(baseUrl_).route("api/v1/announcements", query);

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
  headDeadline.start(kHeadTimeout);

  auto body = std::make_shared<QByteArray>();
  HttpBodySink sink;
  sink.onHead = [&headDeadline](const HttpResponse& head) {
    headDeadline.stop();
    return head.status == 200;  // other bodies are not needed
  };
  sink.onChunk = [body](QByteArrayView chunk) {
    if (body->size() + chunk.size() > kMaxBodyBytes) throw std::length_error("announcement list too large");
    body->append(chunk);
    return true;
  };
  auto request = client->getStream(url, std::move(sink), std::move(options));
  const HttpResponse response = co_await std::move(request);
  if (response.status != 200) co_return std::nullopt;
  // Malformed UTF-8 inside strings is a parse error too.
  co_return Announcement::listFromJson(nlohmann::ordered_json::parse(body->cbegin(), body->cend()));
}

}  // namespace kelv
