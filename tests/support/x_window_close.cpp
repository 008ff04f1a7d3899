#include "support/x_window_close.h"

#include <algorithm>
#include <array>
#include <vector>

#include <dlfcn.h>

namespace kelv::test {

namespace {

using Display = void;
using Window = unsigned long;
using Atom = unsigned long;
constexpr int kClientMessage = 33;
constexpr int kIsViewable = 2;
constexpr Atom kAnyPropertyType = 0;
constexpr Atom kWindowType = 33;
constexpr long kSubstructureNotifyMask = 1L << 19;
constexpr long kSubstructureRedirectMask = 1L << 20;

// Xlib's structures as its header lays them out on LP64 (the test machine
// has the library, which Qt's X platform uses, without its headers).
struct ClientMessage {
  int type;
  unsigned long serial;
  int sendEvent;
  Display* display;
  Window window;
  Atom messageType;
  int format;
  std::array<long, 5> data;
};
union Event {
  int type;
  ClientMessage message;
  std::array<long, 24> pad;
};
struct WindowAttributes {
  int x, y, width, height, borderWidth, depth;
  void* visual;
  Window root;
  int windowClass, bitGravity, winGravity, backingStore;
  unsigned long backingPlanes, backingPixel;
  int saveUnder;
  unsigned long colormap;
  int mapInstalled, mapState;
  long allEventMasks, yourEventMask, doNotPropagateMask;
  int overrideRedirect;
  void* screen;
};

struct Xlib {
  void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  Display* (*openDisplay)(const char*) = nullptr;
  int (*closeDisplay)(Display*) = nullptr;
  Window (*defaultRoot)(Display*) = nullptr;
  int (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
  int (*attributes)(Display*, Window, WindowAttributes*) = nullptr;
  int (*protocols)(Display*, Window, Atom**, int*) = nullptr;
  int (*property)(Display*, Window, Atom, long, long, int, Atom, Atom*, int*, unsigned long*, unsigned long*,
                  unsigned char**) = nullptr;
  Atom (*atom)(Display*, const char*, int) = nullptr;
  int (*sendEvent)(Display*, Window, int, long, Event*) = nullptr;
  int (*flush)(Display*) = nullptr;
  int (*release)(void*) = nullptr;
  Display* display = nullptr;

  template <class F>
  void load(F& function, const char* name) {
    function = reinterpret_cast<F>(dlsym(library, name));
  }

  Xlib() {
    if (!library) return;
    load(openDisplay, "XOpenDisplay");
    load(closeDisplay, "XCloseDisplay");
    load(defaultRoot, "XDefaultRootWindow");
    load(queryTree, "XQueryTree");
    load(attributes, "XGetWindowAttributes");
    load(protocols, "XGetWMProtocols");
    load(property, "XGetWindowProperty");
    load(atom, "XInternAtom");
    load(sendEvent, "XSendEvent");
    load(flush, "XFlush");
    load(release, "XFree");
    if (openDisplay && closeDisplay && defaultRoot && queryTree && attributes && protocols && property &&
        atom && sendEvent && flush && release)
      display = openDisplay(nullptr);
  }
  ~Xlib() {
    if (display) closeDisplay(display);
    if (library) dlclose(library);
  }
  Xlib(const Xlib&) = delete;
  Xlib& operator=(const Xlib&) = delete;

  [[nodiscard]] bool asksToBeDeleted(Window window, Atom deleteWindow) const {
    Atom* list = nullptr;
    int count = 0;
    if (!protocols(display, window, &list, &count)) return false;
    const bool asks = std::find(list, list + count, deleteWindow) != list + count;
    release(list);
    return asks;
  }

  // The 32-bit items of `window`'s property `name` of type `type`.
  [[nodiscard]] std::vector<unsigned long> items(Window window, const char* name, Atom type) const {
    Atom found = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* value = nullptr;
    if (property(display, window, atom(display, name, 0), 0, 4096, 0, type, &found, &format, &count, &left,
                 &value) != 0 ||
        !value)
      return {};
    std::vector<unsigned long> list;
    if (format == 32) {
      const auto* first = reinterpret_cast<unsigned long*>(value);
      list.assign(first, first + count);
    }
    release(value);
    return list;
  }

  [[nodiscard]] qint64 pidOf(Window window) const {
    const auto pid = items(window, "_NET_WM_PID", kAnyPropertyType);
    return pid.size() == 1 ? qint64(pid.front()) : -1;
  }

  [[nodiscard]] std::vector<Window> children(Window root) const {
    Window parent = 0;
    Window* list = nullptr;
    unsigned int count = 0;
    if (!queryTree(display, root, &root, &parent, &list, &count)) return {};
    std::vector<Window> all(list, list + count);
    if (list) release(list);
    return all;
  }
};

}  // namespace

bool askToClose(qint64 pid) {
  const Xlib x;
  if (!x.display) return false;
  const Atom deleteWindow = x.atom(x.display, "WM_DELETE_WINDOW", 0);
  const Window root = x.defaultRoot(x.display);
  // The windows a close button can belong to: those the window manager
  // lists when one runs (the root's children are its frames then), else the
  // root's children.
  std::vector<Window> windows = x.items(root, "_NET_CLIENT_LIST", kWindowType);
  const bool managed = !windows.empty();
  if (!managed) windows = x.children(root);
  Window target = 0;
  for (const Window window : windows) {
    WindowAttributes shown{};
    if (x.pidOf(window) == pid && x.attributes(x.display, window, &shown) && shown.mapState == kIsViewable &&
        x.asksToBeDeleted(window, deleteWindow)) {
      target = window;
      break;
    }
  }
  if (!target) return false;
  Event event{};
  event.message.type = kClientMessage;
  event.message.window = target;
  event.message.format = 32;
  if (managed) {
    // As a task bar asks: the window manager then sends the request as for
    // its own close button (source 2, a pager; CurrentTime).
    event.message.messageType = x.atom(x.display, "_NET_CLOSE_WINDOW", 0);
    event.message.data[1] = 2;
    x.sendEvent(x.display, root, 0, kSubstructureNotifyMask | kSubstructureRedirectMask, &event);
  } else {
    event.message.messageType = x.atom(x.display, "WM_PROTOCOLS", 0);
    event.message.data[0] = long(deleteWindow);
    // CurrentTime.
    event.message.data[1] = 0;
    x.sendEvent(x.display, target, 0, 0, &event);
  }
  x.flush(x.display);
  return true;
}

}  // namespace kelv::test
