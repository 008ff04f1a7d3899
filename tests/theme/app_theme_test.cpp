#include "core/theme/app_theme.h"
#include "core/theme/design_tokens.h"
#include "core/theme/theme.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace kelv {
namespace {

QRgb rgba(const QColor& color) { return color.rgba(); }

TEST(AppTheme, NeutralPalettePerBrightnessOverSharedBrandColours) {
  const ThemeData light = AppTheme::light();
  const ThemeData dark = AppTheme::dark();
  const struct {
    const char* token;
    QColor ThemeColors::*member;
    QRgb light;
    QRgb dark;
  } cases[] = {
      {"background", &ThemeColors::background, 0xFFF7F8FA, 0xFF0B0D12},
      {"surface", &ThemeColors::surface, 0xFFFFFFFF, 0xFF13161E},
      {"raised surface", &ThemeColors::raisedSurface, 0xFFFFFFFF, 0xFF1B1F2A},
      {"outline", &ThemeColors::outline, 0xFFE4E7EC, 0xFF262B38},
      {"text", &ThemeColors::text, 0xFF15181E, 0xFFF2F4F8},
      {"secondary text", &ThemeColors::secondaryText, 0xFF4B5565, 0xFFA6ADBD},
      {"hint text", &ThemeColors::hintText, 0xFF4B5565, 0xFF6B7280},
      {"field fill", &ThemeColors::fieldFill, 0xFFFFFFFF, 0xFF13161E},
      {"primary", &ThemeColors::primary, 0xFF2F7FE6, 0xFF2F7FE6},
      {"on primary", &ThemeColors::onPrimary, 0xFFFFFFFF, 0xFFFFFFFF},
      {"accent", &ThemeColors::accent, 0xFF5CC8F5, 0xFF5CC8F5},
      {"error", &ThemeColors::error, 0xFFEF5A6F, 0xFFEF5A6F},
      {"surface tint", &ThemeColors::surfaceTint, 0x00000000, 0x00000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rgba(light.colors.*c.member), c.light) << c.token;
    EXPECT_EQ(rgba(dark.colors.*c.member), c.dark) << c.token;
  }
  EXPECT_NEAR(dark.colors.focusHighlight.alphaF(), 0.25, 0.01);
  EXPECT_EQ(dark.colors.focusHighlight.rgb(), QColor(0x5C, 0xC8, 0xF5).rgb());
  EXPECT_NEAR(light.colors.navigationIndicator.alphaF(), 0.18, 0.01);
}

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
