#include "core/utils/external_link.h"
#include "features/announcements/presentation/announcement_texts.h"
#include "features/legal/presentation/legal_text.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace kelv {
namespace {

// Stands in for the system's handlers: records what would have been opened.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QStringList opened;
 public slots:
  void open(const QUrl& url) { opened.append(url.toString()); }
};

// Announcements and legal texts come from a server: their links may lead to
// web pages and mail only, never to local files, other programs' handlers or scripts.
TEST(ExternalLinkTest, OpensOnlyWebAndMailLinks) {
  const QStringList schemes{"http", "https",       "mailto", "file", "javascript",
                            "smb",  "ms-settings", "tel",    "data"};
  UrlRecorder recorder;
  for (const QString& scheme : schemes) QDesktopServices::setUrlHandler(scheme, &recorder, "open");

  const QStringList allowed{"https://example.test/offer", "http://example.test", "mailto:help@example.test"};
  const QStringList refused{"file:///etc/passwd",
                            "FILE:///C:/Windows/win.ini",
                            "javascript:alert(1)",
                            "smb://host/share",
                            "ms-settings:privacy",
                            "tel:123",
                            "data:text/html,<b>x",
                            "https://",
                            "mailto:",
                            "  not a url at all"};
  const std::function<void(const QString&)> openers[] = {openExternalLink, openLegalLink};
  for (const auto& open : openers) {
    recorder.opened.clear();
    for (const QString& link : allowed + refused) open(link);
    EXPECT_EQ(recorder.opened, allowed);
  }
  for (const QString& scheme : schemes) QDesktopServices::unsetUrlHandler(scheme);
}

}  // namespace
}  // namespace kelv

#include "external_link_test.moc"
