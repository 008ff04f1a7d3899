#pragma once

#include "core/platform/screens.h"

namespace kelv::platform {

// The displays QGuiApplication knows, identified by their names.
class QtScreens final : public Screens {
 public:
  [[nodiscard]] Display primaryDisplay() const override;
  [[nodiscard]] QList<Display> allDisplays() const override;
};

}  // namespace kelv::platform
