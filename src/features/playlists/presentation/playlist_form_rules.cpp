/*
 * Static rules the add-playlist form applies to user input, with no state of their own: URL
 * validity for each source kind, a preview of where a URL will connect using
 * ConnectionTestService's normalization, and the name and file-type checks taken from file paths.
 */
#include "features/playlists/presentation/playlist_form_rules.h"

#include "data/services/connection_test_service.h"
#include "features/playlists/presentation/connection_step_text.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace kelv {

PlaylistFormRules::UrlCheck PlaylistFormRules::checkUrl(const QString& text, PlaylistSourceType kind) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return UrlCheck::empty;
  // In StrictMode, ill-formed text makes the URL invalid rather than being percent-encoded into
  // something valid.
  const QUrl url(trimmed, QUrl::StrictMode);
  if (!url.isValid()) return UrlCheck::invalid;
  const QString scheme = url.scheme().toLower();
  // An http(s) address without a host ("http://") could only fail later, as a network error.
  if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) {
    return url.host().isEmpty() ? UrlCheck::invalid : UrlCheck::ok;
  }
  return kind == PlaylistSourceType::directStream ? UrlCheck::ok : UrlCheck::invalid;
}

PlaylistFormRules::UrlPreview PlaylistFormRules::urlPreview(const AppLocalizations& l10n, const QString& text,
                                                            bool rightToLeft) {
  if (text.trimmed().isEmpty()) return {};
  static const QRegularExpression doubleScheme(QStringLiteral("^\\s*https?://https?://"),
                                               QRegularExpression::CaseInsensitiveOption);
  if (doubleScheme.match(text).hasMatch()) return {l10n.doubleSchemeWarning(), true};
  const auto url = ConnectionTestService::normalizeUrl(text);
  // Text that does not normalize shows no preview; reporting it as invalid is left to checkUrl.
  if (!url) return {};
  // In a right-to-left layout, scheme and host are passed through ltrIsolate before being placed
  // in the sentence.
  const auto isolated = [rightToLeft](const QString& value) {
    return rightToLeft ? ltrIsolate(value) : value;
  };
  // port() is -1 when the text names no port; the note then speaks of the scheme's default, while
  // portOf supplies the number shown.
  const QString note = url->port() != -1 ? l10n.portExplicit() : l10n.portDefault(url->scheme());
  return {l10n.willConnectTo(isolated(url->scheme()), isolated(url->host()),
                             ConnectionTestService::portOf(*url), note),
          false};
}

QString PlaylistFormRules::fileNameOf(const QString& path) {
  // lastIndexOf gives -1 when there is no separator, so cut + 1 is 0 and the whole text is
  // returned. For example, "C:\\a/b.m3u" gives "b.m3u".
  const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  return path.mid(cut + 1);
}

QString PlaylistFormRules::nameFromLaunchPath(const QString& path) {
  const QString name = fileNameOf(path);
  const qsizetype dot = name.lastIndexOf(u'.');
  // dot > 0 keeps a leading full stop: ".m3u" stays ".m3u", "list.m3u" gives "list", and "a.b.m3u"
  // gives "a.b".
  return dot > 0 ? name.left(dot) : name;
}

bool PlaylistFormRules::isPlaylistPath(const QString& path) {
  return path.endsWith(QStringLiteral(".m3u"), Qt::CaseInsensitive) ||
         path.endsWith(QStringLiteral(".m3u8"), Qt::CaseInsensitive);
}

}  // namespace kelv
