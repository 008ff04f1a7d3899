#include "core/theme/app_theme.h"
#include "core/theme/design_tokens.h"
#include "core/theme/theme.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace kelv {
namespace {

TEST(AppTheme, TypeScaleAndMeasuresAreTheSameInBothThemesOnlyColoursDiffer) {
  const ThemeData light = AppTheme::light();
  const ThemeData dark = AppTheme::dark();
  const auto withoutColour = [](TextStyle style) {
    style.color = QColor();
    return style;
  };

  EXPECT_EQ(withoutColour(light.text.displayLarge), withoutColour(dark.text.displayLarge));
  EXPECT_EQ(light.metrics, dark.metrics);
  EXPECT_EQ(dark.text.displayLarge.size, 56);
  EXPECT_EQ(dark.text.displayLarge.weight, 800);
  EXPECT_DOUBLE_EQ(dark.text.displayLarge.letterSpacing, -1.0);
  EXPECT_DOUBLE_EQ(dark.text.displayLarge.lineHeight, 1.05);
  EXPECT_EQ(dark.text.labelLarge.font().pixelSize(), 15);
  EXPECT_EQ(dark.text.labelLarge.font().weight(), QFont::DemiBold);
  EXPECT_EQ(dark.text.bodySmall.color, dark.colors.secondaryText);
  EXPECT_EQ(light.text.labelSmall.color, light.colors.secondaryText);
  EXPECT_EQ(light.text.bodyMedium.color, light.colors.text);
}

TEST(DesignTokens, RadiiAndFocusGlow) {
  EXPECT_EQ(QuorvantaRadii::card(), 12);
  EXPECT_EQ(QuorvantaRadii::dialog(), 16);
  EXPECT_EQ(QuorvantaRadii::pill(), 999);
  EXPECT_EQ(QuorvantaRadii::poster(), 8);

  const auto glow = QuorvantaFocus::glow();
  ASSERT_EQ(glow.size(), 1u);
  EXPECT_EQ(glow[0].color.rgb(), QColor(0x5C, 0xC8, 0xF5).rgb());
  EXPECT_NEAR(glow[0].color.alphaF(), 0.45, 0.01);
  EXPECT_EQ(glow[0].blurRadius, 24);
  EXPECT_EQ(glow[0].offsetX + glow[0].offsetY + glow[0].spreadRadius, 0);
}

TEST(ThemeState, SwitchingBrightnessChangesEveryColourAtOnce) {
  ThemeState theme;
  QSignalSpy changed(&theme, &ThemeState::changed);
  ASSERT_TRUE(theme.dark());

  theme.setDark(false);
  theme.setDark(false);

  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(theme.colors(), AppTheme::light().colors);
  EXPECT_EQ(theme.text(), AppTheme::light().text);
}

}  // namespace
}  // namespace kelv
