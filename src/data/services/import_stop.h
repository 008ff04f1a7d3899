#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>

namespace kelv {

class HttpCancelToken;

// Ends the imports of an app that quits: their requests are aborted, a
// catalogue write not yet committed rolls back, and the download folders go
// at once. Each step of an import checks it before it goes on, and an import
// it ended ends as cancelled, not as failed. Made, stopped and asked for its
// token on the UI thread; `stopped` may be asked anywhere.
class ImportStop {
 public:
  // Thrown inside an import that notices the stop; a write job rolls back.
  class Stopped : public std::runtime_error {
   public:
    Stopped() : std::runtime_error("import stopped: the app is quitting") {}
  };

  // Keeps a download folder known until the import is done with it.
  class Claim {
   public:
    Claim(ImportStop& owner, QString folder);
    ~Claim();
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;

   private:
    ImportStop& owner_;
    QString folder_;
  };

  ImportStop();
  ~ImportStop();
  ImportStop(const ImportStop&) = delete;
  ImportStop& operator=(const ImportStop&) = delete;

  // Stops every import, now and later, and removes their folders.
  void stop();
  [[nodiscard]] bool stopped() const noexcept { return stopped_.load(); }
  void throwIfStopped() const {
    if (stopped()) throw Stopped();
  }
  // Cancelled by `stop`: every request of an import carries it.
  [[nodiscard]] const std::shared_ptr<HttpCancelToken>& requests() const noexcept { return requests_; }

 private:
  std::atomic<bool> stopped_{false};
  std::shared_ptr<HttpCancelToken> requests_;
  std::mutex mutex_;
  std::set<QString> folders_;
};

}  // namespace kelv
