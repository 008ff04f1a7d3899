// Command lines the app was started with, arguments split at NUL.
#include "routing/launch_file.h"

#include <QString>
#include <QStringList>

using namespace kelv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QStringList arguments;
  for (const QByteArray& part :
       QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\0')) {
    arguments.append(QString::fromUtf8(part));
  }
  if (const auto file = findLaunchFile(arguments, [](const QString&) { return true; })) {
    (void)launchFileLocation(*file);
  }
  return 0;
}
