#pragma once

#include "core/platform/platform_providers.h"
#include "runner/windows/engine_view.h"

#include <QByteArray>
#include <QMetaObject>
#include <QStringList>

#include <memory>

class QQuickView;

namespace kelv {
class AppLifetime;
}

namespace kelv::runner::windows {

// The app module's Qt Quick view as the host's engine: the view's native
// window becomes the host window's content, and Qt's event dispatcher runs
// inside the host's message loop.
class QtEngineViewController final : public EngineViewController, private Engine, private EngineView {
 public:
  QtEngineViewController(int width, int height, const EngineProject& project);
  ~QtEngineViewController() override;

  Engine* engine() override { return started_ ? this : nullptr; }
  EngineView* view() override { return view_ && nativeWindow() ? this : nullptr; }

 private:
  // Engine
  void registerPlugin(std::string_view name) override;
  std::optional<LRESULT> handleTopLevelWindowMessage(HWND window, UINT message, WPARAM wparam,
                                                     LPARAM lparam) override;
  void reloadSystemFonts() override;
  void setNextFrameCallback(std::function<void()> callback) override;
  // EngineView
  HWND nativeWindow() const override;
  void forceRedraw() override;

  // Before the view: made first, destroyed after it.
  std::unique_ptr<AppLifetime> lifetime_;
  std::unique_ptr<QQuickView> view_;
  QMetaObject::Connection nextFrame_;
  // Filled slot by slot; the start-up sequence takes them after the last.
  kelv::platform::HostServices services_;
  QStringList arguments_;
  bool started_ = false;
};

}  // namespace kelv::runner::windows
