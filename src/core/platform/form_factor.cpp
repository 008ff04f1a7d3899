/*
 * Answers the device-class questions. Every answer comes from FormFactorDetector, which ignores
 * the size and reports desktop, so isTv is always false and the other two are always true.
 */
#include "core/platform/form_factor.h"

namespace kelv {

FormFactor FormFactorDetector::of(QSizeF) noexcept { return FormFactor::desktop; }

bool FormFactorContext::isTv(QSizeF viewSize) noexcept {
  // No TV form factor exists on this platform.
  (void)FormFactorDetector::of(viewSize);
  return false;
}

bool FormFactorContext::isDesktop(QSizeF viewSize) noexcept {
  return FormFactorDetector::of(viewSize) == FormFactor::desktop;
}

bool FormFactorContext::usesFocusNavigation(QSizeF viewSize) noexcept {
  return isTv(viewSize) || isDesktop(viewSize);
}

}  // namespace kelv
