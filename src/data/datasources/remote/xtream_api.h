#pragma once

#include "data/datasources/remote/panel_body.h"
#include "data/datasources/remote/panel_list.h"
#include "data/datasources/remote/xtream_response_info.h"
#include "data/datasources/remote/xtream_url_builder.h"
#include "data/models/json_coercion.h"

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelv {

class HttpCancelToken;
class HttpClient;
struct HttpResponse;
struct HttpBodySink;

// Requests to one panel account and the first checks of its answers. Every
// operation completes with its value or fails with an AppFailure; a server
// address that makes no valid URL fails with FormatError before any request.
class XtreamApi {
 public:
  // Bounds on what a panel can make the app hold or wait for.
  struct Limits {
    // A JSON answer is held whole while it is read; real lists stay far
    // below this, and a bigger one fails as too large instead of eating memory.
    qint64 maxJsonBytes = qint64(128) * 1024 * 1024;
    qint64 maxGuideBytes = qint64(512) * 1024 * 1024;
    // The whole request, body included, as long as a playlist download: the
    // silence limit alone lets a body trickle in without end.
    std::chrono::milliseconds deadline{std::chrono::minutes(2)};
    // A guide may take as long as a guide from a URL, no longer.
    std::chrono::milliseconds guideDeadline{std::chrono::minutes(5)};
    // A guide download that sends no byte for this long fails.
    std::chrono::milliseconds silence{std::chrono::seconds(30)};
    // Ends every request, running or to come, with CancelledFailure once cancelled.
    std::shared_ptr<HttpCancelToken> stop;
  };

  XtreamApi(XtreamUrlBuilder urls, std::shared_ptr<HttpClient> http);
  XtreamApi(XtreamUrlBuilder urls, std::shared_ptr<HttpClient> http, Limits limits);

  // The requests from now on share one deadline `budget` away: each ends by
  // it, and one that would start after it fails at once as a timeout.
  void shareDeadline(std::chrono::milliseconds budget);

  // Whether an account answer's "auth" says the user name and password were accepted.
  [[nodiscard]] static bool isAuthorised(const JsonValue& auth);

  [[nodiscard]] const XtreamUrlBuilder& urls() const noexcept { return urls_; }
  // One entry per JSON answer received, in the order of the answers.
  [[nodiscard]] const std::vector<XtreamResponseInfo>& trace() const noexcept { return trace_; }

  QCoro::Task<JsonValue> accountInfo();
  QCoro::Task<PanelList> liveCategories();
  QCoro::Task<PanelList> liveStreams();
  QCoro::Task<PanelList> vodCategories();
  QCoro::Task<PanelList> vodStreams();
  QCoro::Task<PanelList> seriesCategories();
  QCoro::Task<PanelList> seriesList();
  QCoro::Task<JsonValue> seriesInfo(std::string seriesId);
  // The guide document as text ("" for an empty body).
  QCoro::Task<std::string> xmltvEpg();
  // The guide document written to `filePath` (replaced), for guides too big
  // to hold in memory; returns the number of bytes written.
  QCoro::Task<qint64> downloadXmltvEpg(QString filePath);

 private:
  QCoro::Task<PanelBody> fetchJson(std::string url, std::string action);
  QCoro::Task<PanelList> fetchList(std::string url, std::string action);
  QCoro::Task<HttpResponse> get(std::string url, qint64 maxBytes, std::shared_ptr<HttpBodySink> sink,
                                std::chrono::milliseconds deadline);

  XtreamUrlBuilder urls_;
  std::shared_ptr<HttpClient> http_;
  Limits limits_;
  std::optional<QDeadlineTimer> sharedEnd_;
  std::chrono::milliseconds sharedBudget_{0};
  std::vector<XtreamResponseInfo> trace_;
};

}  // namespace kelv
