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
// the body before any of it is handed over. What a piece inflates to (a
// thousandfold for some, more through two layers) is bounded by time, not
// by the piece: past the caller's clock the rest waits for resume.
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
  // The layers hold the address of until_.
  ContentDecoding(const ContentDecoding&) = delete;
  ContentDecoding& operator=(const ContentDecoding&) = delete;

  // These throw FormatError on damaged data; finish when a layer's stream
  // did not end. Decodes while `until` has not passed; the rest waits.
  void feed(std::string_view bytes, const QDeadlineTimer& until);
  // Decodes what waits until `until` passes; true once nothing waits.
  [[nodiscard]] bool resume(const QDeadlineTimer& until);
  // Once nothing waits.
  void finish();

 private:
  std::vector<std::unique_ptr<GzipInflater>> layers_;  // the outermost coding first
  QDeadlineTimer until_;                               // of the feed or resume running
};

}  // namespace kelv
