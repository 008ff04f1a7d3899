#pragma once

#include <QtGlobal>

namespace kelv {

// Tells how the peer ended a TCP connection after QTcpSocket reported it
// closed. Qt reads a reset as the end of the stream (RemoteHostClosedError
// either way) and closes its descriptor at once, so a body that runs until
// the close could not be told from one a reset cut. The probe holds a second
// descriptor of the same socket, which keeps the kernel's socket, and what
// ended it, past Qt's close.
class SocketEndProbe {
 public:
  enum class End {
    orderly,  // the peer closed its side (FIN), whatever followed
    broken,   // reset before a FIN, or ended by an error
    unknown,  // no descriptor, or still open
  };

  SocketEndProbe() = default;
  // Of a connected socket's descriptor; -1 gives a probe that knows nothing.
  explicit SocketEndProbe(qintptr descriptor);
  ~SocketEndProbe();
  SocketEndProbe(SocketEndProbe&& other) noexcept;
  SocketEndProbe& operator=(SocketEndProbe&& other) noexcept;
  SocketEndProbe(const SocketEndProbe&) = delete;
  SocketEndProbe& operator=(const SocketEndProbe&) = delete;

  // Meaningful once the socket reported its end; asked once (it takes the
  // socket's pending error).
  [[nodiscard]] End end() const;
  // Lets the socket go: while the probe holds it, the kernel keeps it open.
  void release() noexcept;

 private:
  qintptr descriptor_ = -1;
};

}  // namespace kelv
