/*
 * Formats one trace entry as a single line, adding bytes and items only when they are known.
 */
#include "data/datasources/remote/xtream_response_info.h"

namespace kelv {

std::string XtreamResponseInfo::toString() const {
  std::string text = action + ": status=" + std::to_string(status) + " root=" + root;
  if (bytes) text += " bytes=" + std::to_string(*bytes);
  if (items) text += " items=" + std::to_string(*items);
  return text;
}

}  // namespace kelv
