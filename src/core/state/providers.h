/*
 * Defines the provider kinds a Container reads. Each provider makes an element with createElement;
 * the element's build computes the value from a Ref, and clear drops it. valueOf reads the value
 * back by casting the element to the provider's own element type. Future and stream elements hold
 * an AsyncValue that starts loading and settles later, and a generation counter plus a shared
 * alive flag make late results from an old build or a destroyed element be dropped. Notifier
 * providers own a controller whose setState reports each change to the container, and Family makes
 * and caches one provider per distinct argument.
 */
#pragma once

#include "core/state/container.h"

#include <QCoroTask>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kelv::state {

namespace detail {

// Holds the value its factory computes: build replaces it, clear empties it, and value() needs a
// build since the last clear.
template <class T, class Factory>
class ValueElement : public ElementBase {
 public:
  explicit ValueElement(Factory factory) : factory_(std::move(factory)) {}
  void build(Ref& ref) override { value_.emplace(factory_(ref)); }
  void clear() override { value_.reset(); }
  T& value() { return *value_; }
  // Replaces the value without running the factory; StateProvider::assign writes through this.
  void setValue(T v) { value_ = std::move(v); }

 private:
  Factory factory_;
  std::optional<T> value_;
};

}  // namespace detail

// A value created on first read and kept (or auto-disposed when unwatched).
template <class T>
class Provider : public ProviderBase {
 public:
  using Value = T;
  using Factory = std::function<T(Ref&)>;
  using Element = detail::ValueElement<T, Factory>;

  Provider(std::string name, Factory factory, bool autoDispose = false)
      : ProviderBase(std::move(name), autoDispose), factory_(std::move(factory)) {}

  [[nodiscard]] std::unique_ptr<ElementBase> createElement() const override {
    return std::make_unique<Element>(factory_);
  }
  // The override's factory ignores the Ref and returns a copy of value, so every build of the
  // overriding element yields the same value.
  [[nodiscard]] Override overrideWithValue(T value) const {
    return {this, [value] { return std::make_unique<Element>([value](Ref&) { return value; }); }};
  }
  [[nodiscard]] Override overrideWith(Factory factory) const {
    return {this, [factory] { return std::make_unique<Element>(factory); }};
  }
  // The element must be one this provider or its override made; the static_cast does not check.
  static const T& valueOf(ElementBase& e) { return static_cast<Element&>(e).value(); }

 private:
  Factory factory_;
};

// A value that callers replace with `Container::set`.
template <class T>
class StateProvider : public ProviderBase {
 public:
  using Value = T;
  using Factory = std::function<T(Ref&)>;
  using Element = detail::ValueElement<T, Factory>;

  StateProvider(std::string name, Factory initial, bool autoDispose = false)
      : ProviderBase(std::move(name), autoDispose), factory_(std::move(initial)) {}

  [[nodiscard]] std::unique_ptr<ElementBase> createElement() const override {
    return std::make_unique<Element>(factory_);
  }
  [[nodiscard]] Override overrideWithValue(T value) const {
    return {this, [value] { return std::make_unique<Element>([value](Ref&) { return value; }); }};
  }
  static const T& valueOf(ElementBase& e) { return static_cast<Element&>(e).value(); }
  template <class V>
  static void assign(ElementBase& e, V&& value) {
    // The argument is converted to T before it is stored, then the container is told through the
    // element's own Ref.
    static_cast<Element&>(e).setValue(T(std::forward<V>(value)));
    e.ref().container().valueChanged(e);
  }

 private:
  Factory factory_;
};

namespace detail {

template <class T, class Factory>
class FutureElement : public ElementBase {
 public:
  explicit FutureElement(Factory factory) : factory_(std::move(factory)) {}
  // The task gets this element's Ref as shared: it may outlive the element.
  void build(Ref& /*ref*/) override {
    // Each build takes a new generation number. Example: build makes generation 1, clear bumps it
    // to 2, and the first task, finishing later with 1 != 2, drops its result.
    const int generation = ++generation_;
    // After a clear that followed data, the new value is that data marked reloading; otherwise it
    // starts as plain loading.
    value_ = previous_ ? previous_->reloading() : AsyncValue<T>::loading();
    inBuild_ = true;
    // The task gets its own copy of the alive pointer, so it can still read the flag after the
    // element is gone.
    run(sharedRef(), generation, alive_);
    inBuild_ = false;
  }
  void clear() override {
    // Only a value that holds data becomes previous_, so repeated rebuilds that fail or stay
    // loading keep the last data.
    if (value_ && value_->hasValue()) previous_ = value_;
    value_.reset();
    // Bumping the generation here makes a task still running from the cleared build drop its
    // result.
    ++generation_;
  }
  // Tasks that outlive the element see false and return before touching any member.
  ~FutureElement() override { *alive_ = false; }
  AsyncValue<T>& value() { return *value_; }

 private:
  // Holds the Ref for as long as the factory's task runs, which may be
  // longer than this element lives.
  QCoro::Task<void> run(std::shared_ptr<Ref> shared, int generation, std::shared_ptr<bool> alive) {
    Ref& ref = *shared;
    std::optional<T> data;
    std::exception_ptr error;
    try {
      data.emplace(co_await factory_(ref));
    } catch (...) {
      error = std::current_exception();
    }
    // The alive flag is tested first: generation_ is a member and must not be read once the
    // element is destroyed.
    if (!*alive || generation != generation_) co_return;
    // On failure the new value comes from failed(error) applied to the loading or reloading value
    // that build set.
    value_ = data ? AsyncValue<T>::data(std::move(*data)) : value_->failed(error);
    // A task that settles inside build hands its value to the reader of the
    // build; telling dependants then would drop the reader's own watch.
    if (!inBuild_) ref.container().valueChanged(*this);
  }

  Factory factory_;
  std::optional<AsyncValue<T>> value_;
  std::optional<AsyncValue<T>> previous_;
  int generation_ = 0;
  bool inBuild_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace detail

// An asynchronous value: loading until its task completes with data or error.
template <class T>
class FutureProvider : public ProviderBase {
 public:
  using Value = T;
  using Factory = std::function<QCoro::Task<T>(Ref&)>;
  using Element = detail::FutureElement<T, Factory>;

  FutureProvider(std::string name, Factory factory, bool autoDispose = false)
      : ProviderBase(std::move(name), autoDispose), factory_(std::move(factory)) {}

  [[nodiscard]] std::unique_ptr<ElementBase> createElement() const override {
    return std::make_unique<Element>(factory_);
  }
  [[nodiscard]] Override overrideWith(Factory factory) const {
    return {this, [factory] { return std::make_unique<Element>(factory); }};
  }
  static const AsyncValue<T>& valueOf(ElementBase& e) { return static_cast<Element&>(e).value(); }

 private:
  Factory factory_;
};

namespace detail {

template <class T, class Factory>
class StreamElement : public ElementBase {
 public:
  explicit StreamElement(Factory factory) : factory_(std::move(factory)) {}
  void build(Ref& ref) override {
    // Every build restarts at plain loading; unlike FutureElement, no earlier data is carried
    // over.
    value_ = AsyncValue<T>::loading();
    auto alive = alive_;
    const int generation = ++generation_;
    // The emit function keeps this build's generation and a copy of the alive flag, so emissions
    // after destruction, a rebuild or a clear are ignored.
    factory_(ref, [this, &ref, alive, generation](T next) {
      if (!*alive || generation != generation_) return;
      value_ = AsyncValue<T>::data(std::move(next));
      // Every accepted emission replaces the value and notifies the container.
      ref.container().valueChanged(*this);
    });
  }
  void clear() override {
    value_.reset();
    ++generation_;
  }
  ~StreamElement() override { *alive_ = false; }
  AsyncValue<T>& value() { return *value_; }

 private:
  Factory factory_;
  std::optional<AsyncValue<T>> value_;
  int generation_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace detail

// A value pushed by its source: loading until the first emission. The factory
// receives an emit function and registers its clean-up with Ref::onDispose.
template <class T>
class StreamProvider : public ProviderBase {
 public:
  using Value = T;
  using Emit = std::function<void(T)>;
  using Factory = std::function<void(Ref&, Emit)>;
  using Element = detail::StreamElement<T, Factory>;

  StreamProvider(std::string name, Factory factory, bool autoDispose = false)
      : ProviderBase(std::move(name), autoDispose), factory_(std::move(factory)) {}

  [[nodiscard]] std::unique_ptr<ElementBase> createElement() const override {
    return std::make_unique<Element>(factory_);
  }
  static const AsyncValue<T>& valueOf(ElementBase& e) { return static_cast<Element&>(e).value(); }

 private:
  Factory factory_;
};

// Base of controllers that hold an immutable state and publish a new one on
// every change.
template <class S>
class Notifier {
 public:
  using State = S;
  virtual ~Notifier() = default;
  Notifier(const Notifier&) = delete;
  Notifier& operator=(const Notifier&) = delete;

  [[nodiscard]] const S& state() const noexcept { return state_; }

 protected:
  Notifier(Ref& ref, S initial) : ref_(ref), state_(std::move(initial)) {}
  // There is no equality check: setting an equal state still calls the hook.
  void setState(S next) {
    state_ = std::move(next);
    // The hook is empty until NotifierElement::build installs it, so setState called in the
    // controller's constructor only stores the state.
    if (onChange_) onChange_();
  }
  [[nodiscard]] Ref& ref() const noexcept { return ref_; }

 private:
  template <class, class>
  friend class NotifierElement;
  // Held by reference: the Ref must outlive the controller.
  Ref& ref_;
  S state_;
  std::function<void()> onChange_;
};

template <class N, class Factory>
class NotifierElement : public ElementBase {
 public:
  explicit NotifierElement(Factory factory) : factory_(std::move(factory)) {}
  void build(Ref& ref) override {
    // A rebuild replaces the controller, destroying the old one together with its state.
    notifier_ = factory_(ref);
    Container* container = &ref.container();
    // Installed after the factory returns; from then on every setState is reported as a change of
    // this element.
    notifier_->onChange_ = [this, container] { container->valueChanged(*this); };
  }
  void clear() override { notifier_.reset(); }
  N& notifier() { return *notifier_; }

 private:
  Factory factory_;
  std::unique_ptr<N> notifier_;
};

// A controller (a Notifier subclass) whose state is the provider's value.
template <class N>
class NotifierProvider : public ProviderBase {
 public:
  using Value = typename N::State;
  using Factory = std::function<std::unique_ptr<N>(Ref&)>;
  using Element = NotifierElement<N, Factory>;

  NotifierProvider(std::string name, Factory factory, bool autoDispose = false)
      : ProviderBase(std::move(name), autoDispose), factory_(std::move(factory)) {}

  [[nodiscard]] std::unique_ptr<ElementBase> createElement() const override {
    return std::make_unique<Element>(factory_);
  }
  [[nodiscard]] Override overrideWith(Factory factory) const {
    return {this, [factory] { return std::make_unique<Element>(factory); }};
  }
  // The provider's value is the controller's current state; notifierOf gives the controller itself
  // so callers can call its methods.
  static const Value& valueOf(ElementBase& e) { return static_cast<Element&>(e).notifier().state(); }
  static N& notifierOf(ElementBase& e) { return static_cast<Element&>(e).notifier(); }

 private:
  Factory factory_;
};

// Providers keyed by an argument: `family(arg)` is one provider per distinct arg.
// The factory takes the provider kind's usual arguments followed by the arg.
template <class P, class Arg>
class Family {
 public:
  template <class F>
  Family(std::string name, F factory, bool autoDispose = false)
      : name_(std::move(name)), autoDispose_(autoDispose), make_([this, factory](const Arg& arg) {
          // The wrapped factory appends arg to the kind's usual arguments, so a future member is
          // called as factory(ref, arg); all members share the family's name.
          return std::make_unique<P>(
              name_, [factory, arg](auto&&... xs) { return factory(std::forward<decltype(xs)>(xs)..., arg); },
              autoDispose_);
        }) {}
  Family(const Family&) = delete;
  Family& operator=(const Family&) = delete;

  const P& operator()(const Arg& arg) const {
    auto it = members_.find(arg);
    // Members are made on first request and kept for the family's lifetime; a repeated arg returns
    // the same provider object, so its address stays a stable identity.
    if (it == members_.end()) it = members_.emplace(arg, make_(arg)).first;
    return *it->second;
  }

 private:
  std::string name_;
  bool autoDispose_;
  std::function<std::unique_ptr<P>(const Arg&)> make_;
  // Mutable so the const call operator can fill the cache; std::map needs Arg ordered by
  // operator<.
  mutable std::map<Arg, std::unique_ptr<P>> members_;
};

}  // namespace kelv::state
