#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelv {

// Every URL requested from, or played off, one panel account. Immutable.
class XtreamUrlBuilder {
 public:
  using Params = std::vector<std::pair<std::string, std::string>>;

  XtreamUrlBuilder(std::string_view serverUrl, std::string username, std::string password);

  // The server base of an entered or pasted address: scheme added when
  // missing, script name and query of a pasted API link cut off.
  [[nodiscard]] static std::string normalizeBase(std::string_view serverUrl);

  [[nodiscard]] const std::string& baseUrl() const noexcept { return baseUrl_; }
  [[nodiscard]] const std::string& username() const noexcept { return username_; }
  [[nodiscard]] const std::string& password() const noexcept { return password_; }

  // The player_api.php and xmltv.php forms throw FormatError when the base
  // does not make a valid URI (for example a port that is not a number).
  [[nodiscard]] std::string playerApi(std::string_view action, const Params& extra = {}) const;
  [[nodiscard]] std::string accountInfo() const { return playerApi({}); }
  [[nodiscard]] std::string liveCategories() const { return playerApi("get_live_categories"); }
  [[nodiscard]] std::string liveStreams() const { return playerApi("get_live_streams"); }
  [[nodiscard]] std::string vodCategories() const { return playerApi("get_vod_categories"); }
  [[nodiscard]] std::string vodStreams() const { return playerApi("get_vod_streams"); }
  [[nodiscard]] std::string seriesCategories() const { return playerApi("get_series_categories"); }
  [[nodiscard]] std::string seriesList() const { return playerApi("get_series"); }
  [[nodiscard]] std::string seriesInfo(std::string_view seriesId) const;
  [[nodiscard]] std::string xmltvEpg() const;

  [[nodiscard]] std::string liveStreamUrl(std::int64_t streamId) const;
  [[nodiscard]] std::string vodStreamUrl(std::int64_t streamId, std::string_view extension) const;
  [[nodiscard]] std::string seriesStreamUrl(std::int64_t episodeId, std::string_view extension) const;

 private:
  [[nodiscard]] std::string scriptUrl(std::string_view script, const Params& params) const;
  [[nodiscard]] std::string streamUrl(std::string_view kind, std::int64_t id,
                                      std::string_view extension) const;

  std::string baseUrl_;
  std::string username_;
  std::string password_;
};

}  // namespace kelv
