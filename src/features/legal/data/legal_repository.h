#pragma once

#include "core/state/providers.h"
#include "features/legal/domain/legal_document.h"

#include <QCoroTask>
#include <QLocale>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace kelv {

using CompanyDetails = QMap<QString, QString>;

// Loads the legal documents and the FAQ from the asset bundle, in Turkish or
// English, with the company placeholders filled in.
class LegalRepository {
 public:
  // `assetRoot` is the folder holding "assets/legal/…"; the resources by default.
  explicit LegalRepository(QString assetRoot = QStringLiteral(":/"));

  [[nodiscard]] static QString languageFor(const QLocale& locale);
  // Falls back to the English file; throws a NotFoundFailure when that is missing too.
  [[nodiscard]] QCoro::Task<QString> load(LegalDocument document, QLocale locale);
  // Made once per repository; a missing or broken company file leaves only "app".
  [[nodiscard]] QCoro::Task<CompanyDetails> company();
  // Replaces each {{key}} with its company value, or nothing when the key is unknown.
  [[nodiscard]] static QString fill(const QString& markdown, const CompanyDetails& company);

 private:
  [[nodiscard]] std::optional<QString> readAsset(const QString& path) const;
  [[nodiscard]] CompanyDetails readCompany() const;

  QString assetRoot_;
  std::optional<CompanyDetails> company_;
};

extern const state::Provider<std::shared_ptr<LegalRepository>> legalRepositoryProvider;

}  // namespace kelv
