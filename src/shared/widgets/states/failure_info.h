/*
 * Wraps a caught exception_ptr as a QML object. Its icon, title, message, detail and hasDetail
 * properties each call describeFailure anew, so no text is cached. The single changed signal,
 * raised when the interface language changes, makes QML re-read all five properties. View models
 * create it; QML cannot.
 */
#pragma once

#include "shared/widgets/states/describe_failure.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <exception>

namespace kelv {

// A caught error as QML sees it: ErrorState binds to it. Texts follow the
// interface language.
class FailureInfo : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by view models")
  Q_PROPERTY(QString icon READ icon NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(QString detail READ detail NOTIFY changed)
  Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY changed)

 public:
  explicit FailureInfo(std::exception_ptr error, QObject* parent = nullptr,
                       FailureMoment moment = FailureMoment::any);

  [[nodiscard]] QString icon() const { return description().icon; }
  [[nodiscard]] QString title() const { return description().title; }
  [[nodiscard]] QString message() const { return description().message; }
  // A missing detail reads as an empty string; hasDetail tells that case apart from a present but
  // empty detail.
  [[nodiscard]] QString detail() const { return description().detail.value_or(QString()); }
  [[nodiscard]] bool hasDetail() const { return description().detail.has_value(); }
  // The original error, for callers that need more than its texts, for example to rethrow it.
  [[nodiscard]] const std::exception_ptr& error() const noexcept { return error_; }

 signals:
  void changed();

 private:
  [[nodiscard]] FailureDescription description() const;
  std::exception_ptr error_;
  FailureMoment moment_;
};

}  // namespace kelv
