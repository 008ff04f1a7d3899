/*
 * Runs one connection test for the dialog and holds its report. URL, panel flag and credentials
 * are set first; start() then creates a service and detaches run(), which fills the steps model
 * and elapsed time when the report arrives. A set service_ marks the test as started, so a second
 * start() does nothing. The coroutine holds the service by shared pointer and the model by
 * QPointer, so a closed dialog cancels a run in progress and its late report is dropped.
 */
#include "features/playlists/presentation/connection_test_view_model.h"

#include "core/async/detach.h"
#include "core/network/http_client_factory.h"
#include "data/data_log.h"
#include "data/services/connection_test_service.h"
#include "l10n/l10n.h"

#include <limits>

namespace kelv {

ConnectionTestViewModel::ConnectionTestViewModel(QObject* parent) : QObject(parent) {
  connect(&L10n::instance(), &L10n::languageChanged, this, &ConnectionTestViewModel::reportChanged);
}

ConnectionTestViewModel::~ConnectionTestViewModel() {
  // Nothing waits for the report any more; the run ends at once.
  if (service_ && testing()) service_->cancel();
}

void ConnectionTestViewModel::setUrl(const QString& url) {
  if (url == url_) return;
  url_ = url;
  emit urlChanged();
}

void ConnectionTestViewModel::setUsername(const QString& username) {
  if (username == username_) return;
  username_ = username;
  // Credentials and the panel flag share urlChanged.
  emit urlChanged();
}

void ConnectionTestViewModel::setPassword(const QString& password) {
  if (password == password_) return;
  password_ = password;
  emit urlChanged();
}

void ConnectionTestViewModel::setPanel(bool panel) {
  if (panel == panel_) return;
  panel_ = panel;
  emit urlChanged();
}

QString ConnectionTestViewModel::totalText() const {
  if (!elapsed_) return {};
  // The total is given in whole milliseconds, capped at int max.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*elapsed_).count();
  return L10n::current().ctTotal(
      static_cast<int>(std::min<std::int64_t>(ms, std::numeric_limits<int>::max())));
}

void ConnectionTestViewModel::start() {
  // A blank URL starts nothing; the trimmed URL is what gets tested.
  if (service_ || url_.trimmed().isEmpty()) return;
  // A new client per dialog, with the default limits.
  service_ = std::make_shared<ConnectionTestService>(HttpClientFactory::create());
  auto test =
      panel_ ? service_->testPanel(url_.trimmed(), username_, password_) : service_->testUrl(url_.trimmed());
  detach(run(service_, this, std::move(test)), lcImport());
}

QCoro::Task<void> ConnectionTestViewModel::run(
    [[maybe_unused]] std::shared_ptr<ConnectionTestService> service, QPointer<ConnectionTestViewModel> self,
    QCoro::Task<ConnectionTestReport> test) {
  // `service` keeps the service alive until its run ends, even after the dialog is gone.
  ConnectionTestReport report = co_await std::move(test);
  // The dialog is gone, so the report is discarded.
  if (!self) co_return;
  self->steps_.setSteps(std::move(report.steps));
  self->elapsed_ = report.elapsed;
  emit self->reportChanged();
}

}  // namespace kelv
