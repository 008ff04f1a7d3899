#pragma once

#include "core/platform/platform_services.h"

#include <QTemporaryDir>

#include <memory>

namespace kelv::test {

// Application-support and temporary directories inside one temporary folder.
class FakePathService final : public platform::PathService {
 public:
  explicit FakePathService(QString root) : root_(std::move(root)) {}
  QString appSupportDirectory() const override { return root_ + QStringLiteral("/support"); }
  QString temporaryDirectory() const override { return root_ + QStringLiteral("/tmp"); }

 private:
  QString root_;
};

inline void useTemporaryPaths(const QTemporaryDir& dir) {
  platform::PlatformServices::instance().provide<platform::PathService>(
      std::make_shared<FakePathService>(dir.path()));
}

}  // namespace kelv::test
