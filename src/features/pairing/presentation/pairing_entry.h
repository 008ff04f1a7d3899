#pragma once

#include "core/state/container.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

class QQuickItem;

namespace kelv {

// The settings screen's sync tile and "Pair with phone" row.
class PairingEntry : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("part of the settings screen")
  Q_PROPERTY(QString syncSubtitle READ syncSubtitle NOTIFY syncChanged)

 public:
  PairingEntry(state::Container& container, QObject* parent);

  // The only sync state this build has: not configured.
  [[nodiscard]] QString syncSubtitle() const;

  // Opens the pairing page over the view holding `context`; returns it, or
  // nullptr when `context` is in no window.
  Q_INVOKABLE QQuickItem* openPairing(QQuickItem* context);

 signals:
  void syncChanged();

 private:
  state::Container* container_;
  state::Subscription subscription_;
};

}  // namespace kelv
