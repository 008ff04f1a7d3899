// XMLTV guides: a document is read or refused with a format error.
#include "core/errors/app_failure.h"
#include "data/parsers/xmltv_parser.h"

#include <cstdlib>
#include <string>

using namespace kelv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    for (const EpgProgram& p : XmltvParser::parse(bytes)) {
      if (p.title.empty() || !(p.startUtc < p.endUtc)) std::abort();
    }
  } catch (const FormatError&) {
  }
  (void)XmltvParser::parseTimestamp(bytes.substr(0, 64));
  return 0;
}
