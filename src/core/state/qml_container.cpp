/*
 * Keeps a container's address as an integer property on a QML engine and, for view models QML
 * creates, passes that container to attach() in classBegin, ending the program when the engine has
 * none.
 */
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
  return engine ? qmlContainer(*engine) : nullptr;
}

Container* qmlContainer(const QQmlEngine& engine) {
  return reinterpret_cast<Container*>(engine.property(kProperty).value<quintptr>());
}

void QmlContainerUser::classBegin() {
  // The cast crosses from the parser-status base to the QObject side of the same view model.
  const auto* self = dynamic_cast<const QObject*>(this);
  Container* container = qmlContainer(self);
  // A programming error: every engine that makes view models is given one.
  if (!container) qFatal("%s made by an engine without a container", self->metaObject()->className());
  attach(*container);
}

}  // namespace kelv::state
