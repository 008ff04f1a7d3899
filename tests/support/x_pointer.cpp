#include "support/x_pointer.h"

#include "support/wait.h"

#include <QEvent>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>

#include <dlfcn.h>

namespace kelv::test {

namespace {

// Counts the mouse releases a window receives.
class ReleaseCounter : public QObject {
 public:
  int releases = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) ++releases;
    return false;
  }
};

}  // namespace

// The few Xlib and XTest calls needed, loaded at run time: the test machine
// has the libraries (Qt's X platform uses them) without their headers.
struct XPointer::Xlib {
  using Display = void;
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  void* xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
  Display* (*openDisplay)(const char*) = nullptr;
  int (*closeDisplay)(Display*) = nullptr;
  int (*flush)(Display*) = nullptr;
  int (*fakeMotion)(Display*, int, int, int, unsigned long) = nullptr;
  int (*fakeButton)(Display*, unsigned int, int, unsigned long) = nullptr;
  Display* display = nullptr;

  Xlib() {
    if (!x11 || !xtst) return;
    openDisplay = reinterpret_cast<decltype(openDisplay)>(dlsym(x11, "XOpenDisplay"));
    closeDisplay = reinterpret_cast<decltype(closeDisplay)>(dlsym(x11, "XCloseDisplay"));
    flush = reinterpret_cast<decltype(flush)>(dlsym(x11, "XFlush"));
    fakeMotion = reinterpret_cast<decltype(fakeMotion)>(dlsym(xtst, "XTestFakeMotionEvent"));
    fakeButton = reinterpret_cast<decltype(fakeButton)>(dlsym(xtst, "XTestFakeButtonEvent"));
    if (openDisplay && closeDisplay && flush && fakeMotion && fakeButton) display = openDisplay(nullptr);
  }
  ~Xlib() {
    if (display) closeDisplay(display);
    if (xtst) dlclose(xtst);
    if (x11) dlclose(x11);
  }
};

XPointer::XPointer(QQuickWindow& window) : window_(window), x_(std::make_unique<Xlib>()) {}

XPointer::~XPointer() = default;

bool XPointer::valid() const { return x_->display != nullptr; }

void XPointer::moveTo(QPoint scenePoint) {
  if (!valid()) return;
  const QPoint at = window_.mapToGlobal(scenePoint);
  x_->fakeMotion(x_->display, -1, at.x(), at.y(), 0);
  x_->flush(x_->display);
}

void XPointer::moveTo(const QQuickItem& item) {
  moveTo(item.mapToScene(QPointF(item.width() / 2, item.height() / 2)).toPoint());
}

bool XPointer::click() {
  if (!valid()) return false;
  ReleaseCounter counter;
  window_.installEventFilter(&counter);
  x_->fakeButton(x_->display, 1, 1, 0);
  x_->fakeButton(x_->display, 1, 0, 0);
  x_->flush(x_->display);
  const bool received = waitFor([&] { return counter.releases > 0; });
  window_.removeEventFilter(&counter);
  return received;
}

}  // namespace kelv::test
