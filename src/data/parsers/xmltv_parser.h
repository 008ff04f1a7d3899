#pragma once

#include "domain/entities/epg.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace kelv {

// XMLTV guide documents into programmes. Streams with expat: memory does not
// grow with the document, only with the programmes kept by the caller.
// Entity declarations are refused and external entities are never loaded.
class XmltvParser {
 public:
  using Sink = std::function<void(EpgProgram&&)>;

  // Longer texts of one programme field are cut (at a character boundary).
  static constexpr std::size_t kMaxFieldBytes = 64 * 1024;
  // Programmes never nest in a real guide; a document nesting more than
  // this many is refused, which bounds what a hostile one can make us hold.
  static constexpr std::size_t kMaxNestedProgrammes = 64;
  // The reader holds a piece of markup (a tag, a comment) whole until it
  // ends, and reads it again with every chunk: a longer one is refused, so a
  // hostile document costs neither that memory nor quadratic time.
  static constexpr std::int64_t kMaxPendingBytes = 1024 * 1024;

  // How a failure begins when the document is no guide at all: empty, not
  // XML, or a root other than <tv> (an HTML page).
  static constexpr const char* kNotAGuide = "not a guide";

  // The programmes in document order. Throws FormatError when the document
  // is not well-formed or not a guide: then nothing is returned at all.
  [[nodiscard]] static std::vector<EpgProgram> parse(std::string_view document);
  [[nodiscard]] static std::vector<EpgProgram> parseFile(const std::filesystem::path& path);
  // Hands each programme to `sink` as soon as it is read. On a malformed
  // document it throws after some programmes were delivered; the caller must
  // discard them (as one transaction does).
  static void parseFile(const std::filesystem::path& path, const Sink& sink);

  // "YYYYMMDD[hh[mm[ss]]] [+-hhmm]" as a UTC instant; none when unreadable.
  [[nodiscard]] static std::optional<UtcTime> parseTimestamp(std::optional<std::string_view> text);
};

// Incremental form of the parser for data that arrives in pieces.
class XmltvReader {
 public:
  explicit XmltvReader(XmltvParser::Sink sink);
  ~XmltvReader();
  XmltvReader(const XmltvReader&) = delete;
  XmltvReader& operator=(const XmltvReader&) = delete;

  // Both throw FormatError on a malformed document.
  void feed(std::string_view chunk);
  void finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kelv
