#include "core/network/socket_end_probe.h"

#include <utility>

#if defined(Q_OS_LINUX)
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#elif defined(Q_OS_WIN)
#include <winsock2.h>  // with windows.h, in the order winsock needs
#endif

namespace kelv {

namespace {

#if defined(Q_OS_LINUX)

qintptr duplicate(qintptr descriptor) { return ::fcntl(static_cast<int>(descriptor), F_DUPFD_CLOEXEC, 0); }

void closeDescriptor(qintptr descriptor) { ::close(static_cast<int>(descriptor)); }

// Qt's read has taken a reset's error already; the state it left stays: a
// socket whose peer closed in order waits for our side (CLOSE_WAIT) while a
// reset one is closed. A reset that came after the FIN closes it too, but
// leaves an error of its own (EPIPE, not ECONNRESET) that no read takes, since
// reads end at the FIN: one ending gets one verdict, whenever the reset lands.
SocketEndProbe::End endOf(qintptr descriptor) {
  const int socket = static_cast<int>(descriptor);
  tcp_info info{};
  socklen_t size = sizeof info;
  if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return SocketEndProbe::End::unknown;
  switch (info.tcpi_state) {
    case TCP_CLOSE_WAIT:
      return SocketEndProbe::End::orderly;
    case TCP_CLOSE: {
      int error = 0;
      size = sizeof error;
      if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == EPIPE)
        return SocketEndProbe::End::orderly;
      return SocketEndProbe::End::broken;
    }
    default:
      return SocketEndProbe::End::unknown;
  }
}

#elif defined(Q_OS_WIN)

qintptr duplicate(qintptr descriptor) {
  WSAPROTOCOL_INFOW info{};
  if (WSADuplicateSocketW(static_cast<SOCKET>(descriptor), GetCurrentProcessId(), &info) != 0) return -1;
  const SOCKET copy = WSASocketW(FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, &info, 0,
                                 WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (copy == INVALID_SOCKET) return -1;
  // Asking must never wait for bytes that will not come.
  u_long nonBlocking = 1;
  if (ioctlsocket(copy, FIONBIO, &nonBlocking) != 0) {
    closesocket(copy);
    return -1;
  }
  return static_cast<qintptr>(copy);
}

void closeDescriptor(qintptr descriptor) { closesocket(static_cast<SOCKET>(descriptor)); }

// Windows keeps a reset socket failing with the reset on every read; one
// the peer closed in order reads as its end.
SocketEndProbe::End endOf(qintptr descriptor) {
  char byte = 0;
  const int read = recv(static_cast<SOCKET>(descriptor), &byte, 1, MSG_PEEK);
  if (read == 0) return SocketEndProbe::End::orderly;
  if (read > 0) return SocketEndProbe::End::unknown;
  switch (WSAGetLastError()) {
    case WSAECONNRESET:
    case WSAECONNABORTED:
    case WSAENETRESET:
    case WSAETIMEDOUT:
      return SocketEndProbe::End::broken;
    default:
      return SocketEndProbe::End::unknown;
  }
}

#else

qintptr duplicate(qintptr) { return -1; }
void closeDescriptor(qintptr) {}
SocketEndProbe::End endOf(qintptr) { return SocketEndProbe::End::unknown; }

#endif

}  // namespace

SocketEndProbe::SocketEndProbe(qintptr descriptor)
    : descriptor_(descriptor < 0 ? -1 : duplicate(descriptor)) {}

SocketEndProbe::~SocketEndProbe() { release(); }

SocketEndProbe::SocketEndProbe(SocketEndProbe&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

SocketEndProbe& SocketEndProbe::operator=(SocketEndProbe&& other) noexcept {
  if (this != &other) {
    release();
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

SocketEndProbe::End SocketEndProbe::end() const {
  return descriptor_ < 0 ? End::unknown : endOf(descriptor_);
}

void SocketEndProbe::release() noexcept {
  if (descriptor_ < 0) return;
  closeDescriptor(descriptor_);
  descriptor_ = -1;
}

}  // namespace kelv
