#pragma once

#include "core/utils/time_point.h"
#include "domain/entities/epg.h"

#include <QCoroTask>

#include <map>
#include <string>
#include <vector>

namespace kelv {

// Reads the imported guide; programmes belong to guide channel ids of any playlist.
class EpgRepository {
 public:
  virtual ~EpgRepository() = default;

  // Every programme of `tvgId` overlapping [from, to), by start.
  virtual QCoro::Task<std::vector<EpgProgram>> getPrograms(std::string tvgId, UtcTime from, UtcTime to) = 0;
  // The programme on air and the next one (within 12 hours) per guide channel id;
  // ids without either have no entry.
  virtual QCoro::Task<std::map<std::string, NowNext>> getNowNextBatch(std::vector<std::string> tvgIds,
                                                                      UtcTime now) = 0;
};

}  // namespace kelv
