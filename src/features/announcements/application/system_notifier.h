#pragma once

#include <QCoroTask>

#include <cstdint>
#include <functional>
#include <string>

namespace kelv {

struct SystemNotification {
  std::int64_t id = 0;
  std::string title;
  std::string body;
};

// Notifications shown by the operating system, outside the app's window.
class SystemNotifier {
 public:
  virtual ~SystemNotifier() = default;
  virtual QCoro::Task<void> initialize(std::function<void()> onTap) = 0;
  virtual QCoro::Task<void> prepare() = 0;
  virtual QCoro::Task<bool> requestPermission() = 0;
  virtual QCoro::Task<void> show(SystemNotification notification) = 0;
};

// This platform shows no system notifications.
class NoopSystemNotifier : public SystemNotifier {
 public:
  QCoro::Task<void> initialize(std::function<void()>) override { co_return; }
  QCoro::Task<void> prepare() override { co_return; }
  QCoro::Task<bool> requestPermission() override { co_return false; }
  QCoro::Task<void> show(SystemNotification) override { co_return; }
};

// The background job's notifier; shows nothing in this build either.
class LocalSystemNotifier final : public NoopSystemNotifier {};

}  // namespace kelv
