#include "app/app_lifetime.h"
#include "app/app_main.h"
#include "app/providers.h"
#include "core/logging/app_logger.h"
#include "data/datasources/local/app_database.h"
#include "data/datasources/local/database_errors.h"
#include "l10n/l10n.h"
#include "routing/router_provider.h"
#include "support/coro_test.h"
#include "support/failing_disk.h"
#include "support/fake_platform.h"
#include "support/fake_window_manager.h"
#include "support/focus_ring.h"
#include "support/mouse_click.h"
#include "support/screen_window.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kelv {
namespace {

// Starts the app over the data folder in `dir`, which it must refuse: the
// message it shows, in the language it chose (the system's: nothing of the
// user's settings can be read).
QString refusalShown(const QTemporaryDir& dir) {
  AppLifetime lifetime;
  QQuickView view;
  EXPECT_FALSE(test::runTask(appMain(lifetime, view, {.paths = test::temporaryPaths(dir)}, {})));
  EXPECT_EQ(lifetime.container(), nullptr);
  if (!view.rootObject()) return QStringLiteral("(no screen)");
  EXPECT_EQ(view.rootObject()->property("title").toString(), L10n::current().startupFailedTitle());
  return view.rootObject()->property("message").toString();
}

// A file the app cannot read as its own: a later build's, a version no build
// writes, tables without a version, a damaged header. Each is refused before
// the container exists (so the one start-up walk below stays intact), said
// plainly, and the file keeps every byte.
TEST(StartupTest, AFileOfANewerUnknownVersionOrDamagedShowsAClearErrorAndStaysUntouched) {
  struct Case {
    const char* name;
    std::function<void(const QString& path)> spoil;
    std::function<QString(const QString& path)> told;
  };
  const Case cases[] = {
      {"newer version",
       [](const QString& path) {
         SQLite::Database(path.toStdString(), SQLite::OPEN_READWRITE).exec("PRAGMA user_version = 7;");
       },
       [](const QString&) { return L10n::current().databaseNewer(7, kAppSchemaVersion); }},
      {"version below zero",
       [](const QString& path) {
         SQLite::Database(path.toStdString(), SQLite::OPEN_READWRITE).exec("PRAGMA user_version = -3;");
       },
       [](const QString&) { return L10n::current().databaseVersionUnknown(-3); }},
      {"tables without a version",
       [](const QString& path) {
         SQLite::Database(path.toStdString(), SQLite::OPEN_READWRITE).exec("PRAGMA user_version = 0;");
       },
       [](const QString&) { return L10n::current().databaseVersionUnknown(0); }},
      {"damaged header",
       [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         file.write(QByteArray(100, '\x5a'));
       },
       [](const QString& path) {
         return L10n::current().databaseUnreadable(QDir::toNativeSeparators(path));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/support/quorvanta.db");
    AppDatabase::open(dir.path() + QStringLiteral("/support"));
    c.spoil(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    EXPECT_EQ(refusalShown(dir), c.told(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
  }
  AppLogger::instance().clear();
}

// Something other than the app's own data file where it belongs, or one
// the disk fails to read: said with the file's path, and left where it is
// (SQLite would make a new database through a link to a missing file, take
// an empty file for a new one and delete the log beside it, and read a
// folder as a disk error).
TEST(StartupTest, WhatStandsWhereTheDataBelongsIsSaidWithItsPathAndLeft) {
  struct Case {
    const char* name;
    // Returns what must live while the app starts.
    std::function<std::shared_ptr<void>(const QString& path)> spoil;
    std::function<QString(const QString& path)> told;
    std::function<bool(const QString& path)> leftAsItWas;
  };
  const auto told = [](QString (AppLocalizations::*message)(const QString&) const) {
    return
        [message](const QString& path) { return (L10n::current().*message)(QDir::toNativeSeparators(path)); };
  };
  const auto linkTo = [](const QString& target) {
    return [target](const QString& link) {
      return L10n::current().databaseLinkMissing(QDir::toNativeSeparators(link),
                                                 QDir::toNativeSeparators(target));
    };
  };
  const auto makeFile = [](const QString& path, const QByteArray& bytes) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  const Case cases[] = {
      {"a folder",
       [](const QString& path) {
         EXPECT_TRUE(QDir().mkpath(path));
         return nullptr;
       },
       told(&AppLocalizations::databaseInaccessible),
       [](const QString& path) { return QFileInfo(path).isDir(); }},
      {"a link that leads to itself",
       [](const QString& path) {
         EXPECT_TRUE(QFile::link(path, path));
         return nullptr;
       },
       [linkTo](const QString& path) { return linkTo(path)(path); },
       [](const QString& path) { return QFileInfo(path).isSymLink(); }},
      // A data folder on a disk that is not mounted: its mount point is there.
      {"a link to a missing file",
       [](const QString& path) {
         EXPECT_TRUE(QFile::link(path + QStringLiteral(".elsewhere"), path));
         return nullptr;
       },
       [linkTo](const QString& path) { return linkTo(path + QStringLiteral(".elsewhere"))(path); },
       [](const QString& path) {
         return QFileInfo(path).isSymLink() && !QFileInfo::exists(path + QStringLiteral(".elsewhere"));
       }},
      {"a link to a missing folder",
       [](const QString& path) {
         EXPECT_TRUE(QFile::link(path + QStringLiteral(".gone/quorvanta.db"), path));
         return nullptr;
       },
       [linkTo](const QString& path) { return linkTo(path + QStringLiteral(".gone/quorvanta.db"))(path); },
       [](const QString& path) { return QFileInfo(path).isSymLink() && !QFileInfo::exists(path); }},
      {"an empty file with a write-ahead log beside it",
       [makeFile](const QString& path) {
         makeFile(path, {});
         makeFile(path + QStringLiteral("-wal"), QByteArray(4096, '\x01'));
         return nullptr;
       },
       told(&AppLocalizations::databaseTruncated),
       [](const QString& path) {
         return QFileInfo(path).size() == 0 && QFileInfo(path + QStringLiteral("-wal")).size() == 4096;
       }},
      {"a file the disk fails to read",
       [](const QString& path) {
         AppDatabase::open(QFileInfo(path).path());
         return std::make_shared<test::FailingDisk>(path);
       },
       told(&AppLocalizations::databaseReadFailed),
       [](const QString& path) {
         return SQLite::Database(path.toStdString(), SQLite::OPEN_READONLY)
                    .execAndGet("PRAGMA user_version;")
                    .getInt() == kAppSchemaVersion;
       }},
      // The data folder itself on a disk that is not mounted.
      {"a data folder that is a link to a missing folder",
       [](const QString& path) {
         const QString folder = QFileInfo(path).path();
         EXPECT_TRUE(QDir(folder).removeRecursively());
         EXPECT_TRUE(QFile::link(folder + QStringLiteral(".gone"), folder));
         return nullptr;
       },
       [linkTo](const QString& path) {
         const QString folder = QFileInfo(path).path();
         return linkTo(folder + QStringLiteral(".gone"))(folder);
       },
       [](const QString& path) {
         const QString folder = QFileInfo(path).path();
         return QFileInfo(folder).isSymLink() && !QFileInfo::exists(folder + QStringLiteral(".gone"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/support/quorvanta.db");
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/support")));
    std::shared_ptr<void> held = c.spoil(path);
    const QString shown = refusalShown(dir);
    held.reset();
    EXPECT_EQ(shown, c.told(path));
    EXPECT_TRUE(c.leftAsItWas(path));
  }
  AppLogger::instance().clear();
}

// Takes from this thread, while it lives, what lets root past a file's
// permissions, so that they hold back a test run as root as they hold back
// a user. SQLite opens the file on the thread that starts the app.
class PermissionsHold {
 public:
  PermissionsHold() {
    if (::geteuid() != 0) return;
    if (::syscall(SYS_capget, &header_, saved_.data()) != 0) {
      held_ = false;
      return;
    }
    auto without = saved_;
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
      without[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
    held_ = dropped_ = ::syscall(SYS_capset, &header_, without.data()) == 0;
  }
  ~PermissionsHold() {
    if (dropped_) (void)::syscall(SYS_capset, &header_, saved_.data());
  }
  PermissionsHold(const PermissionsHold&) = delete;
  PermissionsHold& operator=(const PermissionsHold&) = delete;
  [[nodiscard]] bool held() const { return held_; }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> saved_{};
  bool held_ = true;
  bool dropped_ = false;
};

TEST(StartupTest, AFileTheAppMayNotReadIsSaidWithItsPathAndLeft) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/support/quorvanta.db");
  AppDatabase::open(dir.path() + QStringLiteral("/support"));
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
  QString shown;
  {
    const PermissionsHold hold;
    if (!hold.held()) GTEST_SKIP() << "running as root, and this process may not give up reading any file";
    shown = refusalShown(dir);
  }
  EXPECT_EQ(shown, L10n::current().databaseInaccessible(QDir::toNativeSeparators(path)));
  struct stat mode = {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &mode), 0);
  EXPECT_EQ(mode.st_mode & 07777, 0200u);
  AppLogger::instance().clear();
}

// The refusal in the host's window on a screen smaller than its first size:
// all of it in sight, and by the keyboard alone its one action has the
// keyboard at once, ringed, and Return takes it.
TEST(StartupTest, TheRefusalFitsTheScreenAndItsCloseButtonHasTheKeyboard) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/support/quorvanta.db")));
  AppLifetime lifetime;
  QQuickView view;
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  const QRect available = view.screen()->availableGeometry();
  view.resize(available.size() + QSize(380, 200));
  ASSERT_FALSE(test::runTask(appMain(lifetime, view, {.paths = test::temporaryPaths(dir)}, {})));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  EXPECT_TRUE(view.width() <= available.width() && view.height() <= available.height())
      << QTest::toString(view.geometry()) << " on " << QTest::toString(available);
  auto* close = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("startupErrorClose"));
  ASSERT_NE(close, nullptr);
  EXPECT_TRUE(QRectF(0, 0, view.width(), view.height())
                  .contains(close->mapRectToScene(QRectF(0, 0, close->width(), close->height()))));
  EXPECT_TRUE(test::keyboardOnDrawn(view, QStringLiteral("startupErrorClose")));
  const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/screens");
  QDir().mkpath(shots);
  view.grabWindow().save(shots + QStringLiteral("/startup-refusal-keyboard.png"));
  QSignalSpy quit(view.engine(), &QQmlEngine::quit);
  QTest::keyClick(&view, Qt::Key_Return);
  EXPECT_EQ(quit.count(), 1);
  // And by the mouse.
  test::clickCentre(view, *close);
  EXPECT_EQ(quit.count(), 2);
  AppLogger::instance().clear();
}

// The damaged-file screen, as a person sees it in both directions and sizes.
TEST(StartupTest, TheStartupErrorScreenFitsItsTexts) {
  test::TempDatabase data;  // for the window's stage
  state::Container container({appDatabaseProvider.overrideWithValue(data.db)});
  const QString path = QStringLiteral("/home/user/.local/share/Kelv/Kelv IPTV/quorvanta.db");
  const std::pair<const char*, QString (*)(const QString&)> messages[] = {
      {"damaged", [](const QString& p) { return L10n::current().databaseUnreadable(p); }},
      {"inaccessible", [](const QString& p) { return L10n::current().databaseInaccessible(p); }},
      {"cut-short", [](const QString& p) { return L10n::current().databaseTruncated(p); }},
      {"read-error", [](const QString& p) { return L10n::current().databaseReadFailed(p); }},
      {"missing-link",
       [](const QString& p) {
         return L10n::current().databaseLinkMissing(
             p, QStringLiteral("/media/user/Backup/Kelv IPTV/quorvanta.db"));
       }},
  };
  for (const char* language : {"en", "ar"}) {
    for (const QSize size : {QSize(1280, 800), QSize(900, 600)}) {
      for (const auto& [name, message] : messages) {
        SCOPED_TRACE(std::string(name) + " " + language + " " + std::to_string(size.width()));
        L10n::setCurrentLanguage(QString::fromLatin1(language));
        const auto& t = L10n::current();
        test::ScreenWindow screen(container, QStringLiteral("qrc:/qt/qml/Kelv/app/StartupError.qml"),
                                  {{QStringLiteral("title"), t.startupFailedTitle()},
                                   {QStringLiteral("message"), message(path)},
                                   {QStringLiteral("closeText"), t.close()},
                                   {QStringLiteral("rightToLeft"), L10n::instance().isRightToLeft()}},
                                  size);
        ASSERT_NE(screen.item, nullptr);
        EXPECT_TRUE(
            screen.textsFit({QStringLiteral("startupErrorTitle"), QStringLiteral("startupErrorMessage"),
                             QStringLiteral("startupErrorClose")}));
        screen.grab(QStringLiteral("startup-%1-%2-%3")
                        .arg(QString::fromLatin1(name), QString::fromLatin1(language))
                        .arg(size.width()));
      }
    }
  }
  L10n::setCurrentLanguage(QStringLiteral("en"));
}

// The whole start-up sequence runs once per process, so one test walks it.
TEST(StartupTest, FirstStartOpensTheDatabaseAndLandsOnOnboarding) {
  AppLogger::instance().clear();
  QTemporaryDir dir;
  const auto window = std::make_shared<test::FakeWindowManager>();
  AppLifetime lifetime;
  QQuickView view;
  QFile::remove(dir.path() + QStringLiteral("/x.m3u"));

  const bool started = test::runTask(
      appMain(lifetime, view,
              {.paths = test::temporaryPaths(dir), .screens = test::oneDisplay(), .windowManager = window},
              {QStringLiteral("a.txt")}));
  ASSERT_TRUE(started);
  ASSERT_NE(lifetime.container(), nullptr);
  EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/support/quorvanta.db")));
  EXPECT_EQ(lifetime.container()->read(appDatabaseProvider)->userVersion(), 1);
  EXPECT_EQ(lifetime.container()->read(routerProvider)->location(), QStringLiteral("/onboarding"));
  ASSERT_NE(view.rootObject(), nullptr) << "the root view loaded";
  EXPECT_TRUE(window->visible) << "the window service showed the window";
  // Downloaded artwork is kept in the user's cache folder, not the shared temporary one.
  const auto* disk = qobject_cast<QNetworkDiskCache*>(view.engine()->networkAccessManager()->cache());
  ASSERT_NE(disk, nullptr);
  EXPECT_TRUE(disk->cacheDirectory().startsWith(dir.path() + QStringLiteral("/cache/")))
      << disk->cacheDirectory().toStdString();
  EXPECT_TRUE(AppLogger::instance().recentErrors().empty());
}

TEST(StartupTest, StartupErrorViewLoads) {
  QQmlEngine engine;
  QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Kelv/app/StartupError.qml")));
  std::unique_ptr<QObject> object(
      component.createWithInitialProperties({{QStringLiteral("message"), QStringLiteral("x")}}));
  EXPECT_NE(object, nullptr) << component.errorString().toStdString();
}

TEST(ProvidersTest, ReadingTheDatabaseWithoutOverrideFails) {
  state::Container container;
  try {
    (void)container.read(profileRepositoryProvider);
    FAIL() << "expected an error";
  } catch (const NotOverriddenError& e) {
    EXPECT_STREQ(e.what(), "appDatabaseProvider must be overridden in main");
  }
}

}  // namespace
}  // namespace kelv
