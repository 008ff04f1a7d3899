/*
 * Starts a dbus-daemon of the test's own from a configuration written into a temporary folder, and
 * reads the bus address that the daemon prints. A helper program is then run with
 * DBUS_SESSION_BUS_ADDRESS pointing at that bus. Each process is killed and waited for when the
 * object holding it is destroyed. owns() and asked() share output_, and each call to asked()
 * appends whatever new standard output the helper has written.
 */
#include "support/private_session_bus.h"

#include "support/wait.h"

#include <QFile>

namespace kelv::test {

namespace {

// The session policy without the system's service folders, so nothing is
// started on demand: a name has an owner only where a test made one.
constexpr char kConfiguration[] =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Kills the process and then waits, so it is reaped before its QProcess goes; a process that never
// started or has already ended is left alone.
void endProcess(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.kill();
  process.waitForFinished();
}

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
  // The configuration and the daemon's socket both live in folder_, which is removed with the bus.
  const QString configuration = folder_.filePath(QStringLiteral("session.conf"));
  QFile file(configuration);
  // When the file cannot be opened or written, the daemon is never started and address_ stays
  // empty, which address() reports as failure.
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(QString::fromLatin1(kConfiguration).arg(folder_.path()).toUtf8()) < 0) {
    return;
  }
  file.close();
  // --nofork keeps the daemon as this QProcess's child so endProcess can kill it, and
  // --print-address makes the address its first line of output.
  daemon_.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=") + configuration, QStringLiteral("--nofork"),
                 QStringLiteral("--print-address")});
  // Waits up to 20 s for each readyRead until a whole line is buffered; if the daemon dies or
  // stays silent, the loop ends with no line and the address read is empty.
  while (!daemon_.canReadLine() && daemon_.waitForReadyRead(20000)) {
  }
  address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  // What it says otherwise is of no interest (as root, that it cannot raise its descriptor limit).
  if (address_.isEmpty())
    qWarning("dbus-daemon did not start: %s", daemon_.readAllStandardError().constData());
}

PrivateSessionBus::~PrivateSessionBus() { endProcess(daemon_); }

AccessibilityServiceOwner::AccessibilityServiceOwner(const PrivateSessionBus& bus, const QString& program,
                                                     Mode mode) {
  // Keeps the rest of the test's environment and changes only the bus address.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
  process_.setProcessEnvironment(environment);
  // The helper's standard error goes straight to the test's log, leaving standard output for
  // asked().
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(program, {mode == Mode::answering ? QStringLiteral("answering") : QStringLiteral("silent")});
}

AccessibilityServiceOwner::~AccessibilityServiceOwner() { endProcess(process_); }

// The wait also ends when the helper exits, so the text is checked again: the result is true only
// if "owner ready" was really printed within 20 s.
bool AccessibilityServiceOwner::owns() {
  return waitFor(
             [&] {
               return asked().contains(QStringLiteral("owner ready")) ||
                      process_.state() == QProcess::NotRunning;
             },
             20000) &&
         output_.contains(QStringLiteral("owner ready"));
}

// Appends rather than replaces, because readAllStandardOutput hands each byte out only once.
QString AccessibilityServiceOwner::asked() {
  output_ += QString::fromUtf8(process_.readAllStandardOutput());
  return output_;
}

}  // namespace kelv::test
