#include "core/network/content_decoding.h"

#include "core/errors/app_failure.h"
#include "core/network/http_error.h"

#include <algorithm>
#include <limits>

namespace kelv {

std::unique_ptr<ContentDecoding> ContentDecoding::of(const HttpHeaders& headers,
                                                     std::optional<qint64> maxBytes, Output output) {
  std::vector<GzipInflater::Format> applied;
  for (const QByteArrayView coding : headerListOf(headers, "content-encoding")) {
    if (coding.compare("identity", Qt::CaseInsensitive) == 0) continue;
    if (coding.compare("gzip", Qt::CaseInsensitive) == 0 ||
        coding.compare("x-gzip", Qt::CaseInsensitive) == 0) {
      applied.push_back(GzipInflater::Format::gzip);
    } else if (coding.compare("deflate", Qt::CaseInsensitive) == 0) {
      applied.push_back(GzipInflater::Format::deflate);
    } else {
      throw FormatError(QStringLiteral("unsupported content encoding: ") +
                        QString::fromLatin1(coding.first(std::min<qsizetype>(coding.size(), 40))));
    }
    if (applied.size() > kMaxLayers) throw FormatError(QStringLiteral("too many content encodings"));
  }
  if (applied.empty()) return nullptr;
  return std::make_unique<ContentDecoding>(std::move(applied), maxBytes, std::move(output));
}

ContentDecoding::ContentDecoding(std::vector<GzipInflater::Format> applied, std::optional<qint64> maxBytes,
                                 Output output) {
  constexpr std::int64_t kUnbounded = std::numeric_limits<std::int64_t>::max();
  // The first coding applied is the last undone; each layer writes into the
  // one made before it.
  auto format = applied.begin();
  layers_.push_back(std::make_unique<GzipInflater>(kUnbounded, std::move(output), *format));
  for (++format; format != applied.end(); ++format) {
    // A layer inside the body could inflate without end into a last one that
    // gives nothing (empty gzip members): it counts against the bound too.
    auto into = [inner = layers_.front().get(), maxBytes, until = &until_,
                 inflated = qint64(0)](std::string_view piece) mutable {
      inflated += static_cast<qint64>(piece.size());
      if (maxBytes && inflated > *maxBytes) throw BodyTooLargeError(*maxBytes);
      inner->feed(piece, *until);
    };
    layers_.insert(layers_.begin(), std::make_unique<GzipInflater>(kUnbounded, std::move(into), *format));
  }
}

void ContentDecoding::feed(std::string_view bytes, const QDeadlineTimer& until) {
  until_ = until;
  layers_.front()->feed(bytes, until);
}

bool ContentDecoding::resume(const QDeadlineTimer& until) {
  until_ = until;
  for (;;) {
    // The innermost layer behind first: what the ones outside it inflate goes into it.
    const auto behind =
        std::find_if(layers_.rbegin(), layers_.rend(),
                     [](const std::unique_ptr<GzipInflater>& layer) { return layer->waiting(); });
    if (behind == layers_.rend()) return true;
    if (!(*behind)->resume(until)) return false;
  }
}

void ContentDecoding::finish() {
  for (const auto& layer : layers_) layer->finish();
}

}  // namespace kelv
