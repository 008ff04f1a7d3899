#pragma once

#include "core/platform/wake_lock.h"

#include <QObject>

#include <optional>

namespace kelv::platform {

// The desktop's screen-saver inhibition over the session bus. Where the
// desktop offers none, enabling logs once and does nothing.
class DbusWakeLock final : public QObject, public WakeLock {
  Q_OBJECT

 public:
  explicit DbusWakeLock(QObject* parent = nullptr);
  ~DbusWakeLock() override;

  void enable() override;
  void disable() override;

 private:
  void inhibit();
  void release();

  int holders_ = 0;
  bool requestPending_ = false;
  std::optional<uint> cookie_;
  bool unavailableLogged_ = false;
};

}  // namespace kelv::platform
