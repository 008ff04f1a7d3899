/*
 * Checks that every tested window size, including an empty QSizeF, is classed as desktop with
 * focus navigation and never as TV.
 */
#include "core/platform/form_factor.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

TEST(FormFactor, EveryWindowSizeIsADesktopWithFocusNavigation) {
  for (const QSizeF size : {QSizeF(960, 600), QSizeF(1280, 800), QSizeF(3840, 2160), QSizeF()}) {
    EXPECT_EQ(FormFactorDetector::of(size), FormFactor::desktop);
    EXPECT_FALSE(FormFactorContext::isTv(size));
    EXPECT_TRUE(FormFactorContext::isDesktop(size));
    EXPECT_TRUE(FormFactorContext::usesFocusNavigation(size));
  }
}

}  // namespace
}  // namespace kelv
