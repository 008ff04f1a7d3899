#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <array>
#include <optional>

class QKeyEvent;
class QQuickItem;
class QQuickWindow;

namespace kelv {

namespace focus {
enum class Step;
}

// What a page, list or popup declares about the keyboard; the moves
// themselves are decided here and in KeyboardOwner, once for every page.
//
//   ListView { Navigation.rows: true }           Up/Down over its rows
//   Flow { Navigation.across: true }             Left/Right along its items
//   Item { Navigation.wraps: true }              at an end of its items, on round to the other
//   GridView { Navigation.grid: true }           Up/Down by a row, Left/Right by a cell
//   Button { Navigation.down: list }             Down from here: to the list
//   FocusScope { Navigation.entry: selected }    coming in by a link or a back: there
//   Focusable { Navigation.backTo: channelCell } Escape/Back: to that item
//   Item { Navigation.onBack: root.closed() }    Escape/Back: this action
//   AppDialog { Navigation.firstFocus: field }   the field takes the keyboard as it shows
//   AppDrawer { Navigation.rows: true }          Up/Down over the controls in it
//   Loader { Navigation.page: true }             a page of the stack
//   FocusScope { Navigation.takesReturn: true }  Return inside it is its own
//   GridView { columns: grid.Navigation.columns }  its cells to a row, worked out once
//   GridView { Navigation.startRow: returnRow }  the view starts on that row
//   NativeAdWidget { Navigation.up: lead; Navigation.down: grid }  between two
//                                                grids: they continue at the same column
//
// A key reaches the declarations of the focused item and then of each item
// around it, before the item's own key handling, until one takes it.
// Rows: Up and Down move the current row of a list (or the focus over the
// items inside anything else, a list or an `across` line inside being one)
// by one, passing over rows that take no room;
// a list whose current row takes no room moves off it, and the keyboard
// coming into a list without a current row takes its first. A row that takes
// the keyboard by Tab or a click becomes the list's current row. Across: Left and
// Right do the same along a row, backwards and forwards in the reading
// direction, so they swap in right-to-left. At an end, or where nothing is
// declared, a link takes the key (`before` and `after` in the reading
// direction), when the item it names is shown; else the key goes on to what
// is around. Links go one way: unlike KeyNavigation, declaring one adds
// none back. Grid: the cells of a grid view in the reading order, Up and
// Down by a row and Left and Right by a cell (focus_rules.h); its moves and
// links only while the keyboard is on its current cell, so keys from its
// header pass it by. The cell that takes the keyboard, by Tab or a click
// too, becomes its current cell, so the arrows go on from there. A grid's
// links carry the column it is left at: a link into another grid, straight
// or across what stands between them (an ad), lands in the row it enters
// at that column, so two grids read as one (`columns`: worked out here only).
// Whatever the keyboard moves to while keys drive it, Tab included, is
// scrolled into view, the least that shows it (KeyboardOwner); a view's
// current row is the view's own to keep in view.
// Escape and Back: the open popup closes (Qt's own close policy); else the
// nearest item that declares a back takes them. A link or a back to a group
// that declares an entry lands on the entry; into any other group, on what
// last had the keyboard in it, else on its first control.
class Navigation : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Navigation is attached: Navigation.rows: true")
  QML_ATTACHED(kelv::Navigation)
  Q_PROPERTY(bool rows READ rows WRITE setRows NOTIFY declared)
  Q_PROPERTY(bool across READ across WRITE setAcross NOTIFY declared)
  Q_PROPERTY(bool grid READ grid WRITE setGrid NOTIFY declared)
  // Rows and across over the controls inside anything but a view: past the
  // last, on to the first (and back): a few controls over a picture.
  Q_PROPERTY(bool wraps READ wraps WRITE setWraps NOTIFY declared)
  Q_PROPERTY(QQuickItem* up READ up WRITE setUp NOTIFY declared)
  Q_PROPERTY(QQuickItem* down READ down WRITE setDown NOTIFY declared)
  Q_PROPERTY(QQuickItem* before READ before WRITE setBefore NOTIFY declared)
  Q_PROPERTY(QQuickItem* after READ after WRITE setAfter NOTIFY declared)
  Q_PROPERTY(QQuickItem* backTo READ backTo WRITE setBackTo NOTIFY declared)
  // Where a link or a back into this group lands (the sidebar: the page's own entry).
  Q_PROPERTY(QQuickItem* entry READ entry WRITE setEntry NOTIFY declared)
  // Return and Enter inside it are its own keys: the owner does not make
  // them act on a button in it.
  Q_PROPERTY(bool takesReturn READ takesReturn WRITE setTakesReturn NOTIFY declared)
  // The arrows pass it by to the groups around, as they pass a button: a
  // closed drop-down whose every change costs (the multi-screen layout
  // restarts each stream) changes only by a choice in its list.
  Q_PROPERTY(bool arrowsPass READ arrowsPass WRITE setArrowsPass NOTIFY declared)
  // While false, Escape and Back pass on as if nothing were declared.
  Q_PROPERTY(bool backEnabled READ backEnabled WRITE setBackEnabled NOTIFY declared)
  // The item that takes the keyboard as this popup or item shows. On an item
  // (a page, a section): also whenever the keyboard is in it on nothing a
  // user can act on (the item itself, or a control that went hidden), or
  // still where an earlier first focus put it, as soon as the declared item
  // is shown: a page whose controls arrive after it opened, rows that
  // replace the control that had the keyboard.
  Q_PROPERTY(QQuickItem* firstFocus READ firstFocus WRITE setFirstFocus NOTIFY declared)
  // On the item a page of the stack is shown in: when it shows, the keyboard
  // lands on something shown in it.
  Q_PROPERTY(bool page READ page WRITE setPage NOTIFY declared)
  // On the window's stage: the keyboard's owner starts with the window, as
  // it does with any declaration shown in it.
  Q_PROPERTY(bool stage READ stage WRITE setStage NOTIFY declared)
  // On a grid: how many cells its rows hold.
  Q_PROPERTY(int columns READ columns NOTIFY columnsChanged)
  // On a view: the row it starts on as it is made (a poster come back to),
  // and as the row declared changes while it is still starting (the poster
  // found as its rows arrive); startAgain() starts it on its first row
  // (another list in it). Once the view holds the row, the row is current
  // and shown whole with the room of its ring (the first row from the
  // content's start, the view's header with it), and stays so as the view
  // lays itself out, until the user scrolls the view (the wheel, a drag;
  // from its first row, its scroll bar too) or the keyboard goes on from
  // the row. On its first row, the keyboard coming into the view
  // lands on its first cell, in a grid in its header while that holds any.
  Q_PROPERTY(int startRow READ startRow WRITE setStartRow NOTIFY declared)

 public:
  explicit Navigation(QObject* parent = nullptr);

  static Navigation* qmlAttachedProperties(QObject* object);

  [[nodiscard]] bool rows() const { return rows_; }
  void setRows(bool rows);
  [[nodiscard]] bool across() const { return across_; }
  void setAcross(bool across);
  [[nodiscard]] bool grid() const { return grid_; }
  void setGrid(bool grid);
  [[nodiscard]] QQuickItem* up() const { return links_[kUp]; }
  void setUp(QQuickItem* item) { declare(links_[kUp], item); }
  [[nodiscard]] QQuickItem* down() const { return links_[kDown]; }
  void setDown(QQuickItem* item) { declare(links_[kDown], item); }
  [[nodiscard]] QQuickItem* before() const { return links_[kBefore]; }
  void setBefore(QQuickItem* item) { declare(links_[kBefore], item); }
  [[nodiscard]] QQuickItem* after() const { return links_[kAfter]; }
  void setAfter(QQuickItem* item) { declare(links_[kAfter], item); }
  [[nodiscard]] QQuickItem* backTo() const { return backTo_; }
  void setBackTo(QQuickItem* item) { declare(backTo_, item); }
  [[nodiscard]] QQuickItem* entry() const { return entry_; }
  void setEntry(QQuickItem* item) { declare(entry_, item); }
  [[nodiscard]] bool wraps() const { return wraps_; }
  void setWraps(bool wraps) { declare(wraps_, wraps); }
  [[nodiscard]] bool takesReturn() const { return takesReturn_; }
  void setTakesReturn(bool takes) { declare(takesReturn_, takes); }
  [[nodiscard]] bool arrowsPass() const { return arrowsPass_; }
  void setArrowsPass(bool pass) { declare(arrowsPass_, pass); }
  [[nodiscard]] bool backEnabled() const { return backEnabled_; }
  void setBackEnabled(bool enabled) { declare(backEnabled_, enabled); }
  [[nodiscard]] QQuickItem* firstFocus() const { return firstFocus_; }
  void setFirstFocus(QQuickItem* item);
  [[nodiscard]] bool page() const { return page_; }
  void setPage(bool page) { declare(page_, page); }
  [[nodiscard]] bool stage() const { return stage_; }
  void setStage(bool stage) { declare(stage_, stage); }
  [[nodiscard]] int columns() const;
  [[nodiscard]] int startRow() const { return startRow_; }
  void setStartRow(int row);
  Q_INVOKABLE void startAgain();

  // Scrolls `focus` into view when it is in a page whose rows are declared:
  // the keyboard may land there from anywhere (a popup closing).
  static void revealInRows(QQuickItem* focus);
  // Room beside what the keyboard is scrolled to for its ring's halo.
  static constexpr qreal kRingRoom = 12;
  // Scrolls every flickable around `item` the least that shows it whole and
  // `room` around it; a list whose current row holds it keeps it in view
  // itself, a grid with that room (its own keeps the row at its very edge).
  static void reveal(QQuickItem* item, qreal room = 0);
  // Brings a grid's row made again far down into view, with room for its ring.
  Q_INVOKABLE void bringIntoView(QQuickItem* row);
  // The keyboard landed on `focus`: a grid or list around it makes its row
  // current, and the groups around it note it as where a link into them lands.
  static void landed(QQuickItem* focus);
  // Offers the keyboard on `focus` to the first focus declared on the items
  // around it, the nearest first.
  static void offerAround(QQuickItem* focus);
  // Tab (or Shift+Tab, not `forward`) from `focus`: where the focus chain
  // would leave a list around it that has rows on that way not made yet,
  // the next of them takes the keyboard. False when the chain goes on.
  static bool tabAlongRows(QQuickItem* focus, bool forward);

  // From the popup bases (AppPopup, AppDialog, AppMenu, AppDrawer): their
  // aboutToShow, their visible turning true, and closed.
  Q_INVOKABLE void popupOpening();
  Q_INVOKABLE void popupShown();
  Q_INVOKABLE void popupClosed();

 private slots:
  // While the view starts on a row: again once it has laid out a change.
  void keepStart();
  void startScrolled();
  void stopStart();

 signals:
  void declared();
  void columnsChanged();
  // Escape or Back reached the item; declaring a handler declares a back.
  void back();
  // The list's current row or row count changed (an item view's own signals
  // are connected here, as their types are not public API).
  void viewChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum Link { kUp, kDown, kBefore, kAfter };

  template <class Field, class Value>
  void declare(Field& field, Value value) {
    if (field == value) return;
    field = value;
    emit declared();
  }

  [[nodiscard]] QQuickItem* item() const;
  [[nodiscard]] QQuickWindow* window() const;
  static void attachWindow(QQuickWindow* window);
  void shown();
  void watchFirstFocus();
  void offerFirstFocus();
  [[nodiscard]] QQuickItem* firstEntry() const;
  bool takeBack();
  bool move(focus::Step step);
  bool moveBy(int delta);
  bool moveInGrid(focus::Step step);
  [[nodiscard]] bool onCurrentCell() const;
  [[nodiscard]] std::optional<int> leavingColumn() const;
  [[nodiscard]] bool declaresMoves() const { return rows_ || across_ || grid_; }
  static void enter(QQuickItem* target, Qt::FocusReason reason, focus::Step step = {}, int column = -1);
  bool moveAlongChain(bool forward);
  bool moveInReadingOrder(bool forward);
  bool follow(focus::Step step);
  bool passOn(const QKeyEvent& key);
  void watchView();
  void watchCurrentRow();
  void settle();
  void enterList(bool active);
  void start(int row);
  void placeStart();
  [[nodiscard]] bool mirrored() const;

  bool rows_ = false;
  bool across_ = false;
  bool wraps_ = false;
  bool grid_ = false;
  std::array<QPointer<QQuickItem>, 4> links_;
  QPointer<QQuickItem> backTo_;
  QPointer<QQuickItem> entry_;
  bool takesReturn_ = false;
  bool arrowsPass_ = false;
  bool backEnabled_ = true;
  QPointer<QQuickItem> firstFocus_;
  QMetaObject::Connection firstFocusShown_;
  // What this item's first focus last gave the keyboard to: while it is
  // still there, a first focus declared after (the page's own controls
  // arriving after its way back) takes it on.
  QPointer<QQuickItem> given_;
  bool watchingFocus_ = false;
  bool page_ = false;
  bool stage_ = false;
  bool watchingView_ = false;
  // Where the popup this is attached to opened: a closed popup's item has left it.
  QPointer<QQuickWindow> popupWindow_;
  // The visual root of the popup this is attached to, once it has opened.
  QPointer<QQuickItem> popupItem_;
  QPointer<QQuickItem> currentRow_;
  QMetaObject::Connection currentRowHeight_;
  // Once the list has laid out the change.
  QTimer settleTimer_;
  // What last had the keyboard inside this item: a link or a back into it,
  // a scope that names no entry, lands there.
  QPointer<QQuickItem> lastFocus_;
  int startRow_ = -1;
  // The row the view is starting on; -1 once it has started.
  int startingAt_ = -1;
  bool started_ = false;
  bool startedAgain_ = false;
  bool startPlaced_ = false;
  bool placingStart_ = false;
  bool watchingStart_ = false;
  QMetaObject::Connection startRowMoved_;
  QTimer startTimer_;
};

}  // namespace kelv
