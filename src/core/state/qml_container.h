#pragma once

#include "core/state/container.h"

class QObject;
class QQmlEngine;

namespace kelv::state {

// The container whose providers the view models of one QML engine read.
// Whoever creates the engine injects it once; a view model made by QML finds
// it through its own engine, never through a process-wide global.
void setQmlContainer(QQmlEngine& engine, Container& container);

// The container injected into the engine that created `object`; nullptr
// when the object was not made by QML or the engine has none.
[[nodiscard]] Container* qmlContainer(const QObject* object);

}  // namespace kelv::state
