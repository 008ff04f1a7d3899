#pragma once

#include "core/state/container.h"
#include "domain/repositories/library_repository.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelv {

// The channel ids of a special category: favourites newest first, or a custom
// group's channels in group order. None when the id is not special (the
// caller lists the category the usual way); empty without a profile.
[[nodiscard]] QCoro::Task<std::optional<std::vector<std::string>>> resolveSpecialChannelIdsWith(
    std::shared_ptr<LibraryRepository> library, std::string profileId, std::optional<std::string> categoryId);

// The same with the library repository and active profile of the container.
[[nodiscard]] QCoro::Task<std::optional<std::vector<std::string>>> resolveSpecialChannelIds(
    state::Container& container, std::optional<std::string> categoryId);

}  // namespace kelv
