#pragma once

#include "data/services/connection_test_report.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>

namespace kelv {

class HttpClient;
class HttpCancelToken;

// Fires once a step's wait is over (answer, time limit or cancellation).
class StepSignal : public QObject {
  Q_OBJECT
 signals:
  void done();
};

// Diagnoses a source URL step by step: URL, DNS, TCP, one HTTP GET, and
// whether the answer starts like an M3U playlist. Only observes; never
// throws. Reads no more of the answer than the 4 KB head it judges, and
// `cancel` (the dialog closing) ends a run at once. A panel account is asked
// at its API address with the typed user name and password, and its last
// step judges the account answer; neither credential appears in a step.
class ConnectionTestService : public QObject {
  Q_OBJECT

 public:
  static constexpr int kLookupTimeoutMs = 8000;
  static constexpr int kConnectTimeoutMs = 8000;
  static constexpr int kReceiveTimeoutMs = 30000;

  // The typed credentials of a panel account.
  struct Panel {
    QString username;
    QString password;
  };

  explicit ConnectionTestService(std::shared_ptr<HttpClient> http, QObject* parent = nullptr);
  ~ConnectionTestService() override;

  QCoro::Task<ConnectionTestReport> testUrl(QString input);
  QCoro::Task<ConnectionTestReport> testPanel(QString server, QString username, QString password);
  // Stops a running test; its report holds the steps done so far.
  void cancel();

  // The text as a URL with a host, "http://" added when no scheme was typed.
  [[nodiscard]] static std::optional<QUrl> normalizeUrl(const QString& text);
  // The explicit port, else 443 for https and 80 for every other scheme.
  [[nodiscard]] static int portOf(const QUrl& url);

 signals:
  void cancelled();

 private:
  QCoro::Task<ConnectionTestReport> run(QString input, std::optional<Panel> panel);
  QCoro::Task<void> runHttp(QString requestUrl, ConnectionTestReport& report);
  QCoro::Task<void> runPanel(const QUrl& base, const Panel& panel, ConnectionTestReport& report);
  // Reads at most `limit` bytes of the answer into `head`; the HTTP step is
  // added to the report. False when the step failed.
  QCoro::Task<bool> fetchHead(QString requestUrl, qsizetype limit, QByteArray& head,
                              ConnectionTestReport& report, std::optional<Panel> panel);

  std::shared_ptr<HttpClient> http_;
  std::shared_ptr<HttpCancelToken> cancelToken_;
  bool cancelled_ = false;
};

}  // namespace kelv
