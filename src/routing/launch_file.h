#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kelv {

// The first argument ending in ".m3u"/".m3u8" (case ignored) that names an
// existing file; its letters stay as given.
[[nodiscard]] std::optional<QString> findLaunchFile(const QStringList& arguments,
                                                    const std::function<bool(const QString&)>& fileExists);

// "/playlists/add?file=<form-encoded path>"
[[nodiscard]] QString launchFileLocation(const QString& path);

}  // namespace kelv
