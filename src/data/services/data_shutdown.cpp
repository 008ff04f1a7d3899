#include "core/lifetime/shutdown_steps.h"
#include "core/state/container.h"
#include "data/datasources/local/app_database.h"
#include "data/datasources/local/app_database_provider.h"
#include "data/services/import_service_provider.h"
#include "data/services/playlist_import_service.h"

namespace kelv {
namespace {

const ShutdownStepRegistration kSteps{{
    {QStringLiteral("cancel imports"), ShutdownStage::stopWork,
     [](state::Container& c) -> QCoro::Task<void> {
       c.read(playlistImportServiceProvider)->cancelAll();
       co_return;
     }},
    // Jobs run in order: once an empty one has run, every earlier write has.
    {QStringLiteral("drain the writer thread"), ShutdownStage::drainWrites,
     [](state::Container& c) -> QCoro::Task<void> {
       const auto db = c.read(appDatabaseProvider);
       auto nothing = [](SQLite::Database&) {};
       co_await db->write(std::move(nothing));
     }},
}};

}  // namespace
}  // namespace kelv
