/*
 * Turns QGuiApplication's screens into Display records. The full size comes from the screen
 * itself; the visible position and size come from its available geometry, which leaves out task
 * bars.
 */
#include "core/platform/qt_screens.h"

#include <QGuiApplication>
#include <QScreen>

#include <stdexcept>

namespace kelv::platform {

namespace {

Display displayOf(const QScreen& screen) {
  const QRect visible = screen.availableGeometry();
  return Display{screen.name(), QSizeF(screen.size()), QPointF(visible.topLeft()), QSizeF(visible.size())};
}

}  // namespace

Display QtScreens::primaryDisplay() const {
  QScreen* primary = QGuiApplication::primaryScreen();
  // Throws instead of returning an empty Display when the application has no primary screen.
  if (!primary) throw std::runtime_error("no display attached");
  return displayOf(*primary);
}

QList<Display> QtScreens::allDisplays() const {
  QList<Display> displays;
  for (const QScreen* screen : QGuiApplication::screens()) displays << displayOf(*screen);
  return displays;
}

}  // namespace kelv::platform
