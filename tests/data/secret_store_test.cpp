/*
 * Exercises SecureSecretStore over a fake secure storage that the tests reach through a shared
 * pointer, to set its failing switch and inspect its entries and call count. Writes go to the
 * storage under a prefixed name until the first failed read or write. After that the store latches
 * to an in-memory map for good and never calls the storage again. Removals that fail do not latch.
 * Warnings are counted in the process-wide AppLogger, which each test clears first.
 */
#include "data/datasources/local/secret_store.h"
#include "core/logging/app_logger.h"
#include "support/fake_secure_storage.h"

#include <gtest/gtest.h>

#include <QCoroTask>

namespace kelv {
namespace {

// Adds one per warning-level entry with the given tag, since the bool converts to 0 or 1.
int warningsTagged(const QString& tag) {
  int count = 0;
  for (const LogEntry& e : AppLogger::instance().entries())
    count += e.level == LogLevel::warning && e.tag == tag;
  return count;
}

class SecureSecretStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { AppLogger::instance().clear(); }
  // Declared before store, so it is built first and store is constructed around an existing
  // storage. The test keeps its own pointer to flip failing and to read entries and calls.
  std::shared_ptr<test::FakeSecureStorage> storage = std::make_shared<test::FakeSecureStorage>();
  SecureSecretStore store{storage};
};

TEST_F(SecureSecretStoreTest, WritesUnderThePrefixedNameWhileAvailable) {
  QCoro::waitFor(store.write("pl-1", "s3cret"));
  EXPECT_EQ(storage->entries.at(QStringLiteral("quorvanta.secret.pl-1")), "s3cret");
  EXPECT_EQ(QCoro::waitFor(store.read("pl-1")), "s3cret");
  EXPECT_EQ(QCoro::waitFor(store.read("pl-2")), std::nullopt);
  QCoro::waitFor(store.remove("pl-1"));
  EXPECT_TRUE(storage->entries.empty());
  EXPECT_TRUE(store.available());
  EXPECT_EQ(warningsTagged(QStringLiteral("secrets")), 0);
}

TEST_F(SecureSecretStoreTest, MissingEntryIsAbsentAndKeepsTheStoreAvailable) {
  EXPECT_EQ(QCoro::waitFor(store.read("never-written")), std::nullopt);
  EXPECT_TRUE(store.available());
}

TEST_F(SecureSecretStoreTest, FirstFailureLatchesToMemoryForGood) {
  // GIVEN a secret stored securely before the failure
  QCoro::waitFor(store.write("old", "before"));
  storage->failing = true;

  // WHEN a write fails
  QCoro::waitFor(store.write("pl-1", "s3cret"));

  // THEN it falls back to memory, with the one fallback warning
  EXPECT_FALSE(store.available());
  EXPECT_EQ(QCoro::waitFor(store.read("pl-1")), "s3cret");
  // "old" was kept only in the secure storage, so after the latch it can no longer be read.
  EXPECT_EQ(QCoro::waitFor(store.read("old")), std::nullopt);
  ASSERT_EQ(warningsTagged(QStringLiteral("secrets")), 1);
  EXPECT_EQ(AppLogger::instance().entries().back().message,
            QStringLiteral("secure storage unavailable, using in-memory fallback"));

  // AND it never tries the secure storage again, even once it works
  storage->failing = false;
  // An unchanged call count after a write and a removal shows the latched store no longer contacts
  // the storage, even though the storage would now succeed.
  const int callsBefore = storage->calls;
  QCoro::waitFor(store.write("pl-2", "other"));
  QCoro::waitFor(store.remove("pl-1"));
  EXPECT_EQ(storage->calls, callsBefore);
  EXPECT_EQ(QCoro::waitFor(store.read("pl-1")), std::nullopt);
  EXPECT_EQ(QCoro::waitFor(store.read("pl-2")), "other");
  EXPECT_FALSE(storage->entries.contains(QStringLiteral("quorvanta.secret.pl-2")));
}

TEST_F(SecureSecretStoreTest, EveryReadGivesTheSameSecret) {
  // One run has the storage failing from the start, so it latches on the first write; the other
  // has it working. Both must give the same secret on repeated reads.
  for (const bool failing : {true, false}) {
    SCOPED_TRACE(failing ? "in memory" : "in secure storage");
    auto storage = std::make_shared<test::FakeSecureStorage>();
    storage->failing = failing;
    SecureSecretStore secrets{storage};
    QCoro::waitFor(secrets.write("pl-1", "s3cret"));
    EXPECT_EQ(secrets.available(), !failing);
    for (int read = 1; read <= 3; ++read) EXPECT_EQ(QCoro::waitFor(secrets.read("pl-1")), "s3cret") << read;
  }
}

TEST_F(SecureSecretStoreTest, CheckingPersistenceAsksTheStorageOnceAndWritesNothing) {
  EXPECT_TRUE(QCoro::waitFor(store.checkPersistent()));
  EXPECT_TRUE(storage->entries.empty());

  auto broken = std::make_shared<test::FakeSecureStorage>();
  broken->failing = true;
  SecureSecretStore secrets{broken};
  // Before any check the store reports persistent; only a failed check turns it false.
  EXPECT_TRUE(secrets.persistent()) << "not known before anything asked";
  EXPECT_FALSE(QCoro::waitFor(secrets.checkPersistent()));
  EXPECT_FALSE(secrets.persistent());
  const int calls = broken->calls;
  // The second check returns the cached answer, so the call count stays the same.
  EXPECT_FALSE(QCoro::waitFor(secrets.checkPersistent()));
  EXPECT_EQ(broken->calls, calls);
}

TEST_F(SecureSecretStoreTest, EveryMemoryOnlyWriteIsLogged) {
  storage->failing = true;
  // A failing read latches silently...
  EXPECT_EQ(QCoro::waitFor(store.read("pl-1")), std::nullopt);
  EXPECT_FALSE(store.available());
  EXPECT_EQ(warningsTagged(QStringLiteral("secrets")), 0);
  // ...but each later write says its secret will not outlive the process.
  QCoro::waitFor(store.write("pl-1", "pw-alpha"));
  QCoro::waitFor(store.write("pl-2", "pw-beta"));
  EXPECT_EQ(warningsTagged(QStringLiteral("secrets")), 2);
  for (const LogEntry& e : AppLogger::instance().entries()) {
    // No entry may carry secret text; both secrets start with "pw-".
    EXPECT_FALSE(e.toString().contains(QStringLiteral("pw-"))) << e.toString().toStdString();
  }
}

TEST_F(SecureSecretStoreTest, FailedRemovalKeepsTheStoreAvailable) {
  QCoro::waitFor(store.write("pl-1", "s3cret"));
  storage->failing = true;
  // The failed removal neither throws nor latches: persistent stays true and a single warning is
  // logged.
  EXPECT_NO_THROW(QCoro::waitFor(store.remove("pl-1")));
  EXPECT_TRUE(store.persistent());
  EXPECT_EQ(warningsTagged(QStringLiteral("secrets")), 1);
  // Later secrets still go to the secure storage.
  storage->failing = false;
  QCoro::waitFor(store.write("pl-2", "other"));
  EXPECT_EQ(storage->entries.at(QStringLiteral("quorvanta.secret.pl-2")), "other");
}

}  // namespace
}  // namespace kelv
