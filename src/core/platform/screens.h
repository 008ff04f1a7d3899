#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace kelv::platform {

// One attached display, in logical pixels.
struct Display {
  QString id;
  QSizeF size;
  // The work area without task bars, when the platform reports it.
  std::optional<QPointF> visiblePosition;
  std::optional<QSizeF> visibleSize;
};

// Enumerates the attached displays.
class Screens {
 public:
  virtual ~Screens() = default;
  [[nodiscard]] virtual Display primaryDisplay() const = 0;
  [[nodiscard]] virtual QList<Display> allDisplays() const = 0;
};

}  // namespace kelv::platform
