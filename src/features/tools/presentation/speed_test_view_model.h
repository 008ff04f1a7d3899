#pragma once

#include "features/tools/domain/speed_test_result.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QUrl>

#include <QCoroTask>

#include <memory>

namespace kelv {

// The network check: five latency probes one after the other, then one
// timed download. Nothing is contacted until `start` is called.
class SpeedTestViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool running READ running NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  Q_PROPERTY(Stage stage READ stage NOTIFY changed)
  Q_PROPERTY(bool hasResult READ hasResult NOTIFY changed)
  Q_PROPERTY(QString downloadText READ downloadText NOTIFY changed)
  Q_PROPERTY(int latencyMs READ latencyMs NOTIFY changed)
  Q_PROPERTY(int jitterMs READ jitterMs NOTIFY changed)
  // Replaced by tests with loopback addresses.
  Q_PROPERTY(QUrl probeUrl MEMBER probeUrl_)
  Q_PROPERTY(QUrl downloadUrl MEMBER downloadUrl_)

 public:
  enum class Stage { Idle, Latency, Download };
  Q_ENUM(Stage)

  static constexpr int kProbes = 5;

  explicit SpeedTestViewModel(QObject* parent = nullptr);
  ~SpeedTestViewModel() override;

  [[nodiscard]] bool running() const noexcept { return running_; }
  [[nodiscard]] bool failed() const noexcept { return failed_; }
  [[nodiscard]] Stage stage() const noexcept { return stage_; }
  [[nodiscard]] bool hasResult() const noexcept { return result_.has_value(); }
  [[nodiscard]] const std::optional<SpeedTestResult>& result() const noexcept { return result_; }
  // "12.3 Mbps", or "—" when no speed could be computed.
  [[nodiscard]] QString downloadText() const;
  [[nodiscard]] int latencyMs() const noexcept { return result_ ? result_->latencyMs : 0; }
  [[nodiscard]] int jitterMs() const noexcept { return result_ ? result_->jitterMs : 0; }

  // Starts a run; ignored while one is running.
  Q_INVOKABLE void start();
  // The run itself, for callers that wait for it.
  QCoro::Task<void> run();

 signals:
  void changed();

 private:
  QUrl probeUrl_;
  QUrl downloadUrl_;
  bool running_ = false;
  bool failed_ = false;
  Stage stage_ = Stage::Idle;
  std::optional<SpeedTestResult> result_;
  // Lets a run outlive a closed page without touching it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelv
