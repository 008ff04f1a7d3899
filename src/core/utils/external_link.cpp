/*
 * Accepts only strictly parsed http or https links with a host, and mailto links with a path; open
 * checks again, then passes the trimmed URL to QDesktopServices.
 */
#include "core/utils/external_link.h"

#include <QDesktopServices>
#include <QUrl>

namespace kelv {

bool ExternalLink::isOpenable(const QString& link) {
  const QUrl url(link.trimmed(), QUrl::StrictMode);
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == u"mailto") return !url.path().isEmpty();
  return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool ExternalLink::open(const QString& link) {
  if (!isOpenable(link)) return false;
  return QDesktopServices::openUrl(QUrl(link.trimmed(), QUrl::StrictMode));
}

}  // namespace kelv
