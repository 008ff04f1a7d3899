#pragma once

#include <QtQml/qqmlregistration.h>
#include <QFont>
#include <QObject>
#include <QString>

namespace kelv {

// Card titles in a few lines. What tells namesakes apart usually ends the
// title ("Echo (2019)", "Echo [4K]", "Echo 2019"), exactly where an ellipsis
// would cut it: a title too long for its lines loses the middle instead, and
// keeps that end. Lines are laid out as a wrapping Text lays them out.
class TitleFit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // `title` as a Text of `font`, `width` wide and wrapping, shows it in at
  // most `lines` lines; titles without such an end are left to the Text's
  // own ellipsis.
  Q_INVOKABLE static QString fit(const QString& title, const QFont& font, double width, int lines);

  // Where the kept end starts (at its space), or -1 without one.
  [[nodiscard]] static qsizetype keptEnd(const QString& title);
  [[nodiscard]] static int lineCount(const QString& text, const QFont& font, double width);
};

}  // namespace kelv
