#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QtNumeric>

#include <optional>
#include <vector>

class QQuickItem;

namespace kelv {

namespace focus {

// Where an item stands along rows aligned by a common measure (the guide's
// time): from `start` to `end`.
struct Span {
  double start = 0;
  double end = 0;
};

// Of `spans`, the one at `place`, else the nearest one (the first of two as
// near); nullopt when there are none.
[[nodiscard]] std::optional<int> spanAt(double place, const std::vector<Span>& spans) noexcept;

}  // namespace focus

// Rows of a list whose items stand along one measure across them (the
// guide's programmes by time), beside items that do not (a channel cell).
// Declared like Navigation, and decided here once:
//
//   ListView { Aligned.place: guide.nowX }                Up/Down land at this place
//   Focusable { Aligned.from: a; Aligned.until: b }       the item stands from a to b
//
// Up and Down move the list's current row and land on the item of the new
// row at the place, else the nearest one. The place is where the keyboard
// last landed on an item by anything but Up and Down (Left, Right, a click);
// setting it again puts it back there ("Now"). A row without such items (no
// programmes yet) is passed on its first control, keeping the place, and
// when its items arrive while the keyboard is still there they take it. The
// keyboard on an item off the measure by any other way stays off it going up
// and down (down the channel column). Back and forward (Left and Right in the
// reading direction) move along the items by their place: forward from off
// the measure lands at the place, back from the first item on the row's first
// control. Forward past a row's last item (or on a row without items) the
// key stops there. Where nothing else moves (the first row, back from the
// first control) the key goes on to the list's own declarations: Up from
// the first row to its link.
class Aligned : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Aligned is attached: Aligned.place: guide.nowX")
  QML_ATTACHED(kelv::Aligned)
  Q_PROPERTY(qreal place READ place WRITE setPlace NOTIFY declared)
  Q_PROPERTY(qreal from READ from WRITE setFrom NOTIFY declared)
  Q_PROPERTY(qreal until READ until WRITE setUntil NOTIFY declared)

 public:
  explicit Aligned(QObject* parent = nullptr);

  static Aligned* qmlAttachedProperties(QObject* object);

  [[nodiscard]] qreal place() const { return place_; }
  void setPlace(qreal place);
  [[nodiscard]] qreal from() const { return from_; }
  void setFrom(qreal from);
  [[nodiscard]] qreal until() const { return until_; }
  void setUntil(qreal until);

 signals:
  void declared();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Placed {
    QQuickItem* item;
    focus::Span span;
  };

  [[nodiscard]] QQuickItem* item() const;
  // The list whose rows this item stands in; null when none.
  [[nodiscard]] Aligned* list() const;
  void landed();
  void arrived();
  bool moveRows(int delta, QQuickItem* row, QQuickItem* focus);
  bool moveAlong(bool forward, QQuickItem* row, QQuickItem* focus);
  void land(QQuickItem* row, bool onMeasure);
  // Of `placed`, the one that is or holds `focus`; end when none.
  [[nodiscard]] static std::vector<Placed>::const_iterator holding(const std::vector<Placed>& placed,
                                                                   const QQuickItem* focus);
  // Of `placed`, the item at the place, else the nearest; null when none.
  [[nodiscard]] QQuickItem* atPlace(const std::vector<Placed>& placed) const;
  [[nodiscard]] QQuickItem* rowHolding(QQuickItem* focus) const;
  [[nodiscard]] static std::vector<Placed> placedIn(QQuickItem& row);
  [[nodiscard]] static QQuickItem* firstControl(QQuickItem& row);

  qreal place_ = qQNaN();
  qreal from_ = qQNaN();
  qreal until_ = qQNaN();
  // On the list: its own Up and Down are landing the keyboard, which moves no place.
  bool moving_ = false;
  // On the list: the control off the measure Up or Down passed a row on,
  // the place kept.
  QPointer<QQuickItem> passed_;
  bool filtering_ = false;
};

}  // namespace kelv
