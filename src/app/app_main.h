#pragma once

#include <QCoroTask>
#include <QStringList>

class QQuickView;

namespace kelv::state {
class Container;
}

namespace kelv {

// The app module's entry: runs the start-up sequence in the host's window.
// Returns false when the app could not start; the window then shows why.
QCoro::Task<bool> appMain(QQuickView& view, QStringList arguments);

// The process's container, once the start-up sequence has made it.
state::Container* appContainer();

}  // namespace kelv
