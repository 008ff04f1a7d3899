#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

#include <vector>

class QQuickItem;
class QQuickWindow;

namespace kelv {

// Gives the keyboard back when a popup closes. Qt hands it to the window's
// root, where no page hears it; this gives it to the item that had it when
// the popup opened (for a popup opened from another popup, the item the
// first one came from); should the popup's action have removed that item,
// to the nearest focus scope around it still shown; else to the item the
// popup is declared in. Unless something real took the focus meanwhile,
// such as the next popup.
// QML: `PopupFocusReturn { popup: root }`, inside the app's popup bases.
class PopupFocusReturn : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* popup READ popup WRITE setPopup NOTIFY popupChanged)

 public:
  explicit PopupFocusReturn(QObject* parent = nullptr);
  ~PopupFocusReturn() override;

  [[nodiscard]] QObject* popup() const { return popup_; }
  void setPopup(QObject* popup);

  // The item a popup's visual root (the item in the window's overlay) gives
  // the keyboard back to; nullptr when it is not one of ours.
  [[nodiscard]] static QQuickItem* returnTargetOf(QQuickItem* popupItem);

 signals:
  void popupChanged();

 private slots:
  void onAboutToShow();
  void onClosed();

 private:
  static void restore(QQuickWindow& window, const std::vector<QPointer<QQuickItem>>& candidates);
  [[nodiscard]] QQuickItem* popupItem() const;

  QPointer<QObject> popup_;
  QPointer<QQuickItem> target_;
  std::vector<QPointer<QQuickItem>> scopes_;
  // A closed popup's item has left the window: where it was shown.
  QPointer<QQuickWindow> window_;
};

}  // namespace kelv
