#include "data/services/import_stop.h"

#include "core/network/http_client.h"

#include <QDir>
#include <QThread>

namespace kelv {

ImportStop::Claim::Claim(ImportStop& owner, QString folder) : owner_(owner), folder_(std::move(folder)) {
  const std::scoped_lock lock(owner_.mutex_);
  owner_.folders_.insert(folder_);
}

ImportStop::Claim::~Claim() {
  const std::scoped_lock lock(owner_.mutex_);
  owner_.folders_.erase(folder_);
}

ImportStop::ImportStop()
    : requests_(new HttpCancelToken, [](HttpCancelToken* token) {
        // A write job may hold the last reference, on the writer thread.
        if (token->thread() == QThread::currentThread()) {
          delete token;
        } else {
          token->deleteLater();
        }
      }) {}

ImportStop::~ImportStop() = default;

void ImportStop::stop() {
  stopped_ = true;
  // Outside the lock: an aborted request resumes its import at once, and the
  // import's end gives its claim back.
  requests_->cancel();
  const std::scoped_lock lock(mutex_);
  for (const QString& folder : folders_) QDir(folder).removeRecursively();
}

}  // namespace kelv
