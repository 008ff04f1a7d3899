// A stand-in for the desktop's accessibility service on a test's own session
// bus: it owns the service's name and says on its output what it is asked.
// "silent" never answers, as a hung service; "answering" answers every read
// of a status property with false.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <cstdio>

namespace {

class AccessibilityService final : public QDBusVirtualObject {
 public:
  explicit AccessibilityService(bool answers) : answers_(answers) {}

  QString introspect(const QString& /*path*/) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    QStringList words{message.member()};
    for (const QVariant& argument : message.arguments()) words << argument.toString();
    std::printf("asked %s\n", qPrintable(words.join(QLatin1Char(' '))));
    std::fflush(stdout);
    if (answers_) (void)connection.send(message.createReply(QVariant::fromValue(QDBusVariant(false))));
    // Taken, so the bus library sends no error on the service's behalf.
    return true;
  }

 private:
  bool answers_;
};

}  // namespace

int main(int argc, char** argv) {
  const QCoreApplication application(argc, argv);
  AccessibilityService service(QCoreApplication::arguments().value(1) == QStringLiteral("answering"));
  QDBusConnection bus = QDBusConnection::sessionBus();
  // The object first: a call may come as soon as the name is owned.
  if (!bus.registerVirtualObject(QStringLiteral("/org/a11y/bus"), &service) ||
      !bus.registerService(QStringLiteral("org.a11y.Bus"))) {
    std::fprintf(stderr, "cannot own the accessibility service's name: %s\n",
                 qPrintable(bus.lastError().message()));
    return 1;
  }
  std::printf("owner ready\n");
  std::fflush(stdout);
  return QCoreApplication::exec();
}
