#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace kelv {

// One selectable audio or subtitle track; the id "no" switches the kind off.
struct MediaTrack {
  static inline const QString kOffId = QStringLiteral("no");
  static inline const QString kAutoId = QStringLiteral("auto");

  QString id;
  std::optional<QString> title;
  std::optional<QString> language;

  [[nodiscard]] static MediaTrack off() { return MediaTrack{kOffId, std::nullopt, std::nullopt}; }
  [[nodiscard]] bool isOff() const { return id == kOffId; }

  // Identity is the engine's id alone: titles and languages may be re-read.
  friend bool operator==(const MediaTrack& a, const MediaTrack& b) { return a.id == b.id; }
};

inline size_t qHash(const MediaTrack& track, size_t seed = 0) noexcept { return qHash(track.id, seed); }

}  // namespace kelv
