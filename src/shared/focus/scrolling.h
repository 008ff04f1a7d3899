#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

#include <optional>

class QQuickItem;

namespace kelv {

// A scrolling area the keyboard reads: on a page whose body is text with no
// control in it (the diagnostics, a legal document), Up and Down scroll the
// area a third of its height, Page Up and Page Down nine tenths, from
// wherever the keyboard is in the page, where nothing nearer takes them; at
// the area's ends they go on.
//
//   Page { Scrolling.area: body }
class Scrolling : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Scrolling is attached: Scrolling.area: flickable")
  QML_ATTACHED(kelv::Scrolling)
  Q_PROPERTY(QQuickItem* area READ area WRITE setArea NOTIFY declared)

 public:
  explicit Scrolling(QObject* parent = nullptr);

  static Scrolling* qmlAttachedProperties(QObject* object);

  [[nodiscard]] QQuickItem* area() const { return area_; }
  void setArea(QQuickItem* area);

  // Where a step of `by` from `position` goes in a view scrolling from
  // `first` to `last`; nullopt at that end.
  [[nodiscard]] static std::optional<double> stepped(double position, double by, double first,
                                                     double last) noexcept;

 signals:
  void declared();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QQuickItem> area_;
};

}  // namespace kelv
