#pragma once

#include "core/theme/app_theme.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace kelv {

// The theme in use, for QML as `Theme`: holds both themes and shows the one
// that `dark` picks; the root view binds `dark` to the theme-mode setting.
class ThemeState : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Theme)
  QML_SINGLETON
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
  Q_PROPERTY(kelv::ThemeColors colors READ colors NOTIFY changed)
  Q_PROPERTY(kelv::TypeScale text READ text NOTIFY changed)
  Q_PROPERTY(kelv::ThemeMetrics metrics READ metrics CONSTANT)

 public:
  explicit ThemeState(QObject* parent = nullptr);

  [[nodiscard]] bool dark() const noexcept { return dark_; }
  void setDark(bool dark);
  [[nodiscard]] const ThemeData& current() const noexcept { return dark_ ? darkTheme_ : lightTheme_; }
  [[nodiscard]] ThemeColors colors() const { return current().colors; }
  [[nodiscard]] TypeScale text() const { return current().text; }
  [[nodiscard]] ThemeMetrics metrics() const { return current().metrics; }

 signals:
  void changed();

 private:
  ThemeData lightTheme_ = AppTheme::light();
  ThemeData darkTheme_ = AppTheme::dark();
  bool dark_ = true;
};

}  // namespace kelv
