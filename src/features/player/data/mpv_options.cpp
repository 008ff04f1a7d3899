#include "features/player/data/mpv_options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>
#include <string>

namespace kelv::mpv {

OptionList playerOptions(const EngineConfig& config) {
  const QByteArray buffer = QByteArray::number(static_cast<qlonglong>(config.bufferBytes));
  OptionList options{
      // Fixed for the engine's life: switching the output while a stream
      // plays makes libmpv re-read the stream, which live streams cannot do.
      {"vo", config.video == VideoOutput::views ? "libmpv" : "null"},
      {"idle", "yes"},
      {"pause", "yes"},
      {"keep-open", "yes"},
      {"audio-display", "no"},
      {"network-timeout", "5"},
      {"cache", "yes"},
      // Without a folder libmpv complains at every open and keeps it in memory.
      {"cache-on-disk", config.cacheDirectory.isEmpty() ? "no" : "yes"},
      {"demuxer-max-bytes", buffer},
      {"demuxer-max-back-bytes", buffer},
      // Replaced at every open by the options for that address.
      {"demuxer-lavf-o", demuxerOptionsFor("http:")},
      {"hr-seek", "yes"},
      {"hr-seek-framedrop", "no"},
      {"scale", "bilinear"},
      {"dscale", "bilinear"},
      {"dither", "no"},
      {"correct-downscaling", "no"},
      {"linear-downscaling", "no"},
      {"sigmoid-upscaling", "no"},
      {"hdr-compute-peak", "no"},
      {"subs-fallback", "yes"},
      {"subs-with-matching-audio", "yes"},
      {"osc", "no"},
      {"osd-level", "0"},
      {"sub-ass", "no"},
      {"sub-visibility", "no"},
      {"secondary-sub-visibility", "no"},
      {"hwdec", config.hardwareAcceleration ? "auto-copy-safe" : "no"},
      // The view scales the fixed surface into its box by its own fit.
      {"keepaspect", "no"},
      // Outside input must not reach helper programs or user scripts.
      {"ytdl", "no"},
      {"load-scripts", "no"},
      // The built-in scripts are not covered by "load-scripts"; each would
      // start a thread of its own in every engine.
      {"load-stats-overlay", "no"},
      {"load-osd-console", "no"},
      {"load-auto-profiles", "no"},
      {"config", "no"},
      {"input-default-bindings", "no"},
      {"terminal", "no"},
  };
  // Without hardware decoding no interop is needed; probing for one costs
  // time at every render context.
  if (!config.hardwareAcceleration) options.emplace_back("gpu-hwdec-interop", "no");
  if (!config.audioOutput.isEmpty()) options.emplace_back("ao", config.audioOutput);
  if (!config.cacheDirectory.isEmpty()) options.emplace_back("demuxer-cache-dir", config.cacheDirectory);
  return options;
}

QSize fixedOutputSizeFor(const std::vector<QSize>& displays) {
  QSize candidate(1920, 1080);
  qint64 bestArea = 0;
  for (const QSize& display : displays) {
    if (display.width() <= 0 || display.height() <= 0) continue;
    const qint64 area = qint64(display.width()) * display.height();
    if (area > bestArea) {
      candidate = display;
      bestArea = area;
    }
  }
  return {std::clamp(candidate.width(), 1280, 3840), std::clamp(candidate.height(), 720, 2160)};
}

bool isStreamError(std::string_view level, std::string_view prefix, std::string_view text) {
  if (level != "error") return false;
  if (prefix == "cplayer" && text.starts_with("Could not open/initialize audio device")) return false;
  // A seek the server cannot serve (no byte ranges): the stream plays on from where it is.
  if (prefix == "cplayer" &&
      (text.starts_with("Cannot seek in this stream") || text.starts_with("You can force it with")))
    return false;
  static constexpr std::array<std::string_view, 5> kPrefixes{"file", "vd", "ad", "cplayer", "stream"};
  if (std::find(kPrefixes.begin(), kPrefixes.end(), prefix) != kPrefixes.end()) return true;
  return prefix == "ffmpeg" && text.substr(0, 4) == "tcp:";
}

}  // namespace kelv::mpv

namespace kelv::mpv {

std::vector<QByteArray> httpHeaderFields(const std::vector<std::pair<QByteArray, QByteArray>>& headers) {
  const auto unsafe = [](const QByteArray& text) {
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
  };
  std::vector<QByteArray> fields;
  fields.reserve(headers.size());
  for (const auto& [name, value] : headers) {
    if (name.trimmed().isEmpty() || name.contains(':') || unsafe(name) || unsafe(value)) {
      throw std::invalid_argument("invalid HTTP header \"" + std::string(name.left(64).constData()) +
                                  "\": names and values may not hold line breaks");
    }
    fields.push_back(name + ": " + value);
  }
  return fields;
}

bool isLocalAddress(const QByteArray& url) {
  if (url.startsWith('/')) return true;
  if (url.size() > 1 && url[1] == ':' && std::isalpha(static_cast<unsigned char>(url[0]))) return true;
  return url.left(7).toLower() == "file://";
}

QByteArray demuxerOptionsFor(const QByteArray& url) {
  if (isLocalAddress(url)) {
    return "seg_max_retry=5,strict=experimental,allowed_extensions=ALL,"
           "protocol_whitelist=[udp,rtp,tcp,tls,data,file,http,https,crypto]";
  }
  return "seg_max_retry=5,strict=experimental,protocol_whitelist=[udp,rtp,tcp,tls,http,https,crypto]";
}

bool isPlayableAddress(const QByteArray& url) {
  static constexpr std::array<std::string_view, 9> kSchemes{"http",  "https", "rtsp", "rtsps", "rtmp",
                                                            "rtmps", "rtp",   "udp",  "file"};
  if (url.isEmpty()) return false;
  if (url.startsWith('/')) return true;
  const qsizetype colon = url.indexOf(':');
  if (colon <= 0) return false;
  // A Windows drive letter, not a scheme.
  if (colon == 1 && std::isalpha(static_cast<unsigned char>(url[0]))) return true;
  const QByteArray scheme = url.left(colon).toLower();
  return std::find(kSchemes.begin(), kSchemes.end(), std::string_view(scheme.constData(), scheme.size())) !=
         kSchemes.end();
}

}  // namespace kelv::mpv
