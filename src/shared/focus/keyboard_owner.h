#pragma once

#include <QObject>
#include <QPointer>

#include <optional>
#include <vector>

class QQuickItem;
class QQuickWindow;

namespace kelv {

class KeyboardRing;

// The one place that decides where a window's keyboard goes when something
// opens over the page or closes again, and what Return does on a button.
// Pages and popups declare themselves through `Navigation` (navigation.h);
// the rules:
// - A popup, as it opens, notes the item that has the keyboard (for a popup
//   opened from another popup, the item the first one came from); as it
//   shows, its declared first focus takes the keyboard.
// - When a popup closes and the keyboard is on nothing shown (Qt hands it to
//   the window's root), it goes back to that item; should the popup's action
//   have removed it, to the nearest focus scope around it still shown; else
//   to the item the popup is declared in, or the focus scope around it when
//   that item takes no keys (a plain item round a page: what had the keyboard
//   in there, the page's first focus); else (a page opened over them all)
//   to the page on screen. Something real that took the keyboard meanwhile,
//   such as the next popup, keeps it.
// - A page opened over another takes the keyboard (its declared first focus,
//   else the page); when it goes, the item that opened it takes it back,
//   else the nearest shown scope around that.
// - A page that shows again (the one above it popped) keeps what had the
//   keyboard in it while that is shown; else its nearest shown focus scope
//   takes it, else the page.
// - Return and Enter on a focused button act as its Space: Qt Quick's
//   buttons, check boxes and menu items answer Space only. Not inside an
//   item that declares them its own (a multi-screen tile: Enter toggles its
//   controls, also from its mute button).
// - While keys drive the window (a key came after the last press of the
//   pointer), whatever takes the keyboard is scrolled into view, the least
//   that shows it, and again where the window's new size lays it out: a
//   click leaves everything where it is, under the pointer.
// - The control that has the keyboard shows the focus ring (KeyboardRing).
class KeyboardOwner : public QObject {
  Q_OBJECT

 public:
  // The owner of `window`'s keyboard, made on first use; it lives with the window.
  [[nodiscard]] static KeyboardOwner& of(QQuickWindow& window);

  // `popup` is a Popup, Dialog, Menu or Drawer of Qt Quick Controls.
  void popupOpening(QObject* popup);
  void popupShown(QQuickItem* firstFocus);
  void popupClosed(QObject* popup);
  // The pointer was pressed in the window (a click, a touch).
  void pointerPressed();
  // True when `item` is the visual root of a popup that is open.
  [[nodiscard]] bool isOpenPopup(const QQuickItem* item) const;
  // `item`, outside the popup that has the keyboard, came to show and would
  // take it: it takes it only once that popup closes. False when no popup
  // has the keyboard.
  bool deferUnderPopup(QQuickItem* item);

  // A grid's link took the keyboard at `column` onto `to`, no grid (the ad
  // between two grids): a link on from there into a grid keeps the column.
  void carryColumn(QQuickItem* to, int column);
  [[nodiscard]] std::optional<int> carriedColumn(const QQuickItem* from) const;

  // `page` (closing destroys it) is shown over `opener`.
  void pageOpened(QQuickItem* page, QQuickItem* opener);
  // `page` shows again, or for the first time.
  void pageShown(QQuickItem* page);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Where the keyboard goes back to, best first.
  using Candidates = std::vector<QPointer<QQuickItem>>;
  struct OpenPopup {
    QPointer<QObject> popup;
    // Still there to find it by once the popup is destroyed.
    const QObject* key;
    QPointer<QQuickItem> item;
    Candidates back;
  };

  explicit KeyboardOwner(QQuickWindow& window);

  [[nodiscard]] bool holdsKeyboard(const QQuickItem* item) const;
  [[nodiscard]] Candidates returnPath(QQuickItem* from, QQuickItem* last) const;
  [[nodiscard]] std::optional<Candidates> forget(const QObject* popup);
  // A popup made in a row goes with the row its action removed, unclosed.
  void popupDestroyed(QObject* popup);
  void giveBack(const Candidates& candidates);
  [[nodiscard]] const OpenPopup* openPopupHolding(const QQuickItem* item) const;
  void settlePage(QQuickItem* page);
  void watchFocusShown();
  void focusMoved();
  void laidOutAgain();
  void revealFocus();

  QQuickWindow& window_;
  std::vector<OpenPopup> popups_;
  // Where popups are shown: never a place for the keyboard.
  QPointer<QQuickItem> overlay_;
  // The page of the stack shown last.
  QPointer<QQuickItem> shownPage_;
  bool closing_ = false;
  QMetaObject::Connection focusHidden_;
  QPointer<QQuickItem> carriedTo_;
  int carriedColumn_ = -1;
  // A key came after the last press of the pointer.
  bool keysDrive_ = false;
  KeyboardRing* ring_ = nullptr;
  // A key is being delivered.
  bool keyDelivering_ = false;
  bool revealQueued_ = false;
};

}  // namespace kelv
