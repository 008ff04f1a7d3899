#pragma once

#include <QtGlobal>

namespace kelv::test {

// What a window manager's close button does (ICCCM): a WM_DELETE_WINDOW
// request to the process's mapped top-level window that asks for one, sent
// through the X server as any other client's message. Qt's X platform also
// makes an unmapped window titled as the app (the session's client leader):
// it asks for no such request and is passed over. Where a window manager
// runs, the app's window is found in its client list (the root's children are
// its frames) and the manager is asked to close it, as a task bar asks; it
// sends the request itself. False without an X display (the offscreen
// platform), or while the process shows no such window.
[[nodiscard]] bool askToClose(qint64 pid);

}  // namespace kelv::test
