/*
 * Reads legal markdown files from assetRoot_ under assets/legal/<language>/, falling back to
 * English. It replaces {{key}} placeholders with company details read once from
 * assets/legal/company.json. load awaits company(), which fills the company_ cache on first use;
 * later calls copy the cached map. readCompany always starts from the app name, and a key in the
 * file may replace it.
 */
#include "features/legal/data/legal_repository.h"

#include "core/errors/app_failure.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

namespace kelv {

namespace {

const QString kLegalFolder = QStringLiteral("assets/legal/");

}  // namespace

LegalRepository::LegalRepository(QString assetRoot) : assetRoot_(std::move(assetRoot)) {}

QString LegalRepository::languageFor(const QLocale& locale) {
  // Every language other than Turkish maps to English.
  return locale.language() == QLocale::Turkish ? QStringLiteral("tr") : QStringLiteral("en");
}

std::optional<QString> LegalRepository::readAsset(const QString& path) const {
  QFile file(QDir(assetRoot_).filePath(path));
  // A missing or unreadable file gives nullopt, so load can try the English copy next.
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return QString::fromUtf8(file.readAll());
}

QCoro::Task<QString> LegalRepository::load(LegalDocument document, QLocale locale) {
  const QString stem = legalDocumentStem(document) + QStringLiteral(".md");
  std::optional<QString> text = readAsset(kLegalFolder + languageFor(locale) + u'/' + stem);
  if (!text) text = readAsset(kLegalFolder + QStringLiteral("en/") + stem);
  if (!text) throw NotFoundFailure(QStringLiteral("legal document ") + stem);
  auto pending = company();
  const CompanyDetails details = co_await std::move(pending);
  co_return fill(*text, details);
}

QCoro::Task<CompanyDetails> LegalRepository::company() {
  if (!company_) company_ = readCompany();
  // A named copy: GCC 12 moves out of `*company_` in a co_return, emptying the cache.
  CompanyDetails details = *company_;
  co_return details;
}

CompanyDetails LegalRepository::readCompany() const {
  CompanyDetails details{{QStringLiteral("app"), QStringLiteral("Kelv IPTV")}};
  const std::optional<QString> text = readAsset(kLegalFolder + QStringLiteral("company.json"));
  if (!text) return details;
  // Parsing without exceptions gives a discarded value on bad JSON; that fails is_object and keeps
  // the defaults.
  const auto json = nlohmann::json::parse(text->toStdString(), nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return details;
  for (auto it = json.begin(); it != json.end(); ++it) {
    // Keys starting with "_" are notes for whoever edits the file, never values.
    if (!it->is_string() || it.key().starts_with('_')) continue;
    // insert overwrites, so an "app" key in the file replaces the built-in name.
    details.insert(QString::fromStdString(it.key()), QString::fromStdString(it->get<std::string>()));
  }
  return details;
}

QString LegalRepository::fill(const QString& markdown, const CompanyDetails& company) {
  static const QRegularExpression placeholder(QStringLiteral("\\{\\{(\\w+)\\}\\}"));
  QString out;
  out.reserve(markdown.size());
  qsizetype last = 0;
  for (auto it = placeholder.globalMatch(markdown); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    // Copies the text between matches unchanged; e.g. "© {{owner}}." with owner "X" becomes "©
    // X.", and an unknown key gives "© .".
    out += QStringView(markdown).mid(last, match.capturedStart() - last);
    out += company.value(match.captured(1));
    last = match.capturedEnd();
  }
  // Appends the tail after the last match, or the whole text when nothing matched.
  out += QStringView(markdown).mid(last);
  return out;
}

const state::Provider<std::shared_ptr<LegalRepository>> legalRepositoryProvider{
    "legalRepositoryProvider", [](state::Ref&) { return std::make_shared<LegalRepository>(); }};

}  // namespace kelv
