#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace kelv {

// A broadcast channel of values: any number of listeners, no replay, and each
// value is delivered in a later turn of the event loop than its publish call.
template <class T>
class Broadcast {
  struct Shared {
    std::map<int, std::function<void(const T&)>> listeners;
    int nextId = 1;
    bool closed = false;
    QObject context;
  };

 public:
  // Cancels its listener when destroyed or reset.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(std::weak_ptr<Shared> shared, int id) : shared_(std::move(shared)), id_(id) {}
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept {
      if (this != &other) {
        reset();
        shared_ = std::move(other.shared_);
        id_ = std::exchange(other.id_, 0);
      }
      return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
      if (auto shared = shared_.lock()) shared->listeners.erase(id_);
      shared_.reset();
      id_ = 0;
    }
    [[nodiscard]] bool active() const { return id_ != 0 && !shared_.expired(); }

   private:
    std::weak_ptr<Shared> shared_;
    int id_ = 0;
  };

  Broadcast() = default;
  Broadcast(const Broadcast&) = delete;
  Broadcast& operator=(const Broadcast&) = delete;

  [[nodiscard]] Subscription listen(std::function<void(const T&)> listener) const {
    if (shared_->closed) return {};
    const int id = shared_->nextId++;
    shared_->listeners.emplace(id, std::move(listener));
    return Subscription(shared_, id);
  }

  void publish(T value) {
    if (shared_->closed) return;
    // Only those listening now receive it; a later listener gets no replay.
    std::vector<int> ids;
    for (const auto& [id, _] : shared_->listeners) ids.push_back(id);
    if (ids.empty()) return;
    std::weak_ptr<Shared> weak = shared_;
    QMetaObject::invokeMethod(
        &shared_->context,
        [weak, ids = std::move(ids), value = std::move(value)] {
          auto shared = weak.lock();
          if (!shared) return;
          // A listener may cancel itself or others while being called.
          for (int id : ids) {
            auto it = shared->listeners.find(id);
            if (it == shared->listeners.end()) continue;
            auto listener = it->second;
            listener(value);
          }
        },
        Qt::QueuedConnection);
  }

  // Drops every listener; later publishes deliver nothing.
  void close() {
    shared_->closed = true;
    shared_->listeners.clear();
  }
  [[nodiscard]] bool isClosed() const noexcept { return shared_->closed; }

 private:
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace kelv
