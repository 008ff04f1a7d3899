#include "core/network/server_slots.h"

#include "core/network/http_client.h"

#include <QTimer>

#include <coroutine>

namespace kelv {

namespace {

// A request waiting for a place: a place given back, its cancel or its limit
// wakes it to look again. It resumes its coroutine from the event loop,
// never from inside whoever woke it, and a wake that finds nobody waiting
// does nothing.
class Waiter final : public QObject {
 public:
  Waiter() { timer.setSingleShot(true); }

  void wake() {
    if (!handle_) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (const std::coroutine_handle<> handle = std::exchange(handle_, nullptr)) handle.resume();
        },
        Qt::QueuedConnection);
  }

  auto operator co_await() noexcept {
    struct Awaiter {
      Waiter& waiter;
      [[nodiscard]] bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<> handle) noexcept { waiter.handle_ = handle; }
      void await_resume() const noexcept {}
    };
    return Awaiter{*this};
  }

  QTimer timer;

 private:
  std::coroutine_handle<> handle_;
};

struct LaterDeleter {
  // Later: a wake may still be on its way to it.
  void operator()(QObject* object) const { object->deleteLater(); }
};

}  // namespace

ServerSlots::Slot::Slot(std::shared_ptr<ServerSlots> owner, QString server)
    : owner_(std::move(owner)), server_(std::move(server)) {
  owner_->open_[server_] += 1;
}

ServerSlots::Slot& ServerSlots::Slot::operator=(Slot&& other) noexcept {
  if (this != &other) {
    release();
    owner_ = std::move(other.owner_);
    server_ = std::move(other.server_);
  }
  return *this;
}

ServerSlots::Slot::~Slot() { release(); }

void ServerSlots::Slot::release() noexcept {
  if (!owner_) return;
  if (--owner_->open_[server_] <= 0) owner_->open_.remove(server_);
  emit std::exchange(owner_, nullptr)->changed();
}

QCoro::Task<std::optional<ServerSlots::Slot>> ServerSlots::take(std::shared_ptr<ServerSlots> self,
                                                                QString server, QDeadlineTimer limit,
                                                                std::shared_ptr<HttpCancelToken> cancel) {
  if (self->open_.value(server) < kPerServer) co_return Slot(self, server);
  const std::unique_ptr<Waiter, LaterDeleter> waiter(new Waiter);
  Waiter* raw = waiter.get();
  connect(self.get(), &ServerSlots::changed, raw, [raw] { raw->wake(); });
  if (cancel) connect(cancel.get(), &HttpCancelToken::cancelled, raw, [raw] { raw->wake(); });
  connect(&raw->timer, &QTimer::timeout, raw, [raw] { raw->wake(); });
  while (self->open_.value(server) >= kPerServer) {
    if ((cancel && cancel->isCancelled()) || limit.hasExpired()) co_return std::nullopt;
    // Again each time round: a timer may fire a little before the limit.
    raw->timer.start(std::max<qint64>(limit.remainingTime(), 1));
    co_await *raw;
  }
  co_return Slot(self, server);
}

}  // namespace kelv
