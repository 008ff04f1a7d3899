#pragma once

#include "core/logging/app_logger.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

class QQuickItem;

namespace kelv {

// Opens the page at `url` (an Item with a `closed()` signal) over the shell's
// content area, or else the root view, that holds `context`; closing it
// destroys it and gives the focus back to `context`. Returns the page, or
// nullptr when `context` is in no window or the page fails to load (logged
// under `tag`).
QQuickItem* showOverlayPage(QQuickItem* context, const QUrl& url, const QVariantMap& properties,
                            const LogTag& tag);

}  // namespace kelv
