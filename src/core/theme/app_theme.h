/*
 * Declares the theme as plain value types that QML reads as gadgets, each field a CONSTANT
 * property, so a theme change reaches QML as a whole new value rather than per-field updates.
 * ThemeData bundles the brightness, the colours, a fifteen-style type scale and the component
 * metrics. AppTheme holds the three brand colours and builds a ThemeData for either brightness.
 * The gadget types default operator==, so two built values compare field by field.
 */
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QFont>
#include <QObject>

namespace kelv {

// AppTheme::build takes the light neutral table for light and the dark table for any other value.
enum class Brightness { light, dark };

// One style of the type scale, its colour resolved for the theme. The family
// is the platform's default font.
struct TextStyle {
  // A gadget, not a QObject: QML copies the style as a value, and since every property is CONSTANT
  // no single field ever notifies.
  Q_GADGET
  QML_VALUE_TYPE(textStyle)
  Q_PROPERTY(int size MEMBER size CONSTANT)
  Q_PROPERTY(int weight MEMBER weight CONSTANT)
  Q_PROPERTY(double letterSpacing MEMBER letterSpacing CONSTANT)
  Q_PROPERTY(double lineHeight MEMBER lineHeight CONSTANT)
  Q_PROPERTY(QColor color MEMBER color CONSTANT)
  Q_PROPERTY(QFont font READ font CONSTANT)

 public:
  // Pixel size, passed to QFont::setPixelSize.
  int size = 14;
  // Passed straight to QFont::setWeight as a QFont::Weight.
  int weight = 400;
  // Absolute pixels added between letters; negative values tighten.
  double letterSpacing = 0;
  double lineHeight = 1.0;  // a multiple of the size; 1.0 keeps the font's own
  // Filled by AppTheme::build from text or secondaryText; a default-built style holds an invalid
  // QColor.
  QColor color;

  // Makes a fresh QFont on each read from size, weight and letter spacing; lineHeight and color
  // are not part of it.
  [[nodiscard]] QFont font() const;
  // Compares every field, colour included, so the same sizes in another theme's colour are
  // unequal.
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct ThemeColors {
  // Every colour is a CONSTANT member; ThemeState replaces the whole struct when the theme
  // switches.
  Q_GADGET
  QML_VALUE_TYPE(themeColors)
  // Brand colours, the same in both themes.
  Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
  Q_PROPERTY(QColor onPrimary MEMBER onPrimary CONSTANT)
  Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
  Q_PROPERTY(QColor error MEMBER error CONSTANT)
  Q_PROPERTY(QColor surfaceTint MEMBER surfaceTint CONSTANT)
  // Neutral palette, one per brightness.
  Q_PROPERTY(QColor background MEMBER background CONSTANT)
  Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
  Q_PROPERTY(QColor raisedSurface MEMBER raisedSurface CONSTANT)
  Q_PROPERTY(QColor outline MEMBER outline CONSTANT)
  Q_PROPERTY(QColor text MEMBER text CONSTANT)
  Q_PROPERTY(QColor secondaryText MEMBER secondaryText CONSTANT)
  Q_PROPERTY(QColor hintText MEMBER hintText CONSTANT)
  Q_PROPERTY(QColor fieldFill MEMBER fieldFill CONSTANT)
  // Derived colours of the standard controls.
  Q_PROPERTY(QColor focusHighlight MEMBER focusHighlight CONSTANT)
  Q_PROPERTY(QColor navigationIndicator MEMBER navigationIndicator CONSTANT)
  Q_PROPERTY(QColor chipSelected MEMBER chipSelected CONSTANT)
  Q_PROPERTY(QColor sliderOverlay MEMBER sliderOverlay CONSTANT)
  Q_PROPERTY(QColor thumb MEMBER thumb CONSTANT)
  Q_PROPERTY(QColor scrim MEMBER scrim CONSTANT)

 public:
  // onPrimary is white in both themes, and surfaceTint is built fully transparent.
  QColor primary, onPrimary, accent, error, surfaceTint;
  QColor background, surface, raisedSurface, outline, text, secondaryText, hintText, fieldFill;
  QColor focusHighlight;       // accent at 25 %
  QColor navigationIndicator;  // primary at 18 %
  QColor chipSelected;         // primary at 20 %
  QColor sliderOverlay;        // primary at 20 %
  QColor thumb;                // selected switch thumb, slider thumb
  QColor scrim;                // behind modal popups: darkens the page in both themes

  friend bool operator==(const ThemeColors&, const ThemeColors&) = default;
};

struct TypeScale {
  // Properties name the type as kelv::TextStyle so the meta-object system can match the registered
  // value type.
  Q_GADGET
  QML_VALUE_TYPE(typeScale)
  Q_PROPERTY(kelv::TextStyle displayLarge MEMBER displayLarge CONSTANT)
  Q_PROPERTY(kelv::TextStyle displayMedium MEMBER displayMedium CONSTANT)
  Q_PROPERTY(kelv::TextStyle displaySmall MEMBER displaySmall CONSTANT)
  Q_PROPERTY(kelv::TextStyle headlineLarge MEMBER headlineLarge CONSTANT)
  Q_PROPERTY(kelv::TextStyle headlineMedium MEMBER headlineMedium CONSTANT)
  Q_PROPERTY(kelv::TextStyle headlineSmall MEMBER headlineSmall CONSTANT)
  Q_PROPERTY(kelv::TextStyle titleLarge MEMBER titleLarge CONSTANT)
  Q_PROPERTY(kelv::TextStyle titleMedium MEMBER titleMedium CONSTANT)
  Q_PROPERTY(kelv::TextStyle titleSmall MEMBER titleSmall CONSTANT)
  Q_PROPERTY(kelv::TextStyle bodyLarge MEMBER bodyLarge CONSTANT)
  Q_PROPERTY(kelv::TextStyle bodyMedium MEMBER bodyMedium CONSTANT)
  Q_PROPERTY(kelv::TextStyle bodySmall MEMBER bodySmall CONSTANT)
  Q_PROPERTY(kelv::TextStyle labelLarge MEMBER labelLarge CONSTANT)
  Q_PROPERTY(kelv::TextStyle labelMedium MEMBER labelMedium CONSTANT)
  Q_PROPERTY(kelv::TextStyle labelSmall MEMBER labelSmall CONSTANT)

 public:
  // AppTheme::build fills all fifteen; a default TypeScale holds 14-pixel, weight-400 styles with
  // no colour.
  TextStyle displayLarge, displayMedium, displaySmall;
  TextStyle headlineLarge, headlineMedium, headlineSmall;
  TextStyle titleLarge, titleMedium, titleSmall;
  TextStyle bodyLarge, bodyMedium, bodySmall;
  TextStyle labelLarge, labelMedium, labelSmall;

  friend bool operator==(const TypeScale&, const TypeScale&) = default;
};

// Measures of the standard components, the same in both themes.
struct ThemeMetrics {
  // AppTheme::build never sets these, so both themes carry the defaults below.
  Q_GADGET
  QML_VALUE_TYPE(themeMetrics)
  Q_PROPERTY(int buttonMinWidth MEMBER buttonMinWidth CONSTANT)
  Q_PROPERTY(int buttonMinHeight MEMBER buttonMinHeight CONSTANT)
  Q_PROPERTY(double outlinedButtonBorder MEMBER outlinedButtonBorder CONSTANT)
  Q_PROPERTY(int cardBorder MEMBER cardBorder CONSTANT)
  Q_PROPERTY(int fieldPaddingHorizontal MEMBER fieldPaddingHorizontal CONSTANT)
  Q_PROPERTY(int fieldPaddingVertical MEMBER fieldPaddingVertical CONSTANT)
  Q_PROPERTY(int fieldBorder MEMBER fieldBorder CONSTANT)
  Q_PROPERTY(int fieldFocusedBorder MEMBER fieldFocusedBorder CONSTANT)
  Q_PROPERTY(int listTileRadius MEMBER listTileRadius CONSTANT)
  Q_PROPERTY(int themeChangeMs MEMBER themeChangeMs CONSTANT)

 public:
  int buttonMinWidth = 120;
  int buttonMinHeight = 48;
  // The only fractional measure, hence double.
  double outlinedButtonBorder = 1.5;
  int cardBorder = 1;
  int fieldPaddingHorizontal = 16;
  int fieldPaddingVertical = 14;
  int fieldBorder = 1;
  int fieldFocusedBorder = 2;
  int listTileRadius = 8;
  int themeChangeMs = 200;

  friend bool operator==(const ThemeMetrics&, const ThemeMetrics&) = default;
};

// A complete visual theme. Light and dark differ only in the neutral colours.
struct ThemeData {
  // Defaults to dark; AppTheme::build overwrites it with the brightness asked for.
  Brightness brightness = Brightness::dark;
  ThemeColors colors;
  TypeScale text;
  ThemeMetrics metrics;
};

// Builds the app's two themes from one set of brand colours.
class AppTheme {
 public:
  // ARGB values with opaque alpha: used as-is for primary, accent and error, and at reduced alpha
  // for the derived control colours.
  static constexpr QRgb kPrimary = 0xFF2F7FE6;
  static constexpr QRgb kAccent = 0xFF5CC8F5;
  static constexpr QRgb kError = 0xFFEF5A6F;

  // Each call builds a new ThemeData; nothing is cached here, and ThemeState keeps its own two
  // copies.
  [[nodiscard]] static ThemeData light() { return build(Brightness::light); }
  [[nodiscard]] static ThemeData dark() { return build(Brightness::dark); }
  [[nodiscard]] static ThemeData build(Brightness brightness);
};

}  // namespace kelv
