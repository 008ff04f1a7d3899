// Search while typing, on a generated catalogue of 30,000 channels, 150,000
// movies, 30,000 series, 600,000 episodes and 1,500,000 programmes: the time
// from the debounce firing to results in the page's models (p50/p95, for
// queries of 3+ and of 2 characters), the longest UI-thread stall while 20
// queries are typed, the index's build time and memory. Then the index
// upkeep after the 300,000-entry M3U import and the 672,000-programme guide
// import, against the imports' own times.

#include "file_http_server.h"
#include "import_bench.h"
#include "synthetic_data.h"

#include "core/state/container.h"
#include "core/utils/text_normalizer.h"
#include "core/utils/utc_clock.h"
#include "data/datasources/local/app_database_provider.h"
#include "data/datasources/local/sql_statement.h"
#include "data/repositories/row_mappers.h"
#include "features/search/data/search_engine.h"
#include "features/search/presentation/search_view_model.h"

#include <QGuiApplication>

#include <cmath>
#include <random>
#include <thread>

using namespace kelv;
using namespace kelv::bench;

namespace {

// Fifty words in Latin script with and without accents, Cyrillic and Arabic; nameOf joins two of
// them, so the same pairs recur across thousands of rows and one query word matches many names.
constexpr std::string_view kVocabulary[] = {
    "News",   "Sport",  "Kids",    "Movie",   "Music",   "Docs",    "Weather", "Cinema", "Radio",  "Drama",
    "Comedy", "Action", "Family",  "Nature",  "History", "Science", "Travel",  "Food",   "Crime",  "Live",
    "World",  "City",   "Night",   "Morning", "Classic", "Gold",    "Plus",    "Max",    "One",    "Two",
    "Ocean",  "Star",   "Alpha",   "Nord",    "Prime",   "Cinéma",  "Zeit",    "Global", "Metro",  "Öko",
    "Первый", "Ñandú",  "الجزيرة", "Vidéo",   "Planet",  "Wild",    "Secret",  "Legend", "Empire", "Dragon"};

// Builds "<word> <word> <kind> <i>", e.g. "Ocean Star Film 42"; each call makes two rng draws, so
// changing how often nameOf is called shifts every later name in the catalogue.
std::string nameOf(std::mt19937& rng, std::string_view kind, std::size_t i) {
  std::string name(kVocabulary[rng() % std::size(kVocabulary)]);
  name += ' ';
  name += kVocabulary[rng() % std::size(kVocabulary)];
  name += ' ';
  name += kind;
  name += ' ';
  name += std::to_string(i);
  return name;
}

// Binds `args` to ?1, ?2, … and runs the statement once more.
template <class... Args>
void insert(SQLite::Statement& s, const Args&... args) {
  // Parameters are numbered from 1, and the comma fold evaluates left to right, so the first
  // argument goes to ?1.
  int i = 1;
  (sql::bindValue(s, i++, args), ...);
  s.exec();
  // reset readies the prepared statement for the next row without preparing it again.
  s.reset();
}

// The big catalogue, written straight into the tables as an import would.
void writeCatalogue(AppDatabase& db, std::int64_t nowMs) {
  // The job gets the connection from write; the fixed seed 7 makes the catalogue the same on every
  // run.
  auto job = [nowMs](SQLite::Database& conn) {
    std::mt19937 rng(7);
    conn.exec(
        "INSERT INTO playlists (id, name, source_type, last_updated) VALUES ('big', 'Big', 'm3uUrl', 1)");
    conn.exec("INSERT INTO epg_meta (playlist_id, last_updated) VALUES ('big', 1)");
    SQLite::Statement ch(
        conn,
        "INSERT INTO channels (id, playlist_id, name, norm_name, stream_url, category_id, tvg_id) "
        "VALUES (?, 'big', ?, ?, ?, ?, ?)");
    // Channel i gets category g(i % 40) and guide id tv(i % 2000), so each of the 2,000 guide ids
    // is shared by 15 live channels.
    for (std::size_t i = 0; i < 30'000; ++i) {
      const std::string name = nameOf(rng, "TV", i);
      insert(ch, "c" + std::to_string(i), name, TextNormalizer::normalize(name),
             "http://live.example.test/" + std::to_string(i) + ".ts", "g" + std::to_string(i % 40),
             "tv" + std::to_string(i % 2000));
    }
    SQLite::Statement mv(conn,
                         "INSERT INTO vod_items (id, playlist_id, title, norm_title, stream_url, year) "
                         "VALUES (?, 'big', ?, ?, ?, 2019)");
    for (std::size_t i = 0; i < 150'000; ++i) {
      const std::string name = nameOf(rng, "Film", i);
      insert(mv, "m" + std::to_string(i), name, TextNormalizer::normalize(name),
             "http://vod.example.test/" + std::to_string(i) + ".mkv");
    }
    SQLite::Statement se(conn,
                         "INSERT INTO series (id, playlist_id, title, norm_title) VALUES (?, 'big', ?, ?)");
    SQLite::Statement ep(
        conn,
        "INSERT INTO episodes (id, series_id, playlist_id, season_number, episode_number, title, "
        "norm_title, stream_url) VALUES (?, ?, 'big', ?, ?, ?, ?, 'http://vod.example.test/e')");
    // Each series gets 20 episodes: e from 0 to 19 maps to seasons 1–2 with episodes 1–10, e.g. e
    // = 13 gives S2E4 and the id s<i>e13.
    for (std::size_t i = 0; i < 30'000; ++i) {
      const std::string title = nameOf(rng, "Show", i);
      insert(se, "s" + std::to_string(i), title, TextNormalizer::normalize(title));
      for (int e = 0; e < 20; ++e) {
        const std::string name = title + " S" + std::to_string(1 + e / 10) + "E" + std::to_string(1 + e % 10);
        insert(ep, "s" + std::to_string(i) + "e" + std::to_string(e), "s" + std::to_string(i), 1 + e / 10,
               1 + e % 10, name, TextNormalizer::normalize(name));
      }
    }
    // 2,000 guide channels × 750 half-hour slots, from two days ago.
    SQLite::Statement pr(
        conn,
        "INSERT INTO epg_programs (tvg_id, playlist_id, title, norm_title, start_utc, end_utc) "
        "VALUES (?, 'big', ?, ?, ?, ?)");
    // 20,000 title pairs are normalised once and reused by the 1,500,000 programme rows; t % 997
    // keeps the trailing number below 997, so titles repeat.
    std::vector<std::pair<std::string, std::string>> titles;
    for (std::size_t t = 0; t < 20'000; ++t) {
      std::string title = nameOf(rng, "Hour", t % 997);
      titles.emplace_back(title, TextNormalizer::normalize(title));
    }
    // 750 slots of 1,800,000 ms make 375 hours, so the guide runs from two days before nowMs to
    // about 13.6 days after it.
    const std::int64_t from = nowMs - 2 * 86'400'000;
    for (std::size_t c = 0; c < 2000; ++c) {
      const std::string tvg = "tv" + std::to_string(c);
      for (std::size_t slot = 0; slot < 750; ++slot) {
        const auto& [title, norm] = titles[rng() % titles.size()];
        insert(pr, tvg, title, norm, from + static_cast<std::int64_t>(slot) * 1'800'000,
               from + static_cast<std::int64_t>(slot + 1) * 1'800'000);
      }
    }
  };
  // runOnEventLoop waits in a local event loop until the write completes, so the catalogue is
  // fully written before typingSession opens the page.
  runOnEventLoop([](AppDatabase& db, decltype(job) job) -> QCoro::Task<bool> {
    co_await db.write(std::move(job));
    co_return true;
  }(db, std::move(job)));
}

// Nearest rank on a sorted copy, index = round(p × (n − 1)): with 20 samples p = 0.5 gives index
// 10 (9.5 rounds up), 0.95 gives 18 and 1.0 gives 19, the maximum; an empty vector gives 0.
double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(std::lround(p * static_cast<double>(values.size() - 1)));
  return values[std::min(index, values.size() - 1)];
}

// Waits on the event loop, which keeps running (the stall probe sees it).
void pump(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void typingSession(const std::shared_ptr<AppDatabase>& db) {
  // Every provider in this container gets the benchmark database in place of the app's own.
  state::Container container({appDatabaseProvider.overrideWithValue(db)});
  // The peak is reset here so the final peakRssMiB covers only this session.
  resetPeakRss();
  // Before any index exists, as at start: the first search's growth is the index and what its build kept.
  const double baseRss = currentRssMiB();
  SearchViewModel vm(container);
  int shownCount = 0;
  // shownCount is how the waiting loops below learn that a search reached the page's models.
  QObject::connect(&vm, &SearchViewModel::resultsShown, [&shownCount] { ++shownCount; });
  // The page's first search waits for the index build.
  const Stopwatch first;
  vm.setQuery(QStringLiteral("warm"));
  while (shownCount < 1) pump(5);
  const double firstSearch = first.seconds() - 0.3;
  // Read right after the first results, while the page's own index is still held.
  const double growth = currentRssMiB() - baseRss;
  double buildSeconds = 0;
  double indexMiB = 0;
  {
    // A second, standalone build on a fresh reader; the enclosing scope destroys this engine
    // before typing starts.
    const Stopwatch build;
    SearchEngine engine(db->openReader());
    engine.refresh(epochMs(utcNow()));
    buildSeconds = build.seconds();
    indexMiB = static_cast<double>(engine.index().bytes()) / (1024.0 * 1024.0);
  }
  std::printf("index build on its own: %.3f s, %.1f MiB of names and programmes\n", buildSeconds, indexMiB);
  // growth / indexMiB compares what the page kept with the index's own size: 120 MiB of growth
  // over a 100 MiB index prints 1.20 x.
  std::printf(
      "first search after the page opened (index build included): %.3f s, RSS +%.1f MiB (%.2f x the "
      "index; goal <= 1.2 x)\n",
      firstSearch, growth, growth / indexMiB);

  // Twenty queries of three or more characters in several scripts; "nandu" and "oko" are typed
  // without the accents their vocabulary words carry.
  const char* queries[] = {"news",  "sport kids", "ocean",   "star wars",  "cinema",     "metro 12", "dragon",
                           "prime", "zeit",       "legend",  "night film", "world",      "planet 9", "nandu",
                           "oko",   "secret",     "الجزيرة", "первый",     "crime show", "weather"};
  // Twenty two-character prefixes, gathered into their own samples.
  const char* pairs[] = {"ne", "sp", "oc", "st", "ci", "me", "dr", "ze", "wo", "pl",
                         "ok", "se", "cr", "we", "go", "ma", "on", "tw", "li", "fo"};
  std::vector<double> long3;
  std::vector<double> long2;
  // The probe starts ticking here, before the first query is typed.
  UiStallProbe probe;
  // Types one more character every 60 ms, restarting sinceKey at each key, then waits for a
  // resultsShown beyond the count taken before; the sample is the time since the last key minus
  // the debounce. "news" makes four setQuery calls and gives one sample; the length is counted in
  // UTF-16 units.
  const auto typeQuery = [&](const QString& text, std::vector<double>& into) {
    const int before = shownCount;
    QElapsedTimer sinceKey;
    for (int i = 1; i <= text.size(); ++i) {
      vm.setQuery(text.left(i));
      sinceKey.start();
      pump(60);  // a fast typist
    }
    while (shownCount == before) pump(1);
    into.push_back(static_cast<double>(sinceKey.nsecsElapsed()) / 1e6 - SearchViewModel::kDebounceMs);
  };
  for (const char* q : queries) typeQuery(QString::fromUtf8(q), long3);
  // Read before the two-character queries run, so their stalls are left out of the reported
  // figure.
  const qint64 stall = probe.longestStallMs();
  for (const char* q : pairs) typeQuery(QString::fromUtf8(q), long2);
  std::printf("debounce to results, %zu queries of 3+ characters: p50 %.1f ms, p95 %.1f ms, max %.1f ms\n",
              long3.size(), percentile(long3, 0.5), percentile(long3, 0.95), percentile(long3, 1.0));
  std::printf("debounce to results, %zu queries of 2 characters:  p50 %.1f ms, p95 %.1f ms, max %.1f ms\n",
              long2.size(), percentile(long2, 0.5), percentile(long2, 0.95), percentile(long2, 1.0));
  std::printf("longest UI stall while typing the 20 queries: %lld ms\n", static_cast<long long>(stall));
  std::printf("peak RSS %.1f MiB (+%.1f MiB over the open database)\n", peakRssMiB(), peakRssMiB() - baseRss);
}

// Each import gets its own temporary directory and database, so the engine built after it sees
// only that import's rows.
void importUpkeep(const QTemporaryDir& dir) {
  const std::string m3u = dir.filePath(QStringLiteral("bench.m3u")).toStdString();
  writeM3u(m3u, 300'000);
  warmPageCache(m3u);
  QTemporaryDir m3uDir;
  BenchImport catalogue(m3uDir, PlaylistSourceType::m3uFile, m3u);
  const Stopwatch importWatch;
  (void)runOnEventLoop(catalogue.service->import(catalogue.playlist));
  const double imported = importWatch.seconds();
  // A fresh engine on the imported database; only its refresh is timed.
  SearchEngine engine(catalogue.db->openReader());
  const Stopwatch indexWatch;
  engine.refresh(epochMs(utcNow()));
  const double indexed = indexWatch.seconds();
  // Upkeep as a share of the import: a 0.5 s refresh after a 10 s import prints +5.0 %.
  std::printf("300,000-entry M3U import %.3f s; index upkeep after it %.3f s (+%.1f %%)\n", imported, indexed,
              100.0 * indexed / imported);

  const std::string guide = dir.filePath(QStringLiteral("guide.xml")).toStdString();
  // 2,000 channels over 7 days, 672,000 programmes.
  writeXmltv(guide, 2000, 7);
  warmPageCache(guide);
  // The handler ignores the request path and query and returns the guide file's path for every
  // request.
  FileHttpServer server([guide](const QString&, const QUrlQuery&) { return QString::fromStdString(guide); });
  QTemporaryDir guideDir;
  BenchImport epg(guideDir, PlaylistSourceType::m3uUrl, "http://127.0.0.1/unused.m3u");
  // The guide URL points at the local server.
  epg.playlist.epgUrl = (server.baseUrl() + QStringLiteral("/epg.xml")).toStdString();
  const Stopwatch guideWatch;
  const std::int64_t programmes = runOnEventLoop(epg.service->importEpg(epg.playlist)).stored;
  const double guideImported = guideWatch.seconds();
  SearchEngine guideEngine(epg.db->openReader());
  const Stopwatch guideIndexWatch;
  // The generated guide starts on 2024-03-08: read it as of then, so every programme is indexed.
  guideEngine.refresh(1'709'856'000'000);
  const double guideIndexed = guideIndexWatch.seconds();
  std::printf("%lld-programme guide import %.3f s; index upkeep after it %.3f s (+%.1f %%)\n",
              static_cast<long long>(programmes), guideImported, guideIndexed,
              100.0 * guideIndexed / guideImported);
}

}  // namespace

// Runs the catalogue benchmark, then the import upkeep, with every file in one temporary directory
// removed when dir is destroyed.
int main(int argc, char** argv) {
  // Set before QGuiApplication is constructed, so no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::printf("Search benchmark, %u hardware threads\n", std::thread::hardware_concurrency());
  QTemporaryDir dir;
  {
    // The scope releases this handle on the big database before the imports run.
    auto db = AppDatabase::open(dir.filePath(QStringLiteral("big")));
    const Stopwatch watch;
    writeCatalogue(*db, epochMs(utcNow()));
    std::printf("generated catalogue written in %.1f s\n", watch.seconds());
    typingSession(db);
  }
  importUpkeep(dir);
  return 0;
}
