/*
 * Builds the focus glow from the accent colour and wraps each shadow in a QVariant so QML can read
 * the list.
 */
#include "core/theme/design_tokens.h"

#include "core/theme/app_theme.h"

namespace kelv {

std::vector<BoxShadow> QuorvantaFocus::glow() {
  QColor color = QColor::fromRgba(AppTheme::kAccent);
  color.setAlphaF(0.45f);
  return {BoxShadow{color, 24, 0, 0, 0}};
}

QVariantList QuorvantaFocus::glowList() const {
  QVariantList list;
  for (const BoxShadow& shadow : glow()) list << QVariant::fromValue(shadow);
  return list;
}

}  // namespace kelv
