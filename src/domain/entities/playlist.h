#pragma once

#include <QString>

namespace kelv {

// One source of the user's (the fields the start-up spine reads).
struct Playlist {
  QString id;
  QString name;
};

}  // namespace kelv
