#include "support/x_window_close.h"

#include <algorithm>
#include <array>

#include <dlfcn.h>

namespace kelv::test {

namespace {

using Display = void;
using Window = unsigned long;
using Atom = unsigned long;
constexpr int kClientMessage = 33;
constexpr int kIsViewable = 2;
constexpr Atom kAnyPropertyType = 0;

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

  [[nodiscard]] qint64 pidOf(Window window) const {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* value = nullptr;
    const Atom pidAtom = atom(display, "_NET_WM_PID", 0);
    if (property(display, window, pidAtom, 0, 1, 0, kAnyPropertyType, &type, &format, &items, &left,
                 &value) != 0 ||
        !value)
      return -1;
    const qint64 pid = items == 1 && format == 32 ? qint64(*reinterpret_cast<unsigned long*>(value)) : -1;
    release(value);
    return pid;
  }
};

}  // namespace

bool askToClose(qint64 pid) {
  const Xlib x;
  if (!x.display) return false;
  const Atom deleteWindow = x.atom(x.display, "WM_DELETE_WINDOW", 0);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!x.queryTree(x.display, x.defaultRoot(x.display), &root, &parent, &children, &count)) return false;
  Window target = 0;
  for (unsigned int i = 0; i < count && !target; ++i) {
    WindowAttributes shown{};
    if (x.pidOf(children[i]) == pid && x.attributes(x.display, children[i], &shown) &&
        shown.mapState == kIsViewable && x.asksToBeDeleted(children[i], deleteWindow))
      target = children[i];
  }
  if (children) x.release(children);
  if (!target) return false;
  Event event{};
  event.message.type = kClientMessage;
  event.message.window = target;
  event.message.messageType = x.atom(x.display, "WM_PROTOCOLS", 0);
  event.message.format = 32;
  event.message.data[0] = long(deleteWindow);
  // CurrentTime.
  event.message.data[1] = 0;
  x.sendEvent(x.display, target, 0, 0, &event);
  x.flush(x.display);
  return true;
}

}  // namespace kelv::test
