/*
 * Provides a per-channel programme loader for the guide, one future provider per guide id in the
 * family, and the clock that its time window is measured from.
 */
#include "features/guide/application/guide_providers.h"

#include "domain/repositories/repository_providers.h"
#include "features/guide/domain/guide_geometry.h"

#include <chrono>

namespace kelv {
namespace {

QCoro::Task<std::vector<EpgProgram>> loadRowPrograms(state::Ref& ref, std::string tvgId) {
  const auto repository = ref.read(epgRepositoryProvider);
  // The clock is read once per load, so a row's window runs from kFetchBefore before to
  // kFetchAfter after the moment it loaded.
  const UtcTime now = ref.read(guideClockProvider)();
  auto query = repository->getPrograms(std::move(tvgId), now - guide::kFetchBefore, now + guide::kFetchAfter);
  co_return co_await std::move(query);
}

}  // namespace

const state::Family<state::FutureProvider<std::vector<EpgProgram>>, std::string> rowProgramsProvider{
    "rowProgramsProvider",
    [](state::Ref& ref, const std::string& tvgId) { return loadRowPrograms(ref, tvgId); }, true};

const state::Provider<UtcClock> guideClockProvider{"guideClockProvider",
                                                   [](state::Ref&) -> UtcClock { return utcNow; }};

}  // namespace kelv
