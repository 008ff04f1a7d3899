#pragma once

#include <QString>

#include <memory>

namespace kelv::test {

// A disk that fails to read one file, as a failing drive does: while it
// lives, SQLite's default file system answers every read of `path` with an
// input/output error (SQLITE_IOERR_READ), and reads everything else as
// before. One at a time.
class FailingDisk {
 public:
  explicit FailingDisk(const QString& path);
  ~FailingDisk();
  FailingDisk(const FailingDisk&) = delete;
  FailingDisk& operator=(const FailingDisk&) = delete;

 private:
  struct Vfs;
  std::unique_ptr<Vfs> vfs_;
};

}  // namespace kelv::test
