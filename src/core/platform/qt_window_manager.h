#pragma once

#include "core/platform/window_manager.h"

#include <QPointer>
#include <QWindow>

namespace kelv::platform {

// The host's window through QWindow. Without a window given, initialisation
// takes the application's first top-level window (the host makes only one).
class QtWindowManager final : public WindowManager {
  Q_OBJECT

 public:
  explicit QtWindowManager(QWindow* window = nullptr);

  QCoro::Task<void> ensureInitialized() override;
  QCoro::Task<void> waitUntilReadyToShow(WindowOptions options) override;
  [[nodiscard]] QRectF bounds() const override;
  void setBounds(const QRectF& bounds) override;
  [[nodiscard]] bool isMaximized() const override;
  void maximize() override;
  void show() override;
  void focus() override;
  void setFullScreen(bool fullScreen) override;

 private:
  [[nodiscard]] QWindow& window() const;
  void onStateChanged(Qt::WindowStates states);

  QPointer<QWindow> window_;
  Qt::WindowStates lastStates_;
  bool maximizedBeforeFullScreen_ = false;
  bool connected_ = false;
};

}  // namespace kelv::platform
