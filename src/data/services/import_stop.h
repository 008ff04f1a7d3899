#pragma once

#include <QString>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>

namespace kelv {

// Ends the imports of an app that quits: a catalogue write not yet committed
// rolls back, and the download folders go at once, since an import waiting
// on the network may never resume to remove its own.
class ImportStop {
 public:
  // Thrown inside a write job that notices the stop; the job rolls back.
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

  // Stops every import, now and later, and removes their folders.
  void stop();
  [[nodiscard]] bool stopped() const noexcept { return stopped_.load(); }
  void throwIfStopped() const {
    if (stopped()) throw Stopped();
  }

 private:
  std::atomic<bool> stopped_{false};
  std::mutex mutex_;
  std::set<QString> folders_;
};

}  // namespace kelv
