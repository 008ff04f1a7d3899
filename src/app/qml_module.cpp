#include "app/qml_module.h"

#include "shared/widgets/icons/icon_font.h"

#include <QQmlEngine>

namespace kelv {

void addAppModuleImportPath(QQmlEngine& engine) {
  // Before the first control: the controls take the app font as it is then.
  installIconFont();
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

}  // namespace kelv
