#pragma once

#include "core/state/qml_container.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantMap>

#include <memory>

namespace kelv {

// Pops up each new in-app announcement once, newest first, one at a time:
// its id is recorded as popped before the dialog opens and as read when it
// closes. Also routes taps on system notifications to the notifications screen.
class AnnouncementPopupHostModel : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  // The announcement whose dialog is open (id, title, body, url); empty when none.
  Q_PROPERTY(QVariantMap current READ current NOTIFY currentChanged)
  Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)

 public:
  explicit AnnouncementPopupHostModel(QObject* parent = nullptr);
  AnnouncementPopupHostModel(state::Container& container, QObject* parent = nullptr);

  [[nodiscard]] QVariantMap current() const { return current_; }
  [[nodiscard]] bool showing() const noexcept { return !current_.isEmpty(); }

  // The view calls this when the dialog has closed.
  Q_INVOKABLE void dialogClosed();
  Q_INVOKABLE void openLink(const QString& url);

 signals:
  void currentChanged();

 private:
  // After the current frame, so a change made while painting settles first.
  void showPendingLater();
  void maybeShow();

  void attach(state::Container& container) override;

  state::Container* container_ = nullptr;
  state::Subscription subscription_;
  QVariantMap current_;
};

}  // namespace kelv
