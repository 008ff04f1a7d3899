#pragma once

#include "core/state/providers.h"

#include <QCoroTask>

#include <memory>

namespace kelv {

// The ad layer. Its decisions arrive with the ads area; starting it is safe now.
class AdManager {
 public:
  QCoro::Task<void> start() { co_return; }
  QCoro::Task<void> onContentStart() { co_return; }
  QCoro::Task<void> onSectionChange() { co_return; }
  QCoro::Task<void> recordAction() { co_return; }
};

inline const state::Provider<std::shared_ptr<AdManager>> adManagerProvider{
    "adManagerProvider", [](state::Ref&) { return std::make_shared<AdManager>(); }};

}  // namespace kelv
