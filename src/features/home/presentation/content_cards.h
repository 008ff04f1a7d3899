#pragma once

#include "domain/entities/channel.h"
#include "domain/entities/vod.h"
#include "features/home/domain/home_content.h"
#include "shared/widgets/cards/card_list_model.h"

#include <QString>

#include <vector>

// The cards the home and favourites pages build from catalogue items.
namespace kelv::cards {

// Name, logo fitted inside (live-TV icon when missing) and, when asked, the category name.
[[nodiscard]] Card channel(const Channel& channel, bool withCategory = true, const QString& badge = {});
[[nodiscard]] std::vector<Card> channels(const std::vector<Channel>& channels, bool withCategory = true,
                                         const QString& badge = {});
// Title, poster and the year when known.
[[nodiscard]] std::vector<Card> posters(const std::vector<VodItem>& movies);
[[nodiscard]] std::vector<Card> posters(const std::vector<Series>& series);
// Title, image, progress and "n% watched" when the duration is known.
[[nodiscard]] Card resume(const ResumeItem& item);
// A wide card over a movie's or series' poster.
[[nodiscard]] Card wide(const VodItem& movie);
[[nodiscard]] Card wide(const Series& series);

// "/movies/detail/<id>" with the id encoded as a URI component.
[[nodiscard]] QString detailPath(const QString& base, const std::string& id);

}  // namespace kelv::cards
