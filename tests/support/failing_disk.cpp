#include "support/failing_disk.h"

#include <QFileInfo>

#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

namespace kelv::test {

namespace {

std::string failingPath;

// Whether `fd` is open on the failing file, as the kernel names it.
bool fails(int fd) {
  std::array<char, 4096> target{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), target.data(), target.size() - 1);
  return length > 0 && failingPath == std::string(target.data(), std::size_t(length));
}

using Read = ssize_t (*)(int, void*, size_t);
using PositionedRead = ssize_t (*)(int, void*, size_t, off_t);
Read realRead = nullptr;
PositionedRead realPread = nullptr;
PositionedRead realPread64 = nullptr;

ssize_t readOrFail(int fd, void* buffer, size_t count) {
  if (fails(fd)) {
    errno = EIO;
    return -1;
  }
  return realRead(fd, buffer, count);
}

template <PositionedRead* Real>
ssize_t positionedReadOrFail(int fd, void* buffer, size_t count, off_t offset) {
  if (fails(fd)) {
    errno = EIO;
    return -1;
  }
  return (*Real)(fd, buffer, count, offset);
}

}  // namespace

// SQLite's unix file layer makes its system calls through a table it lets
// replace: the reads are replaced, the layer's own handling of their errors stays.
struct FailingDisk::Calls {
  sqlite3_vfs* vfs = sqlite3_vfs_find("unix");

  Calls() {
    realRead = reinterpret_cast<Read>(vfs->xGetSystemCall(vfs, "read"));
    realPread = reinterpret_cast<PositionedRead>(vfs->xGetSystemCall(vfs, "pread"));
    realPread64 = reinterpret_cast<PositionedRead>(vfs->xGetSystemCall(vfs, "pread64"));
    vfs->xSetSystemCall(vfs, "read", reinterpret_cast<sqlite3_syscall_ptr>(&readOrFail));
    if (realPread) {
      vfs->xSetSystemCall(vfs, "pread",
                          reinterpret_cast<sqlite3_syscall_ptr>(&positionedReadOrFail<&realPread>));
    }
    if (realPread64) {
      vfs->xSetSystemCall(vfs, "pread64",
                          reinterpret_cast<sqlite3_syscall_ptr>(&positionedReadOrFail<&realPread64>));
    }
  }
  ~Calls() {
    // Every call back to the one the layer started with.
    vfs->xSetSystemCall(vfs, nullptr, nullptr);
    failingPath.clear();
  }
  Calls(const Calls&) = delete;
  Calls& operator=(const Calls&) = delete;
};

FailingDisk::FailingDisk(const QString& path) {
  const QFileInfo file(path);
  failingPath = (file.exists() ? file.canonicalFilePath() : file.absoluteFilePath()).toStdString();
  calls_ = std::make_unique<Calls>();
}

FailingDisk::~FailingDisk() = default;

}  // namespace kelv::test
