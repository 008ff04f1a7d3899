#pragma once

// Shared pieces of the import benchmarks: a database with one playlist row
// and an import service over it, a probe that measures how long the UI event
// loop goes without running a 5 ms timer (or a shorter one), and a runner
// that awaits a task on that loop.

#include "bench_support.h"
#include "synthetic_data.h"

#include "core/network/http_client_factory.h"
#include "data/datasources/local/app_database.h"
#include "data/services/playlist_import_service.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <QTemporaryDir>

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace kelv::bench {

class UiStallProbe {
 public:
  explicit UiStallProbe(int intervalMs = 5) {
    clock_.start();
    last_ = 0;
    lastCpu_ = threadCpuMs();
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(intervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [this, intervalMs] {
      const qint64 now = clock_.elapsed();
      const double cpu = threadCpuMs();
      longest_ = std::max(longest_, now - last_ - intervalMs);
      longestBusy_ = std::max(longestBusy_, cpu - lastCpu_);
      last_ = now;
      lastCpu_ = cpu;
    });
    timer_.start();
  }
  [[nodiscard]] qint64 longestStallMs() const noexcept { return std::max<qint64>(longest_, 0); }
  // The most CPU time the thread spent between two ticks: the stall without
  // what other processes took of the machine meanwhile.
  [[nodiscard]] double longestBusyMs() const noexcept { return longestBusy_; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
  double lastCpu_ = 0;
  double longestBusy_ = 0;
};

template <class T>
T runOnEventLoop(QCoro::Task<T> task) {
  std::optional<T> result;
  std::exception_ptr error;
  bool done = false;
  QEventLoop loop;
  auto wrapper = [](QCoro::Task<T> t, std::optional<T>& result, std::exception_ptr& error, bool& done,
                    QEventLoop& loop) -> QCoro::Task<void> {
    try {
      result.emplace(co_await std::move(t));
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
    loop.quit();
  };
  auto running = wrapper(std::move(task), result, error, done, loop);
  // A blocking loop, so the probe measures the UI thread and not a busy wait.
  if (!done) loop.exec();
  if (error) std::rethrow_exception(error);
  return std::move(*result);
}

}  // namespace kelv::bench

namespace kelv::bench {

// One stored playlist "p1" and the service that imports it.
struct BenchImport {
  BenchImport(const QTemporaryDir& dir, PlaylistSourceType type, std::string url)
      : db(AppDatabase::open(dir.filePath(QStringLiteral("db")))),
        service(std::make_unique<PlaylistImportService>(db, HttpClientFactory::create(), nullptr)) {
    playlist.id = "p1";
    playlist.name = "Bench";
    playlist.sourceType = type;
    playlist.url = std::move(url);
    std::string typeName(enumName(type));
    auto insert = [typeName, url = *playlist.url](SQLite::Database& conn) {
      SQLite::Statement s(conn,
                          "INSERT INTO playlists (id, name, source_type, url) VALUES ('p1', 'Bench', ?, ?)");
      s.bind(1, typeName);
      s.bind(2, url);
      s.exec();
      return true;
    };
    runOnEventLoop(db->write(std::move(insert)));
  }

  std::shared_ptr<AppDatabase> db;
  std::unique_ptr<PlaylistImportService> service;
  Playlist playlist;
};

// The application a benchmark runs in, without a screen.
struct OffscreenApp {
  OffscreenApp(int& argc, char** argv) : app(offscreen(argc), argv) {}

  // The platform is chosen before the application exists.
  static int& offscreen(int& argc) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
  }

  QGuiApplication app;
};

// The M3U a benchmark reads: `given` where there is one, else a synthetic
// playlist of `entries` written into `dir`; read once, so that the disk
// stays out of the figures.
inline std::string benchM3u(const QTemporaryDir& dir, std::string given, std::size_t entries = 300'000) {
  if (given.empty()) {
    given = dir.filePath(QStringLiteral("bench.m3u")).toStdString();
    writeM3u(given, entries);
  }
  warmPageCache(given);
  return given;
}

// A fresh store holding the synthetic catalogue of `entries` M3U entries,
// imported from a file in `dir`; prints what it holds.
inline BenchImport importSyntheticCatalogue(const QTemporaryDir& dir, std::size_t entries = 300'000) {
  const std::string path = dir.filePath(QStringLiteral("bench.m3u")).toStdString();
  writeM3u(path, entries);
  BenchImport bench(dir, PlaylistSourceType::m3uFile, path);
  const ImportSummary summary = runOnEventLoop(bench.service->import(bench.playlist));
  std::printf("catalogue: live=%lld vod=%lld series=%lld\n", static_cast<long long>(summary.live),
              static_cast<long long>(summary.vod), static_cast<long long>(summary.series));
  return bench;
}

// Runs `work` twice (into an empty store, then replacing what the first run
// wrote) and prints time, memory and the longest UI stall of each run;
// `work` returns the text that describes what it wrote.
inline void runRounds(const char* first, const char* second, const std::function<std::string()>& work) {
  for (int round = 1; round <= 2; ++round) {
    resetPeakRss();
    const double base = currentRssMiB();
    UiStallProbe probe;
    const Stopwatch watch;
    const std::string what = work();
    std::printf("round %d (%s): %.3f s, peak +%.1f MiB (peak RSS %.1f MiB), longest UI stall %lld ms, %s\n",
                round, round == 1 ? first : second, watch.seconds(), peakRssMiB() - base, peakRssMiB(),
                static_cast<long long>(probe.longestStallMs()), what.c_str());
  }
}

}  // namespace kelv::bench
