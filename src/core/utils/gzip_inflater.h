#pragma once

#include <QDeadlineTimer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kelv {

// Inflates compressed data as it arrives, so a compressed guide or answer
// never has to sit inflated in memory or on disk. Concatenated gzip members
// are read as one stream, as gunzip does.
class GzipInflater {
 public:
  using Output = std::function<void(std::string_view)>;
  enum class Format {
    gzip,
    // A zlib stream, or raw deflate data as some servers send for "deflate";
    // the first two bytes tell which.
    deflate,
  };

  // Inflated bytes beyond `maxOutputBytes` fail, so that a small file cannot
  // make the reader work through an unbounded document.
  GzipInflater(std::int64_t maxOutputBytes, Output output, Format format = Format::gzip);
  ~GzipInflater();
  GzipInflater(const GzipInflater&) = delete;
  GzipInflater& operator=(const GzipInflater&) = delete;

  // These throw FormatError on damaged or truncated data and past the limit.
  void feed(std::string_view compressed);
  // As feed, while `until` has not passed, checked after each piece of
  // output: what is left then waits in the inflater (a copy of it), and so
  // does what comes while some waits, until resume takes it up.
  void feed(std::string_view compressed, const QDeadlineTimer& until);
  // Inflates what waits until `until` passes; true once nothing waits.
  bool resume(const QDeadlineTimer& until);
  [[nodiscard]] bool waiting() const noexcept { return !pending_.empty() || draining_; }
  // Once nothing waits.
  void finish();

  [[nodiscard]] std::int64_t inflatedBytes() const noexcept { return inflated_; }

  // The two bytes every gzip member starts with.
  [[nodiscard]] static bool hasMagic(std::string_view head) noexcept;

 private:
  struct Stream;

  void inflateSome(std::string_view compressed, const QDeadlineTimer& until);
  [[nodiscard]] QString kindName() const;

  std::unique_ptr<Stream> stream_;  // of a deflate body, made once its first bytes tell its kind
  Format format_;
  std::string head_;  // the first bytes of a deflate body, until there are two
  std::int64_t maxOutputBytes_;
  Output output_;
  std::int64_t inflated_ = 0;
  std::int64_t members_ = 0;
  bool memberOpen_ = false;
  bool trailing_ = false;
  std::string pending_;    // input left for a later resume
  bool draining_ = false;  // zlib may hold output of input it has taken
};

}  // namespace kelv
