// Time to a committed catalogue, peak memory and the longest UI-thread stall
// while a 100,000-item panel account (60,000 live streams, 30,000 movies,
// 10,000 series) is imported from a loopback panel.

#include "file_http_server.h"
#include "import_bench.h"

#include <QGuiApplication>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

using namespace kelv;
using namespace kelv::bench;

namespace {

// Panel list answers in the shapes real panels send (numbers as text here and there).
void writePanelFiles(const QTemporaryDir& dir, std::size_t live, std::size_t movies, std::size_t series) {
  // Returns the stream by value, so each file is flushed and closed when its `out` leaves scope,
  // before the server can read it.
  auto open = [&](const char* name) {
    return std::ofstream(dir.filePath(QString::fromLatin1(name)).toStdString());
  };
  // The account answer the import gets when no action is asked for; its username and password
  // match the ones set on the playlist in main.
  open("account.json") << R"({"user_info":{"username":"u","password":"p","auth":1,"status":"Active"},)"
                          R"("server_info":{"url":"127.0.0.1","timestamp_now":1700000000}})";
  for (const char* name :
       {"get_live_categories.json", "get_vod_categories.json", "get_series_categories.json"}) {
    auto out = open(name);
    out << '[';
    // Category ids "1" to "60" as text in all three lists; every item's `i % 60 + 1` falls in that
    // range, e.g. item 60 gives 1 and item 59 gives 60.
    for (int i = 1; i <= 60; ++i) {
      out << (i > 1 ? "," : "") << R"({"category_id":")" << i << R"(","category_name":"Category )" << i
          << R"(","parent_id":0})";
    }
    out << ']';
  }
  {
    auto out = open("get_live_streams.json");
    out << '[';
    // The leading comma only from the second item on keeps the array valid JSON, and zero items
    // give `[]`; every fifth channel has `tv_archive` written as 1 with a duration of "3", the
    // rest 0 and "0".
    for (std::size_t i = 1; i <= live; ++i) {
      out << (i > 1 ? "," : "") << R"({"num":)" << i << R"(,"name":"Channel )" << i
          << R"( HD","stream_type":"live","stream_id":)" << i << R"(,"stream_icon":"http://img.test/logos/)"
          << i << R"(.png","epg_channel_id":"ch)" << i << R"(.test","added":"1700000000","category_id":")"
          << i % 60 + 1 << R"(","custom_sid":"","tv_archive":)" << (i % 5 == 0)
          << R"(,"direct_source":"","tv_archive_duration":")" << (i % 5 == 0 ? 3 : 0) << R"("})";
    }
    out << ']';
  }
  {
    auto out = open("get_vod_streams.json");
    out << '[';
    for (std::size_t i = 1; i <= movies; ++i) {
      // The `j` delimiter is needed because the text `( (2019)"` holds `)"`, which would end a
      // plain raw string.
      out << (i > 1 ? "," : "") << R"({"num":)" << i << R"(,"name":"Movie )" << i
          << R"j( (2019)","stream_type":"movie","stream_id":")j" << i
          << R"(","stream_icon":"http://img.test/posters/)" << i
          << R"(.jpg","rating":"6.5","rating_5based":3.2,"added":"1700000000","category_id":")" << i % 60 + 1
          << R"(","container_extension":"mkv","custom_sid":null,"direct_source":""})";
    }
    out << ']';
  }
  {
    auto out = open("get_series.json");
    out << '[';
    for (std::size_t i = 1; i <= series; ++i) {
      out << (i > 1 ? "," : "") << R"({"num":)" << i << R"(,"name":"Series )" << i << R"(","series_id":)" << i
          << R"(,"cover":"http://img.test/covers/)" << i
          << R"(.jpg","plot":"A plot that runs for a sentence or two.","cast":"A, B","director":"D",)"
             R"("genre":"Drama","releaseDate":"2015-01-01","last_modified":"1700000000","rating":"7",)"
             R"("backdrop_path":["http://img.test/backdrops/)"
          << i << R"(.jpg"],"youtube_trailer":"","episode_run_time":"45","category_id":")" << i % 60 + 1
          << R"("})";
    }
    out << ']';
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  writePanelFiles(dir, 60'000, 30'000, 10'000);
  std::printf("Panel import, 100,000 items, %u hardware threads\n", std::thread::hardware_concurrency());

  // Maps the request's `action` query item to `<action>.json` in the temporary directory, and a
  // request without one to `account.json`; `dir` is captured by reference and outlives the server.
  FileHttpServer server([&dir](const QString&, const QUrlQuery& query) {
    const QString action = query.queryItemValue(QStringLiteral("action"));
    return dir.filePath((action.isEmpty() ? QStringLiteral("account") : action) + QStringLiteral(".json"));
  });
  BenchImport bench(dir, PlaylistSourceType::xtream, server.baseUrl().toStdString());
  bench.playlist.username = "u";
  runRounds("empty catalogue", "replacing the catalogue", [&] {
    // The password goes in as a separate argument, while the username lives on the playlist.
    const ImportSummary s = runOnEventLoop(bench.service->import(bench.playlist, std::string("p")));
    return "live=" + std::to_string(s.live) + " vod=" + std::to_string(s.vod) +
           " series=" + std::to_string(s.series);
  });
  return 0;
}
