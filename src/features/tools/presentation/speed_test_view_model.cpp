/*
 * Runs the network check as one coroutine: `kProbes` timed probe requests one after another, then
 * one timed download, all through a client created for that run. `start` launches `run` and
 * ignores calls while a run is active. `run` publishes its stage through `changed` and stores a
 * `SpeedTestResult`, or sets `failed` when any step throws. A shared `alive_` flag, cleared by the
 * destructor, lets an unfinished run stop without touching a destroyed model.
 */
#include "features/tools/presentation/speed_test_view_model.h"

#include "core/async/detach.h"
#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "core/network/http_client.h"
#include "core/network/http_client_factory.h"
#include "features/tools/tools_log.h"

#include <QElapsedTimer>

namespace kelv {

namespace {

// Public endpoints, contacted only when the user starts a run.
constexpr char kProbeUrl[] = "https://www.gstatic.com/generate_204";
constexpr char kDownloadUrl[] = "https://speed.cloudflare.com/__down?bytes=10000000";
// A 30 s receive timeout lets a slow download run instead of failing early.
constexpr std::chrono::milliseconds kDownloadReceiveTimeout{30'000};

}  // namespace

SpeedTestViewModel::SpeedTestViewModel(QObject* parent)
    : QObject(parent),
      probeUrl_(QString::fromLatin1(kProbeUrl)),
      downloadUrl_(QString::fromLatin1(kDownloadUrl)) {}

// A running `run` still holds this flag and checks it after each await.
SpeedTestViewModel::~SpeedTestViewModel() { *alive_ = false; }

QString SpeedTestViewModel::downloadText() const {
  // A dash is shown when there is no result yet, or when the download took no measurable time.
  if (!result_ || !result_->downloadMbps) return QStringLiteral("—");
  // One decimal place, for example "12.3 Mbps".
  return QString::number(*result_->downloadMbps, 'f', 1) + QStringLiteral(" Mbps");
}

void SpeedTestViewModel::start() {
  if (running_) return;
  // Failures inside `run` are caught there, so `detach` only logs under the tools category.
  detach(run(), lcTools());
}

QCoro::Task<void> SpeedTestViewModel::run() {
  // Checked again for callers that await `run` directly.
  if (running_) co_return;
  running_ = true;
  failed_ = false;
  // Any earlier result is cleared so QML does not show it during the new run.
  result_.reset();
  stage_ = Stage::Latency;
  emit changed();

  // The flag and both URLs are copied into the coroutine frame, so later steps do not depend on
  // the model's members until `alive` has been checked.
  const auto alive = alive_;
  const QUrl probeUrl = probeUrl_;
  const QUrl downloadUrl = downloadUrl_;
  // Released when the run ends, whatever its outcome: that closes the client.
  std::shared_ptr<HttpClient> client = HttpClientFactory::create();
  std::optional<SpeedTestResult> result;
  try {
    std::vector<qint64> probes;
    for (int i = 0; i < kProbes; ++i) {
      HttpOptions options;
      // Any status is accepted, because only the round-trip time of each probe is measured.
      options.acceptAnyStatus = true;
      QElapsedTimer timer;
      timer.start();
      auto probe = client->get(probeUrl, std::move(options));
      co_await std::move(probe);
      // Each probe is timed from sending the request to receiving the full response.
      probes.push_back(timer.elapsed());
    }
    // A model destroyed during the probes ends the run before the download starts.
    if (!*alive) co_return;
    stage_ = Stage::Download;
    emit changed();

    HttpOptions options;
    options.receiveTimeout = kDownloadReceiveTimeout;
    QElapsedTimer timer;
    timer.start();
    auto download = client->get(downloadUrl, std::move(options));
    const HttpResponse response = co_await std::move(download);
    // An error page is not the download: measuring it would report a speed
    // for a few hundred bytes.
    if (response.status < 200 || response.status >= 300) {
      throw NetworkFailure(QStringLiteral("download answered with status %1").arg(response.status));
    }
    // The body size is taken as the byte count, and the timer covers the whole request.
    result = computeSpeedTestResult(std::move(probes), response.body.size(), timer.elapsed());
  } catch (...) {
    AppLogger::instance().warning(lcTools(), QStringLiteral("network check failed"),
                                  std::current_exception());
  }
  // After the model is destroyed, no member is written.
  if (!*alive) co_return;
  running_ = false;
  result_ = result;
  // `failed` is the inverse of having a result.
  failed_ = !result;
  emit changed();
}

}  // namespace kelv
