#pragma once

#include <QString>

#include <memory>

namespace kelv::test {

// A disk that fails to read one file, as a failing drive does: while it
// lives, every read system call SQLite's own file layer makes on `path`
// fails with EIO, and that layer turns the error into its codes as it does
// for a real drive. Everything else reads as before. One at a time; the file
// must exist when it is made. A program started by the tests fails the same
// way through the preloaded tests/preload/failing_reads.cpp.
class FailingDisk {
 public:
  explicit FailingDisk(const QString& path);
  ~FailingDisk();
  FailingDisk(const FailingDisk&) = delete;
  FailingDisk& operator=(const FailingDisk&) = delete;

 private:
  struct Calls;
  std::unique_ptr<Calls> calls_;
};

}  // namespace kelv::test
