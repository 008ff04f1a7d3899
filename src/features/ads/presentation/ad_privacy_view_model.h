#pragma once

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>

#include <memory>

namespace kelv {

namespace state {
class Container;
}

// The advertising-and-privacy sheet: offers the consent manager's privacy
// options and says so when there are none.
class AdPrivacyViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT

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
  state::Container* container_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelv
