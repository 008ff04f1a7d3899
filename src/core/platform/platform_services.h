#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace kelv::platform {

// Where the app keeps its files.
class PathService {
 public:
  virtual ~PathService() = default;
  [[nodiscard]] virtual QString appSupportDirectory() const = 0;
  [[nodiscard]] virtual QString temporaryDirectory() const = 0;
};

// The platform components the app uses, one interface each. The host
// registers the Qt-backed implementations; tests register fakes.
class PlatformServices {
 public:
  static PlatformServices& instance();

  template <class I>
  void provide(std::shared_ptr<I> service) {
    services_[std::type_index(typeid(I))] = std::move(service);
  }
  // nullptr when no implementation was registered.
  template <class I>
  [[nodiscard]] std::shared_ptr<I> get() const {
    auto it = services_.find(std::type_index(typeid(I)));
    return it == services_.end() ? nullptr : std::static_pointer_cast<I>(it->second);
  }
  void clear() { services_.clear(); }

  // The plugin slots in the order the host registered them.
  [[nodiscard]] const QStringList& registeredPlugins() const noexcept { return registered_; }
  void markRegistered(const QString& plugin) { registered_ << plugin; }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  QStringList registered_;
};

[[nodiscard]] inline std::shared_ptr<PathService> paths() {
  return PlatformServices::instance().get<PathService>();
}

}  // namespace kelv::platform
