/*
 * Runs the app's start-up inside a window the host already made, and lets the host complete
 * unfinished QML items before the view goes. appMain keeps a fixed order: the system language, the
 * media engine, and the data file. Then come a container built from the host's overrides plus the
 * opened database, the desktop window, and the restored profile and playlists. Only then is the
 * main QML source loaded. A failure before the container exists shows a localized error page in
 * the same view and returns false. Work that can wait, and a file named on the command line,
 * starts from the first swapped frame.
 */
#include "app/app_main.h"

#include "app/app_lifetime.h"
#include "app/desktop_window_setup.h"
#include "app/providers.h"
#include "app/qml_module.h"
#include "core/async/detach.h"
#include "core/logging/app_logger.h"
#include "core/logging/log_categories.h"
#include "core/state/qml_container.h"
#include "data/data_log.h"
#include "data/datasources/local/database_errors.h"
#include "data/services/import_scratch.h"
#include "features/ads/ads_log.h"
#include "features/ads/application/ad_manager.h"
#include "features/announcements/announcements_log.h"
#include "features/announcements/application/announcements_controller.h"
#include "features/player/data/media_engine.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/profiles/application/active_profile.h"
#include "features/profiles/application/profile_session.h"
#include "features/settings/application/settings_controller.h"
#include "l10n/l10n.h"
#include "routing/launch_file.h"
#include "routing/router_provider.h"
#include "shared/widgets/images/content_image_policy.h"
#include "shared/window/window_style.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QQmlIncubationController>
#include <QQuickView>
#include <QScreen>

#include <chrono>

namespace kelv {

namespace {

// In the system's language: the settings that name another are in the file
// that could not be opened.
void showStartupError(QQuickView& view, const QString& problem) {
  AppLogger::instance().error(lcStartup(), problem);
  const auto& t = L10n::current();
  view.setInitialProperties({{QStringLiteral("title"), t.startupFailedTitle()},
                             {QStringLiteral("message"), problem},
                             {QStringLiteral("closeText"), t.close()},
                             {QStringLiteral("rightToLeft"), L10n::instance().isRightToLeft()}});
  view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Kelv/app/StartupError.qml")));
  // Placed as the app's window is on a first start, no larger than the
  // screen and in its middle: the host's first size runs off a small screen.
  if (const QScreen* screen = view.screen()) {
    const QRect available = screen->availableGeometry();
    // boundedTo shrinks each side to fit the screen: a 1200x900 view on a 1024x768 available area
    // becomes 1024x768, and is then centred.
    QRect frame(QPoint(), view.size().boundedTo(available.size()));
    frame.moveCenter(available.center());
    view.setGeometry(frame);
  }
  view.show();
  // The keyboard is on its button from the start, as the app's window takes it.
  view.requestActivate();
}

// What is wrong with the data file, said with its path.
QString fileProblem(const DatabaseFileError& e) {
  const auto& t = L10n::current();
  const QString path = QDir::toNativeSeparators(e.path());
  // The known error kinds are tested before the fallback, so a file error of any other kind gets
  // the general inaccessible message.
  if (dynamic_cast<const DatabaseDamagedError*>(&e)) return t.databaseUnreadable(path);
  if (dynamic_cast<const DatabaseReadError*>(&e)) return t.databaseReadFailed(path);
  if (dynamic_cast<const DatabaseTruncatedError*>(&e)) return t.databaseTruncated(path);
  if (const auto* link = dynamic_cast<const DatabaseLinkMissingError*>(&e)) {
    return t.databaseLinkMissing(path, QDir::toNativeSeparators(link->target()));
  }
  return t.databaseInaccessible(path);
}

QCoro::Task<void> restoreState(state::Container& container) {
  try {
    // After the last profile is restored, the held empty listener keeps the playlists provider
    // subscribed while the loop awaits each change until loading ends.
    co_await ProfileSession::restoreLast(container);
    // The first playlist list, so the gate knows at the first frame whether any exists.
    auto keepAlive = container.listen(playlistsProvider, [] {});
    while (container.read(playlistsProvider).isLoading()) co_await container.nextChange(playlistsProvider);
    if (container.read(playlistsProvider).hasError()) {
      std::rethrow_exception(container.read(playlistsProvider).error());
    }
  } catch (...) {
    // A failed restore is only logged: start-up goes on with whatever state was reached.
    AppLogger::instance().warning(lcStartup(), QStringLiteral("state restore failed"),
                                  std::current_exception());
  }
}

void openLaunchFile(state::Container& container, QQuickView& view, const QStringList& arguments) {
  std::optional<QString> file;
  try {
    file = findLaunchFile(arguments, [](const QString& path) { return QFileInfo(path).isFile(); });
  } catch (...) {
    // Arguments that cannot be read mean no launch file, not a failed start.
    return;
  }
  if (!file || !container.read(activeProfileProvider)) return;
  const QString location = launchFileLocation(*file);
  // The push runs on the next swapped frame, once, so the route is added after the main view has
  // drawn.
  QObject::connect(
      &view, &QQuickWindow::frameSwapped, &view,
      [&container, location] { container.read(routerProvider)->push(location); }, Qt::SingleShotConnection);
}

void startAfterFirstFrame(state::Container& container, QQuickView& view) {
  // The three tasks start after the first frame is on screen and are detached, so a failure is
  // logged under its feature's category instead of stopping start-up.
  QObject::connect(
      &view, &QQuickWindow::frameSwapped, &view,
      [&container] {
        detach(container.notifier(playlistsProvider).refreshDuePlaylists(), lcImport());
        detach(container.notifier(adManagerProvider).start(), lcAds());
        detach(container.notifier(announcementsProvider).start(), lcAnnouncements());
      },
      Qt::SingleShotConnection);
}

}  // namespace

void finishView(QQuickView& view) {
  QQmlIncubationController* incubation = view.engine() ? view.engine()->incubationController() : nullptr;
  if (!incubation) return;
  // Each slice makes some items; a bound keeps a fault from holding the exit.
  const QDeadlineTimer deadline(std::chrono::seconds(10));
  while (incubation->incubatingObjectCount() > 0 && !deadline.hasExpired()) incubation->incubateFor(20);
  // The loop ends with nothing left, or at the ten-second bound after 20 ms slices; what remains
  // is only reported.
  if (const int left = incubation->incubatingObjectCount(); left > 0) {
    AppLogger::instance().warning(lcStartup(),
                                  QStringLiteral("%1 items still being made as the window goes").arg(left));
  }
}

QCoro::Task<bool> appMain(AppLifetime& lifetime, QQuickView& view, platform::HostServices services,
                          QStringList arguments) {
  // The interface language the settings name is in the database: until it
  // is open (and should it never open), the system's.
  L10n::setAppLanguage(AppLanguage::system);
  // The host has made the Qt application; the media engine comes first.
  try {
    initializeMediaEngine();
  } catch (const std::exception& e) {
    // There is no container yet, so the error page uses the system language set above.
    showStartupError(view, L10n::current().mediaEngineFailed(QString::fromUtf8(e.what())));
    co_return false;
  }

  std::shared_ptr<AppDatabase> database;
  try {
    const auto& paths = services.paths;
    // Without paths there is nowhere for the data file; this throw lands in the general open
    // failure below.
    if (!paths) throw std::runtime_error("no application-support directory");
    ImportScratch::removeLeftovers(paths->temporaryDirectory());
    database = co_await openAppDatabase(paths->appSupportDirectory());
  } catch (const NewerDatabaseError& e) {
    // Each specific database error is caught before std::exception, so version problems and file
    // problems each get their own message.
    showStartupError(view, L10n::current().databaseNewer(e.found(), e.known()));
    co_return false;
  } catch (const UnknownDatabaseVersionError& e) {
    showStartupError(view, L10n::current().databaseVersionUnknown(e.found()));
    co_return false;
  } catch (const DatabaseFileError& e) {
    AppLogger::instance().error(lcStartup(), QString::fromUtf8(e.what()));
    showStartupError(view, fileProblem(e));
    co_return false;
  } catch (const std::exception& e) {
    showStartupError(view, L10n::current().databaseOpenFailed(QString::fromUtf8(e.what())));
    co_return false;
  }

  std::vector<state::Override> overrides = services.takeOverrides();
  // The opened database joins the host's overrides, so every reader of appDatabaseProvider gets
  // this one instance.
  overrides.push_back(appDatabaseProvider.overrideWithValue(database));
  lifetime.adopt(std::make_unique<state::Container>(std::move(overrides)));
  // The container now belongs to lifetime; this reference holds until lifetime adopts another or
  // is destroyed.
  state::Container& container = *lifetime.container();

  co_await configureDesktopWindow(container, view);
  co_await restoreState(container);

  // The observer starts only after restoreState, so it begins from the restored profile and
  // playlists.
  lifetime.observeLifecycle();
  startAfterFirstFrame(container, view);
  addAppModuleImportPath(*view.engine());
  // The import path and the container are given to the engine before setSource, so the QML made
  // from the source finds them.
  state::setQmlContainer(*view.engine(), container);
  if (const auto paths = container.read(pathServiceProvider)) {
    installImageCache(*view.engine(), paths->cacheDirectory() + QStringLiteral("/image_cache"));
  }
  WindowStyle::prepare(*view.engine(), view);
  view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml")));
  // A QML load error is only logged, with no error page, and false is returned.
  if (view.status() == QQuickView::Error) {
    for (const auto& error : view.errors()) AppLogger::instance().error(lcStartup(), error.toString());
    co_return false;
  }

  // The launch file is handled last, and only after the main source loaded.
  openLaunchFile(container, view, arguments);
  co_return true;
}

}  // namespace kelv
