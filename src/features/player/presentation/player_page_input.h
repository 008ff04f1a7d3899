#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>

class QKeyEvent;

namespace kelv {

// Brings the window's keys, pointer and clicks to the page.
class PlayerPageInput : public QObject {
  Q_OBJECT

 public:
  struct Handlers {
    // A key pressed while the keyboard is in the page; true when handled.
    std::function<bool(const QKeyEvent&)> key;
    // The pointer moved over the page.
    std::function<void()> pointerMoved;
    // A click on the page, other than one that only closes a popup.
    std::function<void()> clicked;
    // The controls are hidden: a click where one sits only shows them.
    std::function<bool()> controlsHidden;
    // The page's window showed its first frame since it got the page.
    std::function<void()> firstFrame;
  };

  explicit PlayerPageInput(Handlers handlers, QObject* parent = nullptr);
  ~PlayerPageInput() override;

  [[nodiscard]] QQuickItem* page() const { return page_; }
  // False when `page` is the page already.
  bool setPage(QQuickItem* page);
  [[nodiscard]] QQuickItem* controls() const { return controls_; }
  // The layer of the page's controls.
  bool setControls(QQuickItem* controls);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void attachWindow(QQuickWindow* window);
  [[nodiscard]] bool keyboardOutsidePage(QQuickItem* focused) const;

  Handlers handlers_;
  QPointer<QQuickItem> page_;
  QPointer<QQuickItem> controls_;
  QPointer<QQuickWindow> window_;
  QPointF lastPointer_{-1, -1};
};

}  // namespace kelv
