#pragma once

#include "core/state/container.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>

#include <memory>

namespace kelv {

// The "Privacy choices" action of the advertising sheet.
class AdPrivacyModel : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit AdPrivacyModel(QObject* parent = nullptr);
  explicit AdPrivacyModel(state::Container& container, QObject* parent = nullptr);

  // Opens the consent manager's options; `unavailable` when it has none to show.
  Q_INVOKABLE void showPrivacyOptions();

 signals:
  void unavailable();

 private:
  QCoro::Task<void> run();

  state::Container* container_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelv
