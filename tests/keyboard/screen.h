#pragma once

#include <QSize>

#include <string>
#include <string_view>

namespace kelv::test {

// A language and window size a keyboard test runs in.
struct Screen {
  const char* language;
  QSize size;
  [[nodiscard]] bool rightToLeft() const { return std::string_view(language) == "ar"; }
  // The category rail stands beside the list on the large window only; the
  // small one has the category button.
  [[nodiscard]] bool wide() const { return size.width() >= 1280; }
  // Of the screenshots and the test.
  [[nodiscard]] std::string name() const {
    return std::string(language) + "_" + std::to_string(size.width()) + "x" + std::to_string(size.height());
  }
};

}  // namespace kelv::test
