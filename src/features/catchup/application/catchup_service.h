#pragma once

#include "domain/entities/channel.h"
#include "domain/entities/epg.h"

#include <functional>
#include <optional>
#include <string>

namespace kelv {

// Whether a past programme of a live channel can be replayed, and the URL
// that replays it: the channel's own template or the panel's timeshift form.
class CatchupService {
 public:
  using Clock = std::function<UtcTime()>;

  // Archive lengths beyond this are treated as this (a century).
  static constexpr std::int64_t kMaxCatchupDays = 36'500;

  explicit CatchupService(Clock clock = &CatchupService::systemNow);

  [[nodiscard]] bool canCatchup(const Channel& channel, const EpgProgram& program) const;
  [[nodiscard]] std::optional<std::string> buildUrl(const Channel& channel, const EpgProgram& program) const;

  [[nodiscard]] static UtcTime systemNow();

 private:
  [[nodiscard]] std::string fillTemplate(const std::string& source, const EpgProgram& program) const;
  [[nodiscard]] static std::optional<std::string> xtreamTimeshift(const std::string& streamUrl,
                                                                  const EpgProgram& program);

  Clock clock_;
};

}  // namespace kelv
