#pragma once

#include <QCoroTask>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kelv {

struct PushMessage {
  std::optional<std::int64_t> announcementId;
  std::optional<std::string> title;
};

// Push messages from the maker's server. No push channel exists on this
// platform: `start` answers false and no message ever arrives.
class PushService {
 public:
  using OnMessage = std::function<void(const PushMessage&)>;

  virtual ~PushService() = default;
  // Whether push messages will be delivered.
  virtual QCoro::Task<bool> start(OnMessage onForeground, std::function<void()> onTap) {
    onForeground_ = std::move(onForeground);
    onTap_ = std::move(onTap);
    co_return false;
  }
  // Cancels the message listeners.
  virtual void dispose() {
    onForeground_ = nullptr;
    onTap_ = nullptr;
  }

 private:
  OnMessage onForeground_;
  std::function<void()> onTap_;
};

}  // namespace kelv
