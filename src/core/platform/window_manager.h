#pragma once

#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace kelv::platform {

// What the app asks of the main window before it is first shown.
struct WindowOptions {
  QSizeF size;
  bool center = false;
  QSizeF minimumSize;
  QColor backgroundColor;
  QString title;
  bool systemTitleBar = true;  // the system's title bar with its window buttons
};

// The host's main window. Geometry is in logical pixels; a failing operation
// throws. The signals report changes made by the user or the app.
class WindowManager : public QObject {
  Q_OBJECT

 public:
  virtual QCoro::Task<void> ensureInitialized() = 0;
  // Applies, in order: the title-bar style; leaving full screen; unmaximising;
  // restoring from minimised; the size; centring (when asked); the minimum
  // size; the background colour; the title.
  virtual QCoro::Task<void> waitUntilReadyToShow(WindowOptions options) = 0;

  [[nodiscard]] virtual QRectF bounds() const = 0;
  virtual void setBounds(const QRectF& bounds) = 0;
  [[nodiscard]] virtual bool isMaximized() const = 0;
  virtual void maximize() = 0;
  virtual void show() = 0;
  virtual void focus() = 0;
  virtual void setFullScreen(bool fullScreen) = 0;

 signals:
  void maximized();
  void unmaximized();
  void moved();
  void resized();
  void enteredFullScreen();
  void leftFullScreen();
};

}  // namespace kelv::platform
