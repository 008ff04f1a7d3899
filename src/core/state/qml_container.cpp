#include "core/state/qml_container.h"

#include <QQmlEngine>
#include <QVariant>

namespace kelv::state {

namespace {

constexpr const char* kProperty = "_kelvContainer";

}  // namespace

void setQmlContainer(QQmlEngine& engine, Container& container) {
  engine.setProperty(kProperty, QVariant::fromValue(reinterpret_cast<quintptr>(&container)));
}

Container* qmlContainer(const QObject* object) {
  const QQmlEngine* engine = object ? qmlEngine(object) : nullptr;
  if (!engine) return nullptr;
  return reinterpret_cast<Container*>(engine->property(kProperty).value<quintptr>());
}

}  // namespace kelv::state
