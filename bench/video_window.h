#pragma once

// The window the playback benchmarks draw into; OpenGL needs an X display.

#include <QQuickWindow>
#include <QTest>

#include <cstdio>

namespace kelv::bench {

// Shows the window at that size; false (and says why) when it cannot be shown.
inline bool showVideoWindow(QQuickWindow& window, QSize size) {
  window.resize(size);
  window.show();
  if (QTest::qWaitForWindowExposed(&window)) return true;
  std::fprintf(stderr, "no window: run under xvfb-run\n");
  return false;
}

}  // namespace kelv::bench
