/*
 * Test fixture that gives each test a scratch folder, a database, an import service with a real
 * HTTP client and a loopback server. Tests seed playlist rows, run imports to their end through
 * runTask, then check the failure, the stored rows, the log and what is left in the scratch tmp
 * folder. Members are built in declaration order, so the scratch folder exists before paths is
 * taken from it, and db exists before service uses db.db.
 */
#pragma once

#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "core/network/error_mapping.h"
#include "core/network/http_client_factory.h"
#include "data/services/playlist_import_service.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"
#include "support/loopback_http_server.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace kelv::test {

// A database file, an import service over a real HTTP client, a loopback
// server and a temporary folder for the service's downloads.
class ImportFixture : public ::testing::Test {
 protected:
  ImportFixture() {
    // Made up front so temporaryEntries reads a folder that exists; clearing the logger lets
    // logged and logLine see only this test's entries.
    QDir().mkpath(scratch.filePath(QStringLiteral("tmp")));
    AppLogger::instance().clear();
  }

  // Inserts only the playlists row; a missing epgUrl is bound as NULL. Fields callers set on the
  // returned copy later, such as username, stay in memory only. Example: id "p1" gives name "List
  // p1".
  Playlist seedPlaylist(PlaylistSourceType type, std::string url, std::string id = "p1") {
    Playlist p;
    p.id = std::move(id);
    p.name = "List " + p.id;
    p.sourceType = type;
    p.url = std::move(url);
    db.seed([p](SQLite::Database& conn) {
      SQLite::Statement s(
          conn, "INSERT INTO playlists (id, name, source_type, url, epg_url) VALUES (?, ?, ?, ?, ?)");
      s.bind(1, p.id);
      s.bind(2, p.name);
      s.bind(3, std::string(enumName(p.sourceType)));
      s.bind(4, *p.url);
      if (p.epgUrl) {
        s.bind(5, *p.epgUrl);
      } else {
        s.bind(5);
      }
      s.exec();
    });
    return p;
  }

  // The file goes in the scratch root, not in tmp, so it never counts toward temporaryEntries.
  QString writeFile(const QString& name, const QByteArray& content) {
    const QString path = scratch.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
  }

  // Drives the import to its end; each progress stage is appended to progress in order, and a
  // failure is thrown to the caller.
  ImportSummary runImport(const Playlist& playlist, std::optional<std::string> password = std::nullopt) {
    return runTask(service->import(playlist, std::move(password),
                                   [this](const ImportProgress& p) { progress.push_back(p.stage); }));
  }

  // The failure an import ends with (it must fail with an AppFailure).
  const AppFailure& importFailure(const Playlist& playlist,
                                  std::optional<std::string> password = std::nullopt) {
    // Reset so a failure from an earlier call is never returned. lastError_ keeps the caught
    // exception alive after the catch block, for the reference returned. Exceptions that are not
    // AppFailures pass through unchanged.
    lastError_ = nullptr;
    try {
      runImport(playlist, std::move(password));
    } catch (const AppFailure&) {
      lastError_ = std::current_exception();
    }
    if (!lastError_) throw std::logic_error("import did not fail with an AppFailure");
    return ErrorMapping::failureOf(lastError_);
  }

  std::int64_t count(const std::string& sql) { return db.count(sql); }
  std::string text(const std::string& sql) { return db.db->db().execAndGet(sql).getString(); }

  // Needs both an exact level and a message prefix. logLine takes any level and returns the first
  // match, or an empty string.
  [[nodiscard]] bool logged(LogLevel level, const QString& start) const {
    for (const auto& e : AppLogger::instance().entries()) {
      if (e.level == level && e.message.startsWith(start)) return true;
    }
    return false;
  }
  [[nodiscard]] QString logLine(const QString& start) const {
    for (const auto& e : AppLogger::instance().entries()) {
      if (e.message.startsWith(start)) return e.message;
    }
    return {};
  }

  // Nothing but the service's own leftovers may sit in the temporary folder.
  [[nodiscard]] int temporaryEntries() const {
    return static_cast<int>(QDir(scratch.filePath(QStringLiteral("tmp")))
                                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                                .size());
  }

  QTemporaryDir scratch;
  std::shared_ptr<platform::PathService> paths = temporaryPaths(scratch);
  TempDatabase db;
  std::shared_ptr<PlaylistImportService> service =
      std::make_shared<PlaylistImportService>(db.db, HttpClientFactory::create(), paths);
  LoopbackHttpServer server;
  std::vector<ImportStage> progress;

 private:
  std::exception_ptr lastError_;
};

}  // namespace kelv::test
