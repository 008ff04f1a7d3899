#pragma once

class QQmlEngine;

namespace kelv {

// Lets `import Kelv` find the module's QML files (Focusable, ErrorState, …)
// and not only its C++ types: Qt 6.4 does not search the resource path
// ":/qt/qml" by itself.
void addAppModuleImportPath(QQmlEngine& engine);

}  // namespace kelv
