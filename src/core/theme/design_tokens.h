#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QVariantList>

#include <vector>

namespace kelv {

// One drop shadow, as QML reads it.
struct BoxShadow {
  Q_GADGET
  QML_VALUE_TYPE(boxShadow)
  Q_PROPERTY(QColor color MEMBER color CONSTANT)
  Q_PROPERTY(double blurRadius MEMBER blurRadius CONSTANT)
  Q_PROPERTY(double offsetX MEMBER offsetX CONSTANT)
  Q_PROPERTY(double offsetY MEMBER offsetY CONSTANT)
  Q_PROPERTY(double spreadRadius MEMBER spreadRadius CONSTANT)

 public:
  QColor color;
  double blurRadius = 0;
  double offsetX = 0;
  double offsetY = 0;
  double spreadRadius = 0;

  friend bool operator==(const BoxShadow&, const BoxShadow&) = default;
};

// Corner radii shared by every screen (the same on all four corners).
class QuorvantaRadii : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(double card READ card CONSTANT)
  Q_PROPERTY(double dialog READ dialog CONSTANT)
  Q_PROPERTY(double pill READ pill CONSTANT)
  Q_PROPERTY(double poster READ poster CONSTANT)

 public:
  static constexpr double kCard = 12;
  static constexpr double kDialog = 16;
  static constexpr double kPill = 999;  // fully rounded ends
  static constexpr double kPoster = 8;

  [[nodiscard]] static double card() noexcept { return kCard; }
  [[nodiscard]] static double dialog() noexcept { return kDialog; }
  [[nodiscard]] static double pill() noexcept { return kPill; }
  [[nodiscard]] static double poster() noexcept { return kPoster; }
};

// The glow of the focus ring, the same in both themes.
class QuorvantaFocus : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QVariantList glow READ glowList CONSTANT)

 public:
  // A new list on every call: the accent at 45 %, blur 24, no offset, no spread.
  [[nodiscard]] static std::vector<BoxShadow> glow();
  [[nodiscard]] QVariantList glowList() const;
};

}  // namespace kelv
