/*
 * Builds a full ThemeData for one brightness. Brand colours are fixed, the neutral palette comes
 * from one of two tables, derived control colours are brand colours at reduced alpha, and each
 * text style takes its colour from the palette's text or secondary text.
 */
#include "core/theme/app_theme.h"

namespace kelv {

namespace {

// Neutral colours in ARGB; the two tables below are positional, so reordering these fields changes
// every colour they give.
struct Neutral {
  QRgb background, surface, raisedSurface, outline, text, secondaryText, hintText, fieldFill;
};

constexpr Neutral kLight{0xFFF7F8FA, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFE4E7EC,
                         0xFF15181E, 0xFF4B5565, 0xFF4B5565, 0xFFFFFFFF};
constexpr Neutral kDark{0xFF0B0D12, 0xFF13161E, 0xFF1B1F2A, 0xFF262B38,
                        0xFFF2F4F8, 0xFFA6ADBD, 0xFF6B7280, 0xFF13161E};

// Keeps the RGB of rgb and replaces only its alpha; kPrimary at 0.18 gives an alpha of about 46 of
// 255.
QColor withOpacity(QRgb rgb, double opacity) {
  QColor color = QColor::fromRgba(rgb);
  color.setAlphaF(static_cast<float>(opacity));
  return color;
}

}  // namespace

QFont TextStyle::font() const {
  QFont font;
  font.setPixelSize(size);
  font.setWeight(static_cast<QFont::Weight>(weight));
  // Absolute spacing is in pixels, so displayLarge's -1.0 tightens each gap by one pixel at any
  // size.
  font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  return font;
}

ThemeData AppTheme::build(Brightness brightness) {
  const Neutral& n = brightness == Brightness::light ? kLight : kDark;
  ThemeData theme;
  theme.brightness = brightness;

  ThemeColors& c = theme.colors;
  c.primary = QColor::fromRgba(kPrimary);
  c.onPrimary = QColor::fromRgba(0xFFFFFFFF);
  c.accent = QColor::fromRgba(kAccent);
  c.error = QColor::fromRgba(kError);
  c.surfaceTint = QColor::fromRgba(0x00000000);
  c.background = QColor::fromRgba(n.background);
  c.surface = QColor::fromRgba(n.surface);
  c.raisedSurface = QColor::fromRgba(n.raisedSurface);
  c.outline = QColor::fromRgba(n.outline);
  c.text = QColor::fromRgba(n.text);
  c.secondaryText = QColor::fromRgba(n.secondaryText);
  c.hintText = QColor::fromRgba(n.hintText);
  c.fieldFill = QColor::fromRgba(n.fieldFill);
  c.focusHighlight = withOpacity(kAccent, 0.25);
  c.navigationIndicator = withOpacity(kPrimary, 0.18);
  c.chipSelected = withOpacity(kPrimary, 0.2);
  c.sliderOverlay = withOpacity(kPrimary, 0.2);
  c.thumb = QColor::fromRgba(0xFFFFFFFF);
  // The same black in both themes, only denser on dark: 0.32 light against 0.6 dark.
  c.scrim = withOpacity(0xFF000000, brightness == Brightness::light ? 0.32 : 0.6);

  // secondary picks secondaryText over text; only bodySmall and labelSmall set it.
  const auto style = [&c](int size, int weight, double letterSpacing, double lineHeight,
                          bool secondary = false) {
    return TextStyle{size, weight, letterSpacing, lineHeight, secondary ? c.secondaryText : c.text};
  };
  TypeScale& t = theme.text;
  t.displayLarge = style(56, 800, -1.0, 1.05);
  t.displayMedium = style(44, 800, -0.5, 1.1);
  t.displaySmall = style(36, 700, 0, 1.1);
  t.headlineLarge = style(30, 700, 0, 1.15);
  t.headlineMedium = style(26, 700, 0, 1.2);
  t.headlineSmall = style(22, 600, 0, 1.25);
  t.titleLarge = style(19, 600, 0, 1.3);
  t.titleMedium = style(16, 600, 0, 1.35);
  t.titleSmall = style(14, 600, 0, 1.35);
  t.bodyLarge = style(16, 400, 0, 1.5);
  t.bodyMedium = style(14, 400, 0, 1.5);
  t.bodySmall = style(12, 400, 0, 1.4, true);
  t.labelLarge = style(15, 600, 0.2, 1.0);
  t.labelMedium = style(13, 500, 0.2, 1.0);
  t.labelSmall = style(11, 500, 0.3, 1.0, true);
  return theme;
}

}  // namespace kelv
