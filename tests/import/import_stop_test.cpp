#include "import_fixture.h"
#include "support/fake_panel_server.h"
#include "support/wait.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace kelv::test {
namespace {

const QByteArray kOldList =
    "#EXTM3U\n"
    "#EXTINF:-1 tvg-id=\"a\",Old One\nhttp://h/live/1.ts\n"
    "#EXTINF:-1 tvg-id=\"b\",Old Two\nhttp://h/live/2.ts\n";
const QByteArray kOldGuide =
    "<tv><programme start=\"20240101120000\" stop=\"20240101130000\" channel=\"a\">"
    "<title>Old Show</title></programme></tv>";
// What the two above leave in the database.
constexpr const char* kOldRows = "channels: Old One|Old Two; programmes: Old Show";

// A list of `channels` live channels, each a line of its own.
QByteArray newList(int channels) {
  QByteArray list = "#EXTM3U\n";
  for (int i = 0; i < channels; ++i) {
    list += "#EXTINF:-1 tvg-id=\"n" + QByteArray::number(i) + "\",New " + QByteArray::number(i) +
            "\nhttp://h/new/" + QByteArray::number(i) + ".ts\n";
  }
  return list;
}

QByteArray newGuide() {
  QByteArray guide = "<tv>";
  for (int i = 0; i < 50; ++i) {
    guide += "<programme start=\"20240101120000\" stop=\"20240101130000\" channel=\"n" +
             QByteArray::number(i) + "\"><title>New Show</title></programme>";
  }
  return guide + "</tv>";
}

// An answer that sends its head and the start of its body, then nothing more.
LoopbackResponse stalling(QByteArray body, bool chunked = false, bool unframed = false) {
  LoopbackResponse answer = LoopbackResponse::ok(std::move(body));
  answer.stallAfter = 100;
  answer.chunked = chunked;
  answer.unframed = unframed;
  return answer;
}

// Holds the writer inside the catalogue write at its first new channel until
// let go, and counts the channels written.
struct WriteGate {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  std::atomic<bool> reached = false;
  std::atomic<int> rows = 0;

  static void onRow(sqlite3_context* context, int, sqlite3_value**) {
    auto* gate = static_cast<WriteGate*>(sqlite3_user_data(context));
    if (gate->rows++ == 0) {
      gate->reached = true;
      std::unique_lock lock(gate->mutex);
      gate->opened.wait(lock, [gate] { return gate->open; });
    }
    sqlite3_result_null(context);
  }
  void letGo() {
    const std::scoped_lock lock(mutex);
    open = true;
    opened.notify_all();
  }
};

// The app quitting while an import runs: the import's requests end at once,
// and the import ends as cancelled with the catalogue and guide as they were.
class ImportStopTest : public ImportFixture {
 protected:
  ImportStopTest() {
    listed = seedPlaylist(PlaylistSourceType::m3uFile, writeFile("old.m3u", kOldList).toStdString());
    runImport(listed);
    server.route("/old.xml", LoopbackResponse::ok(kOldGuide, "application/xml"));
    listed.epgUrl = server.url(QStringLiteral("/old.xml")).toString().toStdString();
    runTask(service->importEpg(listed));
    listed.sourceType = PlaylistSourceType::m3uUrl;
    panelList = seedPlaylist(PlaylistSourceType::xtream, panel.baseUrl().toStdString(), "p2");
    panelList.username = "user";
  }

  ~ImportStopTest() override {
    // No import outlives its test, even one an assertion left running.
    gate.letGo();
    service->cancelAll();
    awaitEnd();
  }

  // A service of its own for each case: a stop is for good.
  void freshService() {
    service = std::make_shared<PlaylistImportService>(db.db, HttpClientFactory::create(), paths);
    progress.clear();
    AppLogger::instance().clear();
  }

  // Starts an import as the app does, without waiting for it.
  template <class T>
  void start(QCoro::Task<T> task) {
    running_.emplace(std::move(task));
  }
  void startRefresh(const Playlist& p, std::optional<std::string> password = std::nullopt,
                    ImportProgressCallback onProgress = {}) {
    if (!onProgress) onProgress = [this](const ImportProgress& p) { progress.push_back(p.stage); };
    start(service->import(p, std::move(password), std::move(onProgress)));
  }

  // Runs the event loop until the import started last has ended (the test's
  // own time limit is the only one); what it failed with.
  std::exception_ptr awaitEnd() { return running_ ? running_->end() : nullptr; }

  std::string rows() {
    return "channels: " +
           text("SELECT IFNULL(group_concat(name, '|'), '') FROM (SELECT name FROM channels ORDER BY name)") +
           "; programmes: " +
           text(
               "SELECT IFNULL(group_concat(title, '|'), '') FROM (SELECT title FROM epg_programs ORDER BY "
               "1)");
  }

  // Ended by the stop, told as nothing failed, with nothing left behind.
  void expectStoppedCleanly(const std::exception_ptr& error) {
    try {
      if (error) std::rethrow_exception(error);
      ADD_FAILURE() << "the import did not end as cancelled: it succeeded";
    } catch (const CancelledFailure&) {
    } catch (const AppFailure& failure) {
      ADD_FAILURE() << "ended as " << failure.toString().toStdString() << ": "
                    << failure.detail().value_or(QString()).toStdString();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "ended as " << e.what();
    }
    for (const auto& entry : AppLogger::instance().entries()) {
      EXPECT_LT(entry.level, LogLevel::warning) << entry.message.toStdString();
    }
    EXPECT_EQ(std::count(progress.begin(), progress.end(), ImportStage::failed), 0);
    EXPECT_EQ(temporaryEntries(), 0);
    EXPECT_EQ(rows(), kOldRows);
  }

  Playlist listed;
  FakePanelServer panel;
  Playlist panelList;
  WriteGate gate;

 private:
  std::optional<StartedTask> running_;
};

TEST_F(ImportStopTest, AStopDuringADownloadAbortsItAndTheImportEndsAsCancelled) {
  enum class Source { playlist, guide, panel };
  struct Case {
    const char* name;
    Source source;
    LoopbackResponse answer;
    // The server finishes the answer after the stop, as a slow one does.
    bool resumeAfterStop = false;
  };
  const QByteArray list = newList(50);
  LoopbackResponse silent = LoopbackResponse::ok(list);
  silent.stall = true;
  const Case cases[] = {
      {"playlist with a length", Source::playlist, stalling(list)},
      {"playlist without a length", Source::playlist, stalling(list, false, true)},
      {"playlist in chunks", Source::playlist, stalling(list, true)},
      {"playlist without a head yet", Source::playlist, silent},
      {"playlist ended by the close after the stop", Source::playlist, stalling(list, false, true), true},
      {"guide with a length", Source::guide, stalling(newGuide())},
      {"guide ended after the stop", Source::guide, stalling(newGuide(), true), true},
      {"panel's live list", Source::panel, stalling(FakePanelServer::syntheticList("get_live_streams", 50))},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshService();
    const QByteArray path = "/" + QByteArray::number(++n);
    LoopbackHttpServer& http = c.source == Source::panel ? panel.http() : server;
    // The request is in, and the head and first bytes are out where the answer sends them.
    const int panelAsked = panel.hits("get_live_streams");
    const std::size_t stalled = http.stalledAnswers();
    const auto asked = [&] {
      const bool in =
          c.source == Source::panel ? panel.hits("get_live_streams") > panelAsked : server.hits(path) == 1;
      return in && (!c.answer.stallAfter || http.stalledAnswers() > stalled);
    };
    Playlist p = listed;
    switch (c.source) {
      case Source::playlist:
        server.route(path, c.answer);
        p.url = server.url(QString::fromLatin1(path)).toString().toStdString();
        startRefresh(p);
        break;
      case Source::guide:
        server.route(path, c.answer);
        p.epgUrl = server.url(QString::fromLatin1(path)).toString().toStdString();
        start(service->importEpg(p));
        break;
      case Source::panel:
        panel.answer("get_live_streams", c.answer);
        startRefresh(panelList, "pass");
        break;
    }
    KELV_WAIT_TRUE(asked());

    service->cancelAll();
    if (c.resumeAfterStop) http.resumeStalled();

    expectStoppedCleanly(awaitEnd());
  }
}

TEST_F(ImportStopTest, AStopBetweenStepsEndsTheImportBeforeTheNextStep) {
  struct Case {
    const char* name;
    bool panel;
    ImportProgress stopAt;
  };
  const Case cases[] = {
      {"playlist downloaded, not yet parsed", false, {ImportStage::parsing, std::nullopt}},
      {"panel's live lists in, the others not yet asked for", true, {ImportStage::downloading, 0.4}},
  };
  server.route("/list", LoopbackResponse::ok(newList(50)));
  Playlist p = listed;
  p.url = server.url(QStringLiteral("/list")).toString().toStdString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshService();
    const auto onProgress = [this, &c](const ImportProgress& step) {
      progress.push_back(step.stage);
      if (step == c.stopAt) service->cancelAll();
    };
    if (c.panel) {
      startRefresh(panelList, "pass", onProgress);
    } else {
      startRefresh(p, std::nullopt, onProgress);
    }

    expectStoppedCleanly(awaitEnd());
    if (c.panel) {
      EXPECT_EQ(panel.hits("get_live_streams"), 1);
      EXPECT_EQ(panel.hits("get_vod_categories"), 0);
    }
  }
}

TEST_F(ImportStopTest, AStopDuringTheCatalogueWriteRollsItBackBeforeTheListsEnd) {
  constexpr int kChannels = 6000;
  server.route("/big", LoopbackResponse::ok(newList(kChannels)));
  Playlist p = listed;
  p.url = server.url(QStringLiteral("/big")).toString().toStdString();
  auto hold = [this](SQLite::Database& conn) {
    sqlite3_create_function(conn.getHandle(), "gate_row", 0, SQLITE_UTF8, &gate, &WriteGate::onRow, nullptr,
                            nullptr);
    conn.exec("CREATE TEMP TRIGGER gate AFTER INSERT ON main.channels BEGIN SELECT gate_row(); END");
  };
  runTask(db.db->write(std::move(hold)));
  freshService();

  startRefresh(p);
  KELV_WAIT_TRUE(gate.reached.load());
  service->cancelAll();
  gate.letGo();

  expectStoppedCleanly(awaitEnd());
  EXPECT_LT(gate.rows.load(), kChannels) << "the write went on to the end of the list";
}

}  // namespace
}  // namespace kelv::test
