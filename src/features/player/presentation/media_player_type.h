#pragma once

#include "features/player/domain/media_player_service.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace kelv {

// Lets QML name the engine type (a tile's `player` property) while the
// engine itself stays free of QML.
struct MediaPlayerServiceType {
  Q_GADGET
  QML_FOREIGN(kelv::MediaPlayerService)
  QML_NAMED_ELEMENT(MediaPlayerService)
  QML_UNCREATABLE("Engines are made by the media player factory")
};

}  // namespace kelv
