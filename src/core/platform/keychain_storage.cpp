/*
 * Reads, writes and removes secrets through QtKeychain, one job per call. Each job is built with
 * the service name and the key, started inside a co_await, and checked once it has finished. Any
 * error other than a missing entry becomes a SecureStorageError.
 */
#include "core/platform/keychain_storage.h"

#include <qt6keychain/keychain.h>

#include <coroutine>
#include <memory>

namespace kelv::platform {

namespace {

// Frees a job through the event loop instead of deleting it at once.
struct DeleteLater {
  void operator()(QObject* object) const { object->deleteLater(); }
};

template <class J>
using JobPtr = std::unique_ptr<J, DeleteLater>;

template <class J>
JobPtr<J> makeJob(const QString& name) {
  JobPtr<J> job(new J(QString::fromLatin1(KeychainStorage::kService)));
  // The unique_ptr owns the job, so the library must not delete it by itself when the job
  // finishes.
  job->setAutoDelete(false);
  job->setInsecureFallback(false);
  job->setKey(name);
  return job;
}

// Starts the job and resumes once it has finished. The connection is queued
// so the coroutine never resumes inside the job's own signal emission.
struct Finished {
  QKeychain::Job* job;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) {
    QObject::connect(
        job, &QKeychain::Job::finished, job, [handle] { handle.resume(); }, Qt::QueuedConnection);
    job->start();
  }
  void await_resume() const noexcept {}
};

[[noreturn]] void fail(const QKeychain::Job& job) {
  throw SecureStorageError("secure storage: " + job.errorString().toStdString());
}

}  // namespace

QCoro::Task<std::optional<std::string>> KeychainStorage::read(QString name) {
  auto job = makeJob<QKeychain::ReadPasswordJob>(name);
  co_await Finished{job.get()};
  // A missing entry is an ordinary empty answer, not an error.
  if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
  if (job->error() != QKeychain::NoError) fail(*job);
  // The stored bytes come back unchanged, whatever their encoding.
  co_return job->binaryData().toStdString();
}

QCoro::Task<void> KeychainStorage::write(QString name, std::string value) {
  auto job = makeJob<QKeychain::WritePasswordJob>(name);
  job->setBinaryData(QByteArray::fromStdString(value));
  co_await Finished{job.get()};
  if (job->error() != QKeychain::NoError) fail(*job);
}

QCoro::Task<void> KeychainStorage::remove(QString name) {
  auto job = makeJob<QKeychain::DeletePasswordJob>(name);
  co_await Finished{job.get()};
  // Removing an entry that does not exist counts as success.
  if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) fail(*job);
}

}  // namespace kelv::platform
