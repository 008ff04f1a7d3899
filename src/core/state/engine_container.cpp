/*
 * Stores a container's address as a void pointer in a named dynamic property of a QML engine, and
 * reads it back through the engine that created a given object.
 */
#include "core/state/engine_container.h"

#include <QQmlEngine>

namespace kelv::state {
namespace {

constexpr char kProperty[] = "kelvContainer";

}  // namespace

void setEngineContainer(QQmlEngine& engine, Container& container) {
  engine.setProperty(kProperty, QVariant::fromValue(static_cast<void*>(&container)));
}

Container* engineContainer(const QObject* object) {
  const QQmlEngine* engine = object ? qmlEngine(object) : nullptr;
  return engine ? static_cast<Container*>(engine->property(kProperty).value<void*>()) : nullptr;
}

}  // namespace kelv::state
