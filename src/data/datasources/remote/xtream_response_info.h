#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kelv {

// One trace entry of a panel JSON request.
struct XtreamResponseInfo {
  std::string action;  // "account_info" for the account request
  int status = 0;
  // Kind of the body as delivered: "null", "list", "map", "string", "number", "bool".
  std::string root;
  std::optional<std::int64_t> bytes;  // the content-length header
  std::optional<std::int64_t> items;  // element count of a delivered list or map

  // "get_live_streams: status=200 root=list bytes=812 items=3"
  [[nodiscard]] std::string toString() const;
};

}  // namespace kelv
