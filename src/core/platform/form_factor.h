#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QSizeF>

namespace kelv {

// The device class. The app runs only on desktop computers.
enum class FormFactor { desktop };

class FormFactorDetector {
 public:
  // Takes the current view size so that callers depend on it and ask again
  // when the window is resized; the answer is always desktop.
  [[nodiscard]] static FormFactor of(QSizeF viewSize) noexcept;
};

// The three questions screens ask, for C++ and (as `FormFactorContext`) QML.
class FormFactorContext : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool isTv READ isTvForQml CONSTANT)
  Q_PROPERTY(bool isDesktop READ isDesktopForQml CONSTANT)
  Q_PROPERTY(bool usesFocusNavigation READ usesFocusNavigationForQml CONSTANT)

 public:
  [[nodiscard]] static bool isTv(QSizeF viewSize) noexcept;
  [[nodiscard]] static bool isDesktop(QSizeF viewSize) noexcept;
  // Arrow keys and the focus ring.
  [[nodiscard]] static bool usesFocusNavigation(QSizeF viewSize) noexcept;

 private:
  [[nodiscard]] bool isTvForQml() const noexcept { return isTv({}); }
  [[nodiscard]] bool isDesktopForQml() const noexcept { return isDesktop({}); }
  [[nodiscard]] bool usesFocusNavigationForQml() const noexcept { return usesFocusNavigation({}); }
};

}  // namespace kelv
