#pragma once

#include "domain/entities/channel.h"
#include "domain/entities/epg.h"
#include "domain/entities/vod.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelv {

// What one query found, at most 30 of each kind.
struct SearchResults {
  std::vector<Channel> channels;
  std::vector<VodItem> movies;
  std::vector<Series> series;
  std::vector<Episode> episodes;
  std::vector<EpgProgram> programmes;
  // The channel carrying each programme, in the same order; none where the
  // guide names a channel the catalogue does not list.
  std::vector<std::optional<Channel>> programmeChannels;
  // The title of each found episode's series, by series id.
  std::map<std::string, std::string> episodeSeriesTitles;

  [[nodiscard]] bool isEmpty() const noexcept {
    return channels.empty() && movies.empty() && series.empty() && episodes.empty() && programmes.empty();
  }
  [[nodiscard]] static const SearchResults& empty();
};

// Which channels a search must not find: those the parental lock keeps out of
// the live list. Programmes of such channels are not found either.
struct SearchFilter {
  std::function<bool(const Channel&)> hidesChannel;

  [[nodiscard]] bool hides(const Channel& channel) const { return hidesChannel && hidesChannel(channel); }
};

}  // namespace kelv
