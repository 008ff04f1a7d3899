#include "data/services/import_stop.h"

#include <QDir>

namespace kelv {

ImportStop::Claim::Claim(ImportStop& owner, QString folder) : owner_(owner), folder_(std::move(folder)) {
  const std::scoped_lock lock(owner_.mutex_);
  owner_.folders_.insert(folder_);
}

ImportStop::Claim::~Claim() {
  const std::scoped_lock lock(owner_.mutex_);
  owner_.folders_.erase(folder_);
}

void ImportStop::stop() {
  stopped_ = true;
  const std::scoped_lock lock(mutex_);
  for (const QString& folder : folders_) QDir(folder).removeRecursively();
}

}  // namespace kelv
