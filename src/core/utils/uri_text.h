#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelv {

// The parts of a URI reference as written (views into the original text).
struct UriParts {
  std::string_view scheme;
  bool hasAuthority = false;
  std::optional<std::string_view> userInfo;
  std::string_view host;
  std::optional<std::string_view> port;
  std::string_view path;
  std::optional<std::string_view> query;
  std::optional<std::string_view> fragment;
};

// URI splitting and percent-encoding on UTF-8 bytes.
class UriText {
 public:
  // Splits without judging the parts; callers check what they rely on.
  [[nodiscard]] static UriParts split(std::string_view uri) noexcept;
  // Appends `value` with every byte except A-Z a-z 0-9 - . _ ~ percent-encoded,
  // so the result is safe as one path segment or one query value.
  static void appendEncoded(std::string& out, std::string_view value, bool spaceAsPlus);
  // Decodes %XX escapes; a "%" without two hex digits stays as written.
  [[nodiscard]] static std::string decoded(std::string_view value);
  [[nodiscard]] static bool isValidPort(std::string_view port) noexcept;
};

}  // namespace kelv
