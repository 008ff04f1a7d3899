/*
 * Streams a guide file from disk into an XmltvReader in 1 MiB chunks, inflating it on the way when
 * the first chunk starts with the gzip magic. Plain and compressed data pass through one counting
 * callback, so the size cap applies to the XML text rather than to the file size.
 */
#include "data/parsers/guide_file.h"

#include "core/errors/app_failure.h"
#include "core/utils/gzip_inflater.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace kelv {

namespace {

constexpr std::size_t kChunkBytes = 1 << 20;

}  // namespace

void GuideFile::read(const std::filesystem::path& path, std::int64_t maxXmlBytes,
                     const XmltvParser::Sink& sink) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file)
    throw std::system_error(errno, std::generic_category(), "cannot open " + path.filename().string());
  XmltvReader reader(sink);
  std::int64_t xmlBytes = 0;
  auto toReader = [&](std::string_view xml) {
    xmlBytes += static_cast<std::int64_t>(xml.size());
    // The running total is checked before feeding, so no chunk that passes the limit reaches the
    // reader.
    if (xmlBytes > maxXmlBytes)
      throw FormatError(QStringLiteral("guide larger than %1 bytes").arg(maxXmlBytes));
    reader.feed(xml);
  };
  std::optional<GzipInflater> inflater;
  std::vector<char> buffer(kChunkBytes);
  for (bool first = true;; first = false) {
    const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file.get());
    // A short read is an error only when the stream's error flag is set; otherwise it means end of
    // file. errno may be zero, hence EIO.
    if (n < buffer.size() && std::ferror(file.get())) {
      throw std::system_error(errno ? errno : EIO, std::generic_category(), "read failed");
    }
    if (n == 0) break;
    const std::string_view chunk(buffer.data(), n);
    // Detection looks only at the first chunk; once created, the inflater receives every chunk,
    // this one included.
    if (first && GzipInflater::hasMagic(chunk)) inflater.emplace(maxXmlBytes, toReader);
    if (inflater) {
      inflater->feed(chunk);
    } else {
      toReader(chunk);
    }
  }
  // The inflater finishes before the reader, so anything it still emits reaches the reader before
  // the reader completes.
  if (inflater) inflater->finish();
  reader.finish();
}

}  // namespace kelv
