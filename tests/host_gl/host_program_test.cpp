// The host program as a person starts it, on an X display and in a home of
// its own: what it says when it cannot start, in the system's language, and
// the window manager's close request, which ends it within its shutdown's
// deadlines.
#include "core/lifetime/shutdown_steps.h"
#include "data/datasources/local/app_database.h"
#include "data/datasources/local/database_errors.h"
#include "data/datasources/local/sql_statement.h"
#include "l10n/l10n.h"
#include "runner/common/exit_codes.h"
#include "support/coro_test.h"
#include "support/loopback_http_server.h"
#include "support/private_session_bus.h"
#include "support/wait.h"
#include "support/x_window_close.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>

namespace kelv {
namespace {

using namespace std::chrono_literals;

// How long the host may take, from the close request, to end: every
// shutdown step to its deadline, then the view's own bound on finishing the
// items it is still making (finishView).
std::chrono::milliseconds shutdownBound() {
  const auto steps = registeredShutdownSteps();
  return std::accumulate(
      steps.begin(), steps.end(), std::chrono::milliseconds(10s),
      [](std::chrono::milliseconds sum, const ShutdownStep& step) { return sum + step.deadline; });
}

// The host program with its own home folder, data and temporary folder,
// in the system language `language` (LANG), its output kept.
class HostProgram {
 public:
  explicit HostProgram(const char* language) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
      environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), QString::fromLatin1(language));
    environment.insert(QStringLiteral("HOME"), home_.path());
    for (const auto& [name, folder] :
         {std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_CACHE_HOME", "cache"},
          std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"TMPDIR", "tmp"},
          std::pair{"XDG_RUNTIME_DIR", "runtime"}}) {
      const QString path = home_.filePath(QString::fromLatin1(folder));
      QDir().mkpath(path);
      QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      environment.insert(QString::fromLatin1(name), path);
    }
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&process_, &QProcess::readyRead, [this] { output_ += process_.readAll(); });
  }
  ~HostProgram() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished();
  }
  HostProgram(const HostProgram&) = delete;
  HostProgram& operator=(const HostProgram&) = delete;

  // Where the app keeps its data file.
  [[nodiscard]] QString dataFolder() const { return home_.filePath(QStringLiteral("data/Kelv/Kelv IPTV")); }
  [[nodiscard]] QString dataFile() const { return dataFolder() + QStringLiteral("/quorvanta.db"); }

  // From its start, the disk fails every read of `path` as a failing drive
  // does: the kernel's EIO, to whatever reads it.
  void failReadsOf(const QString& path) {
    QProcessEnvironment environment = process_.processEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KELV_FAILING_READS));
    environment.insert(QStringLiteral("KELV_FAILING_READS"), QFileInfo(path).canonicalFilePath());
    // A sanitised build's runtime would refuse to come second.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                           QStringLiteral(":verify_asan_link_order=0"));
    process_.setProcessEnvironment(environment);
  }

  // Its desktop's session bus is the one at `address`.
  void useSessionBus(const QString& address) {
    QProcessEnvironment environment = process_.processEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    process_.setProcessEnvironment(environment);
  }

  [[nodiscard]] ::testing::AssertionResult start() {
    process_.start(QStringLiteral(KELV_HOST_PROGRAM), {});
    if (!process_.waitForStarted()) return ::testing::AssertionFailure() << "the host did not start";
    return ::testing::AssertionSuccess();
  }

  // Its output holds `text`, once it has had the time to say it.
  [[nodiscard]] ::testing::AssertionResult says(const QString& text) {
    if (test::waitFor([&] { return QString::fromUtf8(output_).contains(text); }, 60000))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "it said:\n" << output_.toStdString();
  }

  // The window manager's close request, as soon as the window shows, should
  // it show within `showsWithin`.
  [[nodiscard]] ::testing::AssertionResult askedToClose(std::chrono::milliseconds showsWithin = 60s) {
    if (test::waitFor([&] { return test::askToClose(process_.processId()); }, int(showsWithin.count()))) {
      asked_.start();
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no window of the host to close; it said:\n"
                                         << output_.toStdString();
  }

  // It ended by itself within `bound` of the close request, with `code`.
  [[nodiscard]] ::testing::AssertionResult endedWithin(std::chrono::milliseconds bound, int code) {
    if (!test::waitFor([&] { return process_.state() == QProcess::NotRunning; }, int(bound.count())))
      return ::testing::AssertionFailure()
             << "still running " << asked_.elapsed() << " ms after the close request";
    if (process_.exitStatus() != QProcess::NormalExit || process_.exitCode() != code) {
      return ::testing::AssertionFailure()
             << "ended with " << process_.exitCode() << " ("
             << (process_.exitStatus() == QProcess::NormalExit ? "exit" : "crash") << "); it said:\n"
             << output_.toStdString();
    }
    return ::testing::AssertionSuccess();
  }

 private:
  QTemporaryDir home_;
  QProcess process_;
  QByteArray output_;
  QElapsedTimer asked_;
};

class HostProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "the host's window needs an X display";
  }
};

// With the system in Arabic and nothing of the user's settings readable, the
// refusal is in Arabic, and the data folder keeps what stood there. A disk
// that fails to read the file is told as such, with the file's path.
TEST_F(HostProgramTest, ARefusalAtStartIsInTheSystemsLanguage) {
  struct Case {
    const char* name;
    std::function<void(const QString& path)> spoil;
    std::function<QString(const QString& path)> told;
    std::function<bool(const QString& path)> leftAsItWas;
    bool diskFails = false;
  };
  const auto told = [](QString (AppLocalizations::*message)(const QString&) const) {
    return
        [message](const QString& path) { return (L10n::current().*message)(QDir::toNativeSeparators(path)); };
  };
  const Case cases[] = {
      {"a folder", [](const QString& path) { QDir().mkpath(path); },
       told(&AppLocalizations::databaseInaccessible),
       [](const QString& path) { return QFileInfo(path).isDir(); }},
      {"a link to a missing file",
       [](const QString& path) { QFile::link(path + QStringLiteral(".elsewhere"), path); },
       [](const QString& path) {
         return L10n::current().databaseLinkMissing(
             QDir::toNativeSeparators(path), QDir::toNativeSeparators(path + QStringLiteral(".elsewhere")));
       },
       [](const QString& path) {
         return QFileInfo(path).isSymLink() && !QFileInfo::exists(path + QStringLiteral(".elsewhere"));
       }},
      {"an empty file",
       [](const QString& path) {
         QFile file(path);
         (void)file.open(QIODevice::WriteOnly);
       },
       told(&AppLocalizations::databaseTruncated),
       [](const QString& path) { return QFileInfo(path).size() == 0; }},
      {"a file the disk fails to read",
       [](const QString& path) { AppDatabase::open(QFileInfo(path).path()); },
       told(&AppLocalizations::databaseReadFailed),
       [](const QString& path) {
         return SQLite::Database(path.toStdString(), SQLite::OPEN_READONLY)
                    .execAndGet("PRAGMA user_version;")
                    .getInt() == kAppSchemaVersion;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostProgram host("ar_EG.UTF-8");
    ASSERT_TRUE(QDir().mkpath(host.dataFolder()));
    c.spoil(host.dataFile());
    if (c.diskFails) host.failReadsOf(host.dataFile());
    L10n::setCurrentLanguage(QStringLiteral("ar"));
    const QString told = c.told(host.dataFile());
    L10n::setCurrentLanguage(QStringLiteral("en"));

    ASSERT_TRUE(host.start());
    EXPECT_TRUE(host.says(told));
    ASSERT_TRUE(host.askedToClose());
    EXPECT_TRUE(host.endedWithin(shutdownBound(), runner::kExitViewFailed));
    EXPECT_TRUE(c.leftAsItWas(host.dataFile()));
  }
}

// Closed from the window manager on its first start, and while a playlist
// due for a refresh downloads from a server that has gone silent halfway:
// either way it ends, by its shutdown steps, within their deadlines.
TEST_F(HostProgramTest, TheWindowManagersCloseEndsItWithinItsShutdownDeadlines) {
  test::LoopbackHttpServer server;
  test::LoopbackResponse silent =
      test::LoopbackResponse::ok("#EXTM3U\n#EXTINF:-1,One\nhttp://127.0.0.1:1/1.ts\n");
  silent.stallAfter = 10;
  server.route("/list.m3u", silent);
  for (const bool refreshing : {false, true}) {
    SCOPED_TRACE(refreshing ? "refreshing a playlist" : "first start");
    HostProgram host("en_US.UTF-8");
    if (refreshing) {
      const auto db = AppDatabase::open(host.dataFolder());
      const std::string url = server.url(QStringLiteral("/list.m3u")).toString().toStdString();
      test::runTask(db->write([url](SQLite::Database& c) {
        sql::execute(
            c, "INSERT INTO playlists (id, name, source_type, url) VALUES ('p1', 'List', 'm3uUrl', ?)", url);
        c.exec(
            "INSERT INTO profiles (id, name, created_at) VALUES ('me', 'Me', 0);"
            "INSERT INTO settings VALUES ('app_settings', '{\"lastProfileId\":\"me\"}');");
      }));
    }
    const int hits = server.hits("/list.m3u");
    ASSERT_TRUE(host.start());
    if (refreshing) {
      ASSERT_TRUE(test::waitFor([&] { return server.hits("/list.m3u") > hits; }, 60000));
    }
    ASSERT_TRUE(host.askedToClose());
    EXPECT_TRUE(host.endedWithin(shutdownBound(), runner::kExitClosed));
  }
}

// The desktop's accessibility service owns its name and never answers. Once
// the app's accessibility bridge has started asking it, the window shows and
// its close ends the app within the shutdown's deadlines.
TEST_F(HostProgramTest, AnAccessibilityServiceThatNeverAnswersHoldsNeitherTheWindowNorItsClose) {
  // The bridge's blocking reads of the service's status wait 25 s each.
  constexpr auto kOneRead = 25s;
  // A shutdown bound past both reads could not tell a held close from a slow end.
  ASSERT_LT(shutdownBound(), 2 * kOneRead);
  test::PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().isEmpty());
  test::AccessibilityServiceOwner service(bus, QStringLiteral(KELV_ACCESSIBILITY_SERVICE),
                                          test::AccessibilityServiceOwner::Mode::silent);
  ASSERT_TRUE(service.owns());
  HostProgram host("en_US.UTF-8");
  host.useSessionBus(bus.address());
  ASSERT_TRUE(host.start());
  // The bridge's first call: its blocking status read, or, where that read
  // is skipped, its request for the service's address, which waits for nothing.
  ASSERT_TRUE(test::waitFor(
      [&] {
        const QString asked = service.asked();
        return asked.contains(QStringLiteral("ScreenReaderEnabled")) ||
               asked.contains(QStringLiteral("GetAddress"));
      },
      60000))
      << "the service was asked:\n"
      << service.asked().toStdString();
  // From there the window is a few frames away, unless the bridge holds the
  // event loop through both of its reads.
  ASSERT_TRUE(host.askedToClose(kOneRead));
  EXPECT_TRUE(host.endedWithin(shutdownBound(), runner::kExitClosed));
}

}  // namespace
}  // namespace kelv
