#pragma once

#include "core/state/container.h"

#include <QQmlParserStatus>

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
// The container injected into `engine`, or nullptr.
[[nodiscard]] Container* qmlContainer(const QQmlEngine& engine);

// Base of a view model QML creates: its engine has no context for it while
// it is constructed, so it gets the engine's container in classBegin(),
// before QML sets its properties. Made by C++, it calls attach() itself.
// The class also declares Q_INTERFACES(QQmlParserStatus).
class QmlContainerUser : public QQmlParserStatus {
 public:
  void classBegin() override;
  void componentComplete() override {}

 protected:
  // Called once, with the container the view model works in from then on.
  virtual void attach(Container& container) = 0;
};

}  // namespace kelv::state
