/*
 * Answers questions about the content being played by dispatching over the three kinds in the
 * variant: a channel (live or replay), a movie or an episode. Each accessor visits or probes
 * kind_, so each kind gives its own stream URL, title, headers and catalogue reference.
 */
#include "features/player/application/now_playing.h"

namespace kelv {

namespace {

// Joins the lambdas into one visitor that has all their call operators, so std::visit picks the
// one for the kind being held.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

// The returned reference points into the stored entity, so it lives only as long as this object.
const std::string& NowPlaying::streamUrl() const {
  return std::visit(
      Overloaded{[](const NowPlayingChannel& c) -> const std::string& { return c.channel.streamUrl; },
                 [](const NowPlayingMovie& m) -> const std::string& { return m.movie.streamUrl; },
                 [](const NowPlayingEpisode& e) -> const std::string& { return e.episode.streamUrl; }},
      kind_);
}

bool NowPlaying::isOnDemand() const noexcept {
  const auto* channel = std::get_if<NowPlayingChannel>(&kind_);
  // Anything but a channel is on demand; a channel counts only when it plays a catch-up replay.
  return !channel || channel->replay;
}

std::string NowPlaying::title() const {
  return std::visit(Overloaded{[](const NowPlayingChannel& c) { return c.channel.name; },
                               [](const NowPlayingMovie& m) { return m.movie.title; },
                               [](const NowPlayingEpisode& e) {
                                 // Without a series name, an episode shows only its own title, not
                                 // its label.
                                 return e.seriesName ? *e.seriesName + " \u2014 " + e.episode.label()
                                                     : e.episode.title;
                               }},
                    kind_);
}

// Movies and episodes send no extra headers.
std::map<QString, QString> NowPlaying::headers() const {
  std::map<QString, QString> headers;
  if (const auto* c = std::get_if<NowPlayingChannel>(&kind_)) {
    if (c->channel.userAgent)
      headers[QStringLiteral("user-agent")] = QString::fromStdString(*c->channel.userAgent);
    if (c->channel.referrer)
      headers[QStringLiteral("referer")] = QString::fromStdString(*c->channel.referrer);
  }
  return headers;
}

ContentRef NowPlaying::contentRef() const {
  return std::visit(Overloaded{[](const NowPlayingChannel& c) {
                                 return ContentRef{ContentType::channel, c.channel.id};
                               },
                               [](const NowPlayingMovie& m) {
                                 return ContentRef{ContentType::movie, m.movie.id};
                               },
                               [](const NowPlayingEpisode& e) {
                                 return ContentRef{ContentType::episode, e.episode.id};
                               }},
                    kind_);
}

}  // namespace kelv
