#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelv {

// A playlist's guide address may name several guides, comma-separated
// (`url-tvg="http://a/epg.xml.gz,https://b/epg"`).
class GuideUrlList {
 public:
  // The addresses in order, trimmed, empty ones dropped. A comma splits only
  // where an address with a scheme ("http://…") follows, so that a comma
  // inside one address's query stays part of it.
  [[nodiscard]] static std::vector<std::string> split(std::string_view text);
};

}  // namespace kelv
