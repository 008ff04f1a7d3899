#pragma once

#include <QString>

#include <exception>

namespace kelv {

// How the import names a caught error in its log lines and failure details.
struct ErrorText {
  // The error's type name ("SQLite::Exception", "ParseFailure", …).
  [[nodiscard]] static QString typeName(const std::exception_ptr& error);
  // "<type name>: <text>", the text passed through AppLogger::sanitize.
  [[nodiscard]] static QString typeAndText(const std::exception_ptr& error);
};

}  // namespace kelv
