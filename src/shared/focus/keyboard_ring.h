#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QQuickItem;
class QQuickWindow;

namespace kelv {

// Puts the focus ring (FocusRing.qml) on the control that has the window's
// keyboard: Qt Quick's buttons, check boxes, rows, menu items and text
// fields show it faintly or not at all. Every control that takes focus has it while it holds
// the keyboard, unless the mouse gave it (a click shows where the pointer
// is). It lies inside the control's insets, so an inset button is ringed
// where it is drawn, with its background's corners. Items that are no controls show their focus themselves
// (Focusable). While a drop-down's list is open, the ring is on the entry
// the keys are on. One per window, made by its KeyboardOwner.
class KeyboardRing : public QObject {
  Q_OBJECT

 public:
  KeyboardRing(QQuickWindow& window, QObject* parent);

  // From a press of the pointer to the next key, nothing is ringed: what a
  // click opened or left the keyboard on shows it when keys come.
  void setPointerDrives(bool drives);

 private:
  void follow();
  // What the ring goes round now: the control, or its open list's entry;
  // null when nothing is to be ringed.
  [[nodiscard]] QQuickItem* target() const;
  Q_SLOT void refresh();
  void make();
  void place();
  void remove();
  void markPointerFocus();

  QQuickWindow& window_;
  // The control that has the keyboard, whether it is ringed or not.
  QPointer<QQuickItem> control_;
  QPointer<QQuickItem> ring_;
  // What the ring was made round.
  QPointer<QQuickItem> ringed_;
  bool making_ = false;
  bool pointerDrives_ = false;
  // The keys moved in the control's open list: the control is theirs, however
  // it got the keyboard.
  bool keysInList_ = false;
  QMetaObject::Connection reasonChanged_;
  QMetaObject::Connection listShown_;
  QMetaObject::Connection entryMoved_;
};

}  // namespace kelv
