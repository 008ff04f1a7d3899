#include "app/qml_module.h"

#include <QQmlEngine>

namespace kelv {

void addAppModuleImportPath(QQmlEngine& engine) { engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }

}  // namespace kelv
