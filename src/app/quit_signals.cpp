#include "app/quit_signals.h"

#include "app/app_lifetime.h"
#include "core/logging/app_logger.h"
#include "core/logging/log_categories.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace kelv {

namespace {

// The handler's end [0] and the event loop's end [1]; one pair per process,
// as signal dispositions are.
std::array<int, 2> g_sockets{-1, -1};
constexpr std::array<int, 2> kSignals{SIGTERM, SIGINT};

extern "C" void onQuitSignal(int) {
  const int saved = errno;
  const char byte = 1;
  // A full socket already holds a wake-up: a lost byte loses nothing.
  [[maybe_unused]] const ssize_t ignored = ::write(g_sockets[0], &byte, 1);
  errno = saved;
}

void setHandler(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int number : kSignals) ::sigaction(number, &action, nullptr);
}

}  // namespace

QuitSignals::QuitSignals(AppLifetime& lifetime, QObject* parent) : QObject(parent), lifetime_(lifetime) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_sockets.data()) != 0) {
    AppLogger::instance().warning(lcStartup(), QStringLiteral("no quit signal handling: socketpair failed"));
    g_sockets = {-1, -1};
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(g_sockets[1], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &QuitSignals::onSignal);
  setHandler(onQuitSignal);
}

QuitSignals::~QuitSignals() {
  if (g_sockets[0] < 0) return;
  setHandler(SIG_DFL);
  notifier_.reset();
  ::close(g_sockets[0]);
  ::close(g_sockets[1]);
  g_sockets = {-1, -1};
}

void QuitSignals::onSignal() {
  std::array<char, 16> bytes{};
  while (::read(g_sockets[1], bytes.data(), bytes.size()) > 0) {
  }
  // The next signal is not caught: a user who asks twice is not kept waiting.
  setHandler(SIG_DFL);
  AppLogger::instance().info(lcStartup(), QStringLiteral("quit signal received"));
  lifetime_.quit();
}

}  // namespace kelv
