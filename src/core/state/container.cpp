/*
 * elementFor creates an element on first access, from an override when there is one, and records
 * the creation order. ensureBuilt runs the element's factory and records watch edges. Invalidation
 * runs disposers in reverse, clears the value and cascades to dependants before telling their
 * listeners. Auto-dispose providers are checked on a zero-delay timer, and deferred work checks
 * the weak alive_ flag so it never runs against a destroyed container.
 */
#include "core/state/container.h"

#include <QTimer>

#include <stdexcept>
#include <utility>
#include <vector>

namespace kelv::state {

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    // Drops this subscription's own listener before taking the other's; the moved-from one keeps
    // no container, so its destructor does nothing.
    reset();
    container_ = std::exchange(other.container_, nullptr);
    provider_ = std::exchange(other.provider_, nullptr);
    id_ = std::exchange(other.id_, 0);
    alive_ = std::move(other.alive_);
  }
  return *this;
}

void Subscription::reset() {
  // A subscription that outlives its container finds alive_ expired and skips the call.
  if (container_ && !alive_.expired()) container_->removeListener(provider_, id_);
  container_ = nullptr;
}

ElementBase::~ElementBase() {
  // Marks the shared Ref so tasks still holding it throw Abandoned instead of using the freed
  // element.
  if (ref_) ref_->gone_ = true;
}

void Ref::invalidateSelf() {
  ensureLive();
  // Deferred: the factory may still be running.
  auto alive = std::weak_ptr<bool>(container_.alive_);
  Container* container = &container_;
  const ProviderBase* provider = element_.provider_;
  // Captures plain pointers together with the weak alive flag. The timer's context is the
  // container's context object, and the flag check skips the work once the container has ended.
  QTimer::singleShot(0, container_.context_.get(), [alive, container, provider] {
    if (!alive.expired()) container->invalidate(*provider);
  });
}

void Ref::awaitSettling(const ProviderBase& p) {
  ensureLive();
  auto it = container_.elements_.find(&p);
  // Only an existing watch counts; without a watch edge from this element, the call has no effect.
  if (it != container_.elements_.end() && it->second->dependants_.contains(&element_)) {
    it->second->awaiting_.insert(&element_);
  }
}

Container::Container(std::vector<Override> overrides) {
  for (auto& o : overrides) overrides_.emplace(o.provider, std::move(o));
}

Container::~Container() {
  *alive_ = false;
  alive_.reset();
  // Dispose in reverse creation order so dependants go before what they use.
  for (auto it = creationOrder_.rbegin(); it != creationOrder_.rend(); ++it) {
    auto found = elements_.find(*it);
    if (found == elements_.end()) continue;
    auto& disposers = found->second->disposers_;
    for (auto d = disposers.rbegin(); d != disposers.rend(); ++d) (*d)();
    disposers.clear();
    found->second->clear();
  }
  elements_.clear();
}

ElementBase& Container::elementFor(const ProviderBase& p) {
  auto it = elements_.find(&p);
  if (it != elements_.end()) return *it->second;
  auto ov = overrides_.find(&p);
  std::unique_ptr<ElementBase> element = ov != overrides_.end() ? ov->second.make() : p.createElement();
  element->provider_ = &p;
  element->ref_ = std::make_shared<Ref>(*this, *element);
  creationOrder_.push_back(&p);
  return *elements_.emplace(&p, std::move(element)).first->second;
}

ElementBase& Container::ensureBuilt(const ProviderBase& p, ElementBase* watcher) {
  ElementBase& element = elementFor(p);
  if (watcher) {
    watcher->dependencies_.insert(&element);
    element.dependants_.insert(watcher);
  }
  // building_ marks a factory in progress, so re-entering it through its own dependencies throws
  // logic_error, as when A watches B and B watches A. A throwing factory clears the flag, so a
  // later read tries again.
  if (!element.built_) {
    if (element.building_) throw std::logic_error("circular provider dependency: " + p.name());
    element.building_ = true;
    try {
      element.build(*element.ref_);
    } catch (...) {
      element.building_ = false;
      throw;
    }
    element.building_ = false;
    element.built_ = true;
    // A provider read without a watcher may have nothing keeping it alive, so a dispose check is
    // queued after its first build.
    if (p.autoDispose() && !watcher) scheduleDisposeCheck(&p);
  }
  return element;
}

Subscription Container::listen(const ProviderBase& p, std::function<void()> onChange) {
  ElementBase& element = elementFor(p);
  const int id = nextListenerId_++;
  element.listeners_.emplace(id, std::move(onChange));
  return Subscription(this, &p, id, alive_);
}

void Container::removeListener(const ProviderBase* p, int id) {
  auto it = elements_.find(p);
  if (it == elements_.end()) return;
  it->second->listeners_.erase(id);
  if (p->autoDispose()) scheduleDisposeCheck(p);
}

void Container::scheduleDisposeCheck(const ProviderBase* p) {
  std::weak_ptr<bool> alive = alive_;
  QTimer::singleShot(0, context_.get(), [this, alive, p] {
    if (!alive.expired()) disposeIfUnused(p);
  });
}

void Container::disposeIfUnused(const ProviderBase* p) {
  auto it = elements_.find(p);
  if (it == elements_.end()) return;
  ElementBase& element = *it->second;
  // An element that still has listeners or dependants, or is mid-build, is kept; a later removal
  // queues another check.
  if (!element.listeners_.empty() || !element.dependants_.empty() || element.building_) return;
  invalidateElement(element);
  elements_.erase(it);
  std::erase(creationOrder_, p);
}

void Container::invalidate(const ProviderBase& p) {
  auto it = elements_.find(&p);
  if (it == elements_.end()) return;
  ElementBase& element = *it->second;
  const bool wasBuilt = element.built_;
  invalidateElement(element);
  // Listeners are told only when there was a value to lose; the copy keeps the loop valid if a
  // listener unsubscribes.
  if (!wasBuilt) return;
  auto listeners = element.listeners_;
  for (auto& [id, listener] : listeners) listener();
}

void Container::invalidateElement(ElementBase& element) {
  if (!element.built_) return;
  element.built_ = false;
  auto disposers = std::move(element.disposers_);
  element.disposers_.clear();
  for (auto d = disposers.rbegin(); d != disposers.rend(); ++d) (*d)();
  element.clear();
  // Watch edges are removed in both directions, and a dependency left without dependants may
  // become disposable.
  for (ElementBase* dep : element.dependencies_) {
    dep->dependants_.erase(&element);
    dep->awaiting_.erase(&element);
    if (dep->provider_->autoDispose()) scheduleDisposeCheck(dep->provider_);
  }
  element.dependencies_.clear();
  auto dependants = element.dependants_;
  element.dependants_.clear();
  element.awaiting_.clear();
  // The dependants set was copied and cleared first because invalidating a dependant erases it
  // from this element's dependants_.
  for (ElementBase* d : dependants) {
    const bool wasBuilt = d->built_;
    invalidateElement(*d);
    if (!wasBuilt) continue;
    auto listeners = d->listeners_;
    for (auto& [id, listener] : listeners) listener();
  }
}

void Container::valueChanged(ElementBase& element) {
  // Those awaiting this load take its value through their own wait and keep
  // their watch; rebuilding them would start their work over, and the values
  // they had settled meanwhile could be disposed before they asked again.
  const auto awaiting = std::exchange(element.awaiting_, {});
  std::vector<ElementBase*> dependants;
  for (ElementBase* d : element.dependants_) {
    if (!awaiting.contains(d)) dependants.push_back(d);
  }
  // Edges to the dependants being rebuilt are removed first, so their teardown leaves this
  // element's sets alone.
  for (ElementBase* d : dependants) element.dependants_.erase(d);
  for (ElementBase* d : dependants) {
    d->dependencies_.erase(&element);
    const bool wasBuilt = d->built_;
    invalidateElement(*d);
    if (!wasBuilt) continue;
    auto listeners = d->listeners_;
    for (auto& [id, listener] : listeners) listener();
  }
  // This element's own listeners run last, after its dependants have been reset.
  auto listeners = element.listeners_;
  for (auto& [id, listener] : listeners) listener();
}

QCoro::Task<void> Container::nextChange(const ProviderBase& p) {
  const std::weak_ptr<bool> alive = alive_;
  ChangeWaiter waiter;
  // The subscription lives in this frame, so the listener stays registered only while this call
  // waits.
  auto subscription = listen(p, [&waiter] { emit waiter.fired(); });
  // The resume is queued: a change told just before the container ends
  // resumes this after it, and the caller would go on with a freed container.
  co_await qCoro(&waiter, &ChangeWaiter::fired);
  if (alive.expired()) throw Abandoned();
}

}  // namespace kelv::state
