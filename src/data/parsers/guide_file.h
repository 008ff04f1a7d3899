#pragma once

#include "data/parsers/xmltv_parser.h"

#include <cstdint>
#include <filesystem>

namespace kelv {

// Reads a downloaded guide file into programmes, plain or gzip-compressed
// (told by the gzip magic bytes, whatever the name or the server said).
class GuideFile {
 public:
  // The XML text read, inflated where compressed, may not pass `maxXmlBytes`:
  // the same bound a plain guide meets at download. Throws FormatError on a
  // malformed or oversized document, std::system_error when the file fails.
  static void read(const std::filesystem::path& path, std::int64_t maxXmlBytes,
                   const XmltvParser::Sink& sink);
};

}  // namespace kelv
