#pragma once

#include <QString>

namespace kelv {

// Links from announcements and legal texts go to the system's handler.
class ExternalLink {
 public:
  // Only web pages and mail: any other scheme (file:, a custom handler, a
  // script) would let a remote text run or read something on this machine.
  [[nodiscard]] static bool isOpenable(const QString& link);
  // Opens an openable link; false when refused or not opened.
  static bool open(const QString& link);
};

}  // namespace kelv
