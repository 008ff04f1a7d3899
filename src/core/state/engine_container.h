#pragma once

#include "core/state/container.h"

class QObject;
class QQmlEngine;

namespace kelv::state {

// The container that view models made by `engine` read: set once per engine
// by whoever creates it, found again from any object the engine made.
void setEngineContainer(QQmlEngine& engine, Container& container);
// None when the object was not made by an engine, or its engine has none.
[[nodiscard]] Container* engineContainer(const QObject* object);

}  // namespace kelv::state
