#pragma once

#include "domain/entities/channel.h"
#include "domain/entities/library.h"
#include "domain/entities/vod.h"

#include <QString>

#include <concepts>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace kelv {

struct NowPlayingChannel {
  Channel channel;
  // A past programme of the channel from its catch-up archive, on the
  // channel's place (same id and headers, the replay's URL).
  bool replay = false;
};
struct NowPlayingMovie {
  VodItem movie;
};
struct NowPlayingEpisode {
  Episode episode;
  std::optional<std::string> seriesName;
};

// What the session plays, with the catalogue entity it was started with.
class NowPlaying {
 public:
  using Kind = std::variant<NowPlayingChannel, NowPlayingMovie, NowPlayingEpisode>;

  template <class K>
  requires std::constructible_from<Kind, K> NowPlaying(K kind)
      : kind_(std::move(kind)) {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] const Kind& kind() const noexcept { return kind_; }
  [[nodiscard]] bool isChannel() const noexcept { return std::holds_alternative<NowPlayingChannel>(kind_); }
  // A catch-up replay, a film or an episode: it has a start and an end.
  [[nodiscard]] bool isOnDemand() const noexcept;
  [[nodiscard]] const std::string& streamUrl() const;
  // Channel name, movie title, or "Series — S2 · E5" for an episode with a series name.
  [[nodiscard]] std::string title() const;
  // A channel's user agent and referrer, each when it has one; none otherwise.
  [[nodiscard]] std::map<QString, QString> headers() const;
  [[nodiscard]] ContentRef contentRef() const;

 private:
  Kind kind_;
};

}  // namespace kelv
