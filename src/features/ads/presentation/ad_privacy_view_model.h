#pragma once

#include "core/state/qml_container.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>

#include <memory>

namespace kelv {

// The advertising-and-privacy sheet: offers the consent manager's privacy
// options and says so when there are none.
class AdPrivacyViewModel : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)

 public:
  explicit AdPrivacyViewModel(QObject* parent = nullptr);
  explicit AdPrivacyViewModel(state::Container& container, QObject* parent = nullptr);
  ~AdPrivacyViewModel() override;

  Q_INVOKABLE void showPrivacyOptions();
  QCoro::Task<void> runPrivacyOptions();

 signals:
  // A short message for the screen that opened the sheet.
  void message(const QString& text);

 private:
  void attach(state::Container& container) override;

  state::Container* container_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelv
