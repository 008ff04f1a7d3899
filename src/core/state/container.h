#pragma once

#include "core/async/abandoned.h"
#include "core/state/async_value.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// A small typed reactive state container: providers are global immutable
// descriptions, the container creates their values on first read, records
// watches between them and tells listeners when a value changes.
namespace kelv::state {

class Container;
class Ref;
class ProviderBase;

// One provider's live value inside a container.
class ElementBase {
 public:
  virtual ~ElementBase();
  virtual void build(Ref& ref) = 0;
  virtual void clear() = 0;
  [[nodiscard]] Ref& ref() const noexcept { return *ref_; }

 protected:
  // For work that may outlive this element: the Ref stays valid memory and
  // refuses every use once the element is gone.
  [[nodiscard]] std::shared_ptr<Ref> sharedRef() const noexcept { return ref_; }

 private:
  friend class Container;
  friend class Ref;
  const ProviderBase* provider_ = nullptr;
  std::shared_ptr<Ref> ref_;
  bool built_ = false;
  bool building_ = false;
  std::set<ElementBase*> dependencies_;
  std::set<ElementBase*> dependants_;
  // Dependants awaiting the load in flight: its settling hands them the
  // value instead of rebuilding them.
  std::set<ElementBase*> awaiting_;
  std::map<int, std::function<void()>> listeners_;
  std::vector<std::function<void()>> disposers_;
};

class ProviderBase {
 public:
  ProviderBase(std::string name, bool autoDispose) : name_(std::move(name)), autoDispose_(autoDispose) {}
  virtual ~ProviderBase() = default;
  ProviderBase(const ProviderBase&) = delete;
  ProviderBase& operator=(const ProviderBase&) = delete;

  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  [[nodiscard]] bool autoDispose() const noexcept { return autoDispose_; }
  [[nodiscard]] virtual std::unique_ptr<ElementBase> createElement() const = 0;

 private:
  std::string name_;
  bool autoDispose_;
};

// Binds a provider to another element factory at container creation.
struct Override {
  const ProviderBase* provider;
  std::function<std::unique_ptr<ElementBase>()> make;
};

// RAII listener registration; removing it may let an auto-dispose provider go.
class Subscription {
 public:
  Subscription() = default;
  Subscription(Container* container, const ProviderBase* provider, int id, std::weak_ptr<bool> alive)
      : container_(container), provider_(provider), id_(id), alive_(std::move(alive)) {}
  Subscription(Subscription&& other) noexcept { *this = std::move(other); }
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }
  void reset();

 private:
  Container* container_ = nullptr;
  const ProviderBase* provider_ = nullptr;
  int id_ = 0;
  std::weak_ptr<bool> alive_;
};

// Handed to a provider's factory: reads other providers and registers clean-up.
// A factory's task may resume after its element (or the whole container) went,
// when a load it awaited finishes on another thread: every use then throws
// Abandoned instead of touching what is gone.
class Ref {
 public:
  Ref(Container& container, ElementBase& element) : container_(container), element_(element) {}

  // Read and depend: when `p` changes this provider is created anew.
  template <class P>
  decltype(auto) watch(const P& p);
  // Read once, without depending.
  template <class P>
  decltype(auto) read(const P& p);
  // After `watch(p)` found it loading: this provider awaits that load, so
  // its settling does not rebuild this provider; later changes still do.
  void awaitSettling(const ProviderBase& p);
  void onDispose(std::function<void()> action) {
    ensureLive();
    element_.disposers_.push_back(std::move(action));
  }
  void invalidateSelf();
  [[nodiscard]] Container& container() const {
    ensureLive();
    return container_;
  }

 private:
  friend class ElementBase;
  void ensureLive() const {
    if (gone_) throw Abandoned();
  }

  Container& container_;
  ElementBase& element_;
  bool gone_ = false;
};

class ChangeWaiter : public QObject {
  Q_OBJECT
 signals:
  void fired();
};

class Container {
 public:
  explicit Container(std::vector<Override> overrides = {});
  ~Container();
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  template <class P>
  decltype(auto) read(const P& p) {
    return P::valueOf(ensureBuilt(p, nullptr));
  }
  // The controller object of a NotifierProvider.
  template <class P>
  auto& notifier(const P& p) {
    return P::notifierOf(ensureBuilt(p, nullptr));
  }
  template <class P, class V>
  void set(const P& p, V&& value) {
    P::assign(ensureBuilt(p, nullptr), std::forward<V>(value));
  }

  [[nodiscard]] Subscription listen(const ProviderBase& p, std::function<void()> onChange);
  void invalidate(const ProviderBase& p);
  [[nodiscard]] bool exists(const ProviderBase& p) const { return elements_.count(&p) != 0; }

  // Completes at the provider's next change notification; throws Abandoned
  // when the container went before its waiter could resume.
  QCoro::Task<void> nextChange(const ProviderBase& p);
  // The first settled value of an asynchronous provider (its data, or its error thrown).
  template <class P>
  auto future(const P& p) -> QCoro::Task<typename P::Value>;

  // Lives exactly as long as the container: the context of deferred work that
  // uses it, so that work is dropped when the container ends first.
  [[nodiscard]] QObject* lifetime() const noexcept { return context_.get(); }

  // Used by elements whose value changed on their own (state set, notifier, async result).
  void valueChanged(ElementBase& element);

 private:
  friend class Ref;
  friend class Subscription;
  ElementBase& ensureBuilt(const ProviderBase& p, ElementBase* watcher);
  ElementBase& elementFor(const ProviderBase& p);
  void invalidateElement(ElementBase& element);
  void removeListener(const ProviderBase* p, int id);
  void scheduleDisposeCheck(const ProviderBase* p);
  void disposeIfUnused(const ProviderBase* p);

  std::unordered_map<const ProviderBase*, std::unique_ptr<ElementBase>> elements_;
  std::unordered_map<const ProviderBase*, Override> overrides_;
  std::vector<const ProviderBase*> creationOrder_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
  int nextListenerId_ = 1;
};

template <class P>
decltype(auto) Ref::watch(const P& p) {
  ensureLive();
  return P::valueOf(container_.ensureBuilt(p, &element_));
}

template <class P>
decltype(auto) Ref::read(const P& p) {
  ensureLive();
  return P::valueOf(container_.ensureBuilt(p, nullptr));
}

template <class P>
auto Container::future(const P& p) -> QCoro::Task<typename P::Value> {
  auto keepAlive = listen(p, [] {});
  for (;;) {
    const auto& value = read(p);
    if (!value.isLoading()) {
      if (value.hasError()) std::rethrow_exception(value.error());
      co_return value.value();
    }
    co_await nextChange(p);
  }
}

}  // namespace kelv::state
