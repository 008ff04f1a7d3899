#pragma once

#include "core/platform/platform_providers.h"

#include <QTemporaryDir>

#include <memory>

namespace kelv::test {

// Application-support, temporary and cache directories inside one temporary folder.
class FakePathService final : public platform::PathService {
 public:
  explicit FakePathService(QString root) : root_(std::move(root)) {}
  QString appSupportDirectory() const override { return root_ + QStringLiteral("/support"); }
  QString temporaryDirectory() const override { return root_ + QStringLiteral("/tmp"); }
  QString cacheDirectory() const override { return root_ + QStringLiteral("/cache"); }

 private:
  QString root_;
};

inline std::shared_ptr<platform::PathService> temporaryPaths(const QTemporaryDir& dir) {
  return std::make_shared<FakePathService>(dir.path());
}

// The container override that makes `dir` the platform's directories.
inline state::Override useTemporaryPaths(const QTemporaryDir& dir) {
  return pathServiceProvider.overrideWithValue(temporaryPaths(dir));
}

}  // namespace kelv::test
