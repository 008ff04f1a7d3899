#pragma once

#include <QPoint>

#include <memory>

class QQuickItem;
class QQuickWindow;

namespace kelv::test {

// The X server's own pointer, driven through its XTest extension (tests under
// Xvfb). A move and a click reach the window as a person's mouse does: as X
// events, queued and read by the window when its turn comes, not handed to Qt
// at once as QTest's are, so whatever a move sets off is still under way when
// the click arrives.
class XPointer {
 public:
  explicit XPointer(QQuickWindow& window);
  ~XPointer();
  XPointer(const XPointer&) = delete;
  XPointer& operator=(const XPointer&) = delete;

  // False without an X display with XTest (the offscreen platform).
  [[nodiscard]] bool valid() const;
  // To a point of the window's scene.
  void moveTo(QPoint scenePoint);
  // To the centre of the item, where it is drawn now.
  void moveTo(const QQuickItem& item);
  // A left press and release where the pointer is; true once the window has
  // received the release.
  [[nodiscard]] bool click();

 private:
  struct Xlib;
  QQuickWindow& window_;
  std::unique_ptr<Xlib> x_;
};

}  // namespace kelv::test
