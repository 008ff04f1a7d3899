#pragma once

#include "core/state/providers.h"

#include <QCoroTask>

#include <memory>

namespace kelv {

// Announcements from the maker's server. Polling arrives with its area.
class AnnouncementsController {
 public:
  QCoro::Task<void> start() { co_return; }
  QCoro::Task<void> refresh() { co_return; }
};

inline const state::Provider<std::shared_ptr<AnnouncementsController>> announcementsProvider{
    "announcementsProvider", [](state::Ref&) { return std::make_shared<AnnouncementsController>(); }};

}  // namespace kelv
