#pragma once

#include <QUrl>

#include <string>
#include <utility>
#include <vector>

namespace kelv {

// Addresses on the maker's panel server: every route goes through its
// "index.php" with the route in the query parameter "r".
class ApiConfig {
 public:
  using Query = std::vector<std::pair<std::string, std::string>>;

  explicit ApiConfig(std::string baseUrl) : baseUrl_(std::move(baseUrl)) {}

  // The base without trailing "/", then "/index.php?r=<route>" and the extra
  // entries in their order, every value percent-encoded.
  [[nodiscard]] QUrl route(const std::string& route, const Query& extra = {}) const;

 private:
  std::string baseUrl_;
};

}  // namespace kelv
