#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "core/logging/log_categories.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace kelv {
namespace {

struct SanitizeCase {
  const char* input;
  const char* expected;
};

class SanitizeTest : public ::testing::TestWithParam<SanitizeCase> {};

TEST_P(SanitizeTest, MasksCredentials) {
  EXPECT_EQ(AppLogger::sanitize(QString::fromUtf8(GetParam().input)), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SanitizeTest,
    ::testing::Values(
        SanitizeCase{"http://h:8080/player_api.php?username=bob&password=s3cret&action=get_live_streams",
                     "http://h:8080/player_api.php?username=***&password=***&action=get_live_streams"},
        SanitizeCase{"PassWord=abc token=xyz", "PassWord=*** token=***"},
        SanitizeCase{"http://user:pw@host:80/live/bob/s3cret/123.ts",
                     "http://***:***@host:80/live/***/***/123.ts"},
        SanitizeCase{"http://host/movie/bob/s3cret", "http://host/movie/bob/s3cret"},
        SanitizeCase{R"({"username":"bob","password":"s3cr3t"})", R"({"username":"bob","password":"***"})"},
        SanitizeCase{R"({"Token" : "a\"b", "pass":"", "secret":"x y"})",
                     R"({"Token" : "***", "pass":"***", "secret":"***"})"},
        SanitizeCase{R"({"passwordHint":"kept"})", R"({"passwordHint":"kept"})"},
        SanitizeCase{"nothing to hide", "nothing to hide"}));

class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override { AppLogger::instance().clear(); }
  void TearDown() override { AppLogger::instance().clear(); }
};

TEST_F(LoggerTest, RingKeepsTheLast500Entries) {
  auto& log = AppLogger::instance();
  for (int i = 0; i <= 500; ++i) log.info(QStringLiteral("t"), QString::number(i));
  const auto entries = log.entries();
  ASSERT_EQ(entries.size(), 500u);
  EXPECT_EQ(entries.front().message, QStringLiteral("1"));
  EXPECT_TRUE(log.recentErrors().empty());
}

TEST_F(LoggerTest, DebugIsDroppedAndWarningsCarryMaskedErrors) {
  auto& log = AppLogger::instance();
  log.debug(QStringLiteral("t"), QStringLiteral("x"));
  EXPECT_TRUE(log.entries().empty());
  log.warning(QStringLiteral("startup"), QStringLiteral("state restore failed"),
              NetworkFailure(QStringLiteral("GET http://h/?password=pw")));
  const auto errors = log.recentErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].error.value(),
            QStringLiteral("NetworkFailure(Unable to reach the server. Check your connection.)"));
  const QString line = errors[0].toString();
  EXPECT_TRUE(line.contains(QStringLiteral(" [WARNING] startup: state restore failed | NetworkFailure(")));
  EXPECT_EQ(line.indexOf(u'T'), 10) << line.toStdString();
}

// A module's category gives the tag; its rules silence the console echo only.
TEST_F(LoggerTest, CategoryNamesTheTagAndItsRulesSilenceOnlyTheConsole) {
  auto& log = AppLogger::instance();
  QLoggingCategory::setFilterRules(QStringLiteral("kelv.http.warning=false"));
  testing::internal::CaptureStderr();
  log.warning(lcHttp(), QStringLiteral("request failed: h (timeout)"));
  log.warning(lcStartup(), QStringLiteral("state restore failed"));
  const std::string console = testing::internal::GetCapturedStderr();
  QLoggingCategory::setFilterRules(QString());

  const auto errors = log.recentErrors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].tag, QStringLiteral("http"));
  EXPECT_EQ(errors[1].tag, QStringLiteral("startup"));
  EXPECT_EQ(console.find("request failed"), std::string::npos) << console;
  EXPECT_NE(console.find("[KelvIPTV] "), std::string::npos) << console;
  EXPECT_NE(console.find("[WARNING] startup: state restore failed"), std::string::npos) << console;
}

TEST_F(LoggerTest, WorkerThreadsLogAtTheSameTimeWithoutLosingTheRing) {
  auto& log = AppLogger::instance();
  constexpr int kThreads = 4;
  constexpr int kPerThread = 2000;
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&log, t] {
      const QString tag = QStringLiteral("worker%1").arg(t);
      for (int i = 0; i < kPerThread; ++i) {
        log.info(tag, QString::number(i));
        if (i % 100 == 0) (void)log.entries();
      }
    });
  }
  for (auto& w : workers) w.join();
  const auto entries = log.entries();
  ASSERT_EQ(entries.size(), AppLogger::kCapacity);
  for (const auto& e : entries) EXPECT_TRUE(e.tag.startsWith(QStringLiteral("worker")));
}

}  // namespace
}  // namespace kelv
