#pragma once

#include "core/network/http_wire.h"
#include "core/utils/gzip_inflater.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kelv {

// Undoes the content codings of an answer's body as it arrives. Every
// Content-Encoding line counts, in the order the codings were applied, so a
// body compressed twice is inflated twice; a coding it cannot undo refuses
// the body before any of it is handed over.
class ContentDecoding {
 public:
  using Output = std::function<void(std::string_view)>;

  // More layers than this are refused: each holds an inflater's buffers.
  static constexpr std::size_t kMaxLayers = 4;

  // None when the body is sent as it is. Throws FormatError for a coding
  // other than gzip, deflate and identity. A layer inside the body (not the
  // last, whose output goes to `output` for the caller to count) that
  // inflates past `maxBytes` throws BodyTooLargeError.
  static std::unique_ptr<ContentDecoding> of(const HttpHeaders& headers, std::optional<qint64> maxBytes,
                                             Output output);

  // `applied`: the codings in the order the server applied them.
  ContentDecoding(std::vector<GzipInflater::Format> applied, std::optional<qint64> maxBytes, Output output);

  // Both throw FormatError on damaged data; finish when a layer's stream did
  // not end.
  void feed(std::string_view bytes);
  void finish();

 private:
  std::vector<std::unique_ptr<GzipInflater>> layers_;  // the outermost coding first
};

}  // namespace kelv
