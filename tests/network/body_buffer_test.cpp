// A body kept in memory: whole however it arrives, its memory written once.
#include "core/network/body_buffer.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <new>

namespace kelv {
namespace {

// Pages of fresh memory the calling thread has touched so far.
long pagesTouched() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

// A body of unknown length (a chunked one) is written once into memory that
// becomes the body: not gathered in blocks and then copied whole into fresh
// memory, which costs a second touch of every page (slow, on some machines,
// at a few hundred MiB a second). Address space taken ahead for the whole of
// its limit costs nothing until written, and goes back once it is whole.
TEST(BodyBuffer, ABodyOfUnknownLengthTouchesItsMemoryOnce) {
  if (BodyBuffer::kGrowth != BodyBuffer::Growth::remap)
    GTEST_SKIP() << "this allocator copies to grow: the body is kept in blocks and joined";
  const qsizetype total = qsizetype(96) << 20;
  QByteArray piece(256 * 1024, Qt::Uninitialized);
  for (qsizetype i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>(i % 251);
  for (const std::optional<qsizetype> limit :
       {std::optional<qsizetype>(), std::optional(qsizetype(512) << 20)}) {
    SCOPED_TRACE(limit ? "limited to 512 MiB" : "without a limit");
    const long before = pagesTouched();

    BodyBuffer buffer;
    if (limit) buffer.limit(*limit);
    for (qsizetype at = 0; at < total; at += piece.size()) buffer.append(piece);
    while (!buffer.joinSome(QDeadlineTimer(8))) {
    }
    const QByteArray body = buffer.take();

    const long touched = (pagesTouched() - before) * sysconf(_SC_PAGESIZE);
    ASSERT_EQ(body.size(), total);
    EXPECT_TRUE(body.endsWith(piece));
    EXPECT_LT(touched, total + total / 4) << "bytes of fresh memory for a body of " << total;
    EXPECT_LE(body.capacity() - body.size(), BodyBuffer::kFirstBlockBytes) << "bytes of room kept";
  }
}

// However it grows, the body comes out whole; where it is kept in blocks,
// joining them gives the thread back once its time is up, one step at least.
TEST(BodyBuffer, ABodyComesOutWholeAndIsJoinedAStepAtATime) {
  // Past the first block and two more, in bytes no two blocks share in order.
  QByteArray text(qsizetype(72) << 20, Qt::Uninitialized);
  char* bytes = text.data();
  for (qsizetype i = 0; i < text.size(); ++i) bytes[i] = static_cast<char>((i * 31 + i / 65'521) % 251);
  struct Case {
    const char* name;
    BodyBuffer::Growth growth;
    bool declared;
  } cases[] = {{"remapped", BodyBuffer::Growth::remap, false},
               {"remapped, length declared", BodyBuffer::Growth::remap, true},
               {"in blocks", BodyBuffer::Growth::blocks, false},
               {"in blocks, length declared", BodyBuffer::Growth::blocks, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyBuffer buffer(c.growth);
    if (c.declared) buffer.expect(text.size());
    // Pieces of an odd size, as a socket hands them over.
    for (qsizetype at = 0; at < text.size(); at += 100'003)
      buffer.append(QByteArrayView(text).sliced(at, std::min<qsizetype>(100'003, text.size() - at)));

    int steps = 1;
    while (!buffer.joinSome(QDeadlineTimer(0))) ++steps;

    const QByteArray body = buffer.take();
    EXPECT_TRUE(body == text) << body.size() << " bytes of " << text.size();
    if (c.growth == BodyBuffer::Growth::blocks) {
      EXPECT_GE(steps, (text.size() - BodyBuffer::kFirstBlockBytes) / BodyBuffer::kJoinStepBytes);
    } else {
      EXPECT_EQ(steps, 1);
    }
  }
}

// Where the address space is bounded (ulimit -v, strict overcommit), the
// room for a body's whole limit may be refused though the body fits: it then
// grows step by step. Two bodies of 1 MiB, each bounded by 512 MiB, with
// 768 MiB of address space to spare: in a child process, which alone the
// bound holds.
TEST(BodyBuffer, ABodyGrowsStepByStepWhereItsRoomAheadIsRefused) {
  if (BodyBuffer::kGrowth != BodyBuffer::Growth::remap)
    GTEST_SKIP() << "this allocator copies to grow: nothing is taken ahead";
  enum Exit { whole = 0, refused = 1, notWhole = 2, noBound = 3 };
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // What the process holds now, from the kernel's own count.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) _exit(noBound);
    const rlim_t held = statm.readAll().split(' ').front().toULongLong() * sysconf(_SC_PAGESIZE);
    const rlimit bound{held + (rlim_t(768) << 20), held + (rlim_t(768) << 20)};
    if (setrlimit(RLIMIT_AS, &bound) != 0) _exit(noBound);
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>(i % 251);
    try {
      BodyBuffer first;
      BodyBuffer second;
      for (BodyBuffer* buffer : {&first, &second}) {
        buffer->limit(qsizetype(512) << 20);
        for (int i = 0; i < 16; ++i) buffer->append(piece);
      }
      for (BodyBuffer* buffer : {&first, &second}) {
        const QByteArray body = buffer->take();
        if (body.size() != 16 * piece.size() || !body.endsWith(piece)) _exit(notWhole);
      }
    } catch (const std::bad_alloc&) {
      _exit(refused);
    }
    _exit(whole);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  const char* meanings[] = {"whole", "refused (std::bad_alloc)", "not whole", "no bound could be set"};
  const int code = WEXITSTATUS(status);
  EXPECT_EQ(code, whole) << (code >= 0 && code <= noBound ? meanings[code] : "another exit");
}

}  // namespace
}  // namespace kelv
