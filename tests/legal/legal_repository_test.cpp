/*
 * Checks LegalRepository against a throwaway asset folder laid out like the bundle. It covers
 * which language folder a locale picks, fallback to the English files, reading company details
 * from company.json, and filling {{key}} placeholders. Coroutine results are awaited with
 * test::runTask. The fixture writes files under a QTemporaryDir and points a repository at it. The
 * last test instead reads the bundled resources through a default-constructed repository and
 * checks that each placeholder found there has a company entry.
 */
#include "features/legal/data/legal_repository.h"
#include "core/errors/app_failure.h"
#include "support/coro_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kelv {
namespace {

// An asset folder of its own, laid out like the bundle's "assets/legal/".
class LegalRepositoryTest : public ::testing::Test {
 protected:
  void write(const QString& path, const QByteArray& text) {
    // Paths are relative to assets/legal/, so "en/terms.md" lands in the English folder; mkpath
    // makes any missing folders.
    const QString full = dir.filePath(QStringLiteral("assets/legal/") + path);
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    // ASSERT in a void helper returns only from the helper, so a failed open skips the write but
    // the test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }

  QString load(LegalDocument document, const char* locale) {
    // The locale is built from its name, so "tr" and "tr_TR" both reach the language rule.
    return test::runTask(repository.load(document, QLocale(QString::fromLatin1(locale))));
  }

  CompanyDetails company() { return test::runTask(repository.company()); }

  QTemporaryDir dir;
  // Declared after dir, so the folder exists before the repository takes its path.
  LegalRepository repository{dir.path()};
};

TEST(LegalLanguageTest, OnlyTurkishPicksTheTurkishFiles) {
  const struct {
    const char* locale;
    const char* language;
  } cases[] = {{"tr", "tr"}, {"tr_TR", "tr"}, {"en_US", "en"}, {"de", "en"}, {"ar", "en"}, {"C", "en"}};
  for (const auto& c : cases) {
    EXPECT_EQ(LegalRepository::languageFor(QLocale(QString::fromLatin1(c.locale))),
              QString::fromLatin1(c.language))
        << c.locale;
  }
}

TEST_F(LegalRepositoryTest, LoadsTheLanguagesFileAndFallsBackToEnglish) {
  write(QStringLiteral("en/terms.md"), "English {{app}}");
  write(QStringLiteral("tr/terms.md"), "Türkçe {{app}}");
  write(QStringLiteral("en/kvkk.md"), "Only English");

  // The Turkish file exists, so Turkish text is loaded and its {{app}} is filled with the default
  // app name.
  EXPECT_EQ(load(LegalDocument::terms, "tr_TR"), QStringLiteral("Türkçe Kelv IPTV"));
  // French has no folder of its own, so the English file is used.
  EXPECT_EQ(load(LegalDocument::terms, "fr"), QStringLiteral("English Kelv IPTV"));
  // Data protection is stored under the stem kvkk and exists only in English, so a Turkish request
  // gets the English text.
  EXPECT_EQ(load(LegalDocument::dataProtection, "tr"), QStringLiteral("Only English"));
  // With no file in any language, the load throws NotFoundFailure rather than returning empty
  // text.
  EXPECT_THROW(load(LegalDocument::faq, "en"), NotFoundFailure);
}

TEST_F(LegalRepositoryTest, CompanyFileAddsTextEntriesOverTheAppName) {
  write(
      QStringLiteral("company.json"),
      R"({"app": "Renamed", "_note": "for editors", "email": "a@b.example", "year": 2026, "nested": {"x": "y"}})");
  const CompanyDetails details = company();
  EXPECT_EQ(details, (CompanyDetails{{QStringLiteral("app"), QStringLiteral("Renamed")},
                                     {QStringLiteral("email"), QStringLiteral("a@b.example")}}));
}

TEST_F(LegalRepositoryTest, MissingOrBrokenCompanyFileLeavesOnlyTheAppName) {
  // Without company.json only the default app entry is present.
  const CompanyDetails onlyApp{{QStringLiteral("app"), QStringLiteral("Kelv IPTV")}};
  EXPECT_EQ(company(), onlyApp);

  // Each case uses a new repository, because a repository keeps the company details it first read,
  // as the next test shows.
  LegalRepository broken(dir.path());
  write(QStringLiteral("company.json"), "{not json");
  EXPECT_EQ(test::runTask(broken.company()), onlyApp);

  LegalRepository notAnObject(dir.path());
  // Valid JSON that is an array rather than an object also leaves only the default.
  write(QStringLiteral("company.json"), R"(["app", "x"])");
  EXPECT_EQ(test::runTask(notAnObject.company()), onlyApp);
}

TEST_F(LegalRepositoryTest, CompanyFileIsReadOncePerRun) {
  write(QStringLiteral("company.json"), R"({"email": "first@x.example"})");
  write(QStringLiteral("en/faq.md"), "{{email}}");
  // The first load reads company.json to fill the placeholder.
  EXPECT_EQ(load(LegalDocument::faq, "en"), QStringLiteral("first@x.example"));
  write(QStringLiteral("company.json"), R"({"email": "second@x.example"})");
  // The rewritten file is not read again: this repository keeps the details from its first load.
  EXPECT_EQ(load(LegalDocument::faq, "en"), QStringLiteral("first@x.example"));
}

TEST(LegalFillTest, ReplacesWordKeysOnlyAndNeverRescans) {
  // The value of loop is itself a placeholder, which shows that filled text is not scanned a
  // second time.
  const CompanyDetails company{{QStringLiteral("app"), QStringLiteral("Kelv IPTV")},
                               {QStringLiteral("loop"), QStringLiteral("{{app}}")}};
  const struct {
    const char* text;
    const char* filled;
  } cases[] = {
      {"Welcome to {{app}}.", "Welcome to Kelv IPTV."},
      {"{{ app }} and {{app-name}}", "{{ app }} and {{app-name}}"},
      {"[{{missing}}]", "[]"},
      {"[{{_note}}]", "[]"},
      {"{{loop}}", "{{app}}"},
      {"{{{app}}}", "{Kelv IPTV}"},
  };
  // Only braces around word characters form a key, so spaced or dashed keys stay as written.
  // Unknown keys and the underscore key become empty. The {{app}} coming from loop stays literal,
  // and in {{{app}}} the inner {{app}} matches while the outer braces stay.
  for (const auto& c : cases) {
    EXPECT_EQ(LegalRepository::fill(QString::fromUtf8(c.text), company), QString::fromUtf8(c.filled))
        << c.text;
  }
}

TEST(LegalAssetsTest, EveryDocumentShipsInBothLanguagesWithKnownPlaceholders) {
  // Default-constructed, the repository reads the bundled resources, and its company details are
  // what placeholders must name.
  LegalRepository bundled;
  const CompanyDetails details = test::runTask(bundled.company());
  // Every document in kLegalDocuments must exist in both en and tr under its stem.
  for (const LegalDocument document : kLegalDocuments) {
    for (const char* language : {"en", "tr"}) {
      QFile file(QStringLiteral(":/assets/legal/%1/%2.md")
                     .arg(QLatin1String(language), legalDocumentStem(document)));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
      const QString text = QString::fromUtf8(file.readAll());
      // The same word-only key pattern that fill accepts, so only real placeholders are checked.
      static const QRegularExpression placeholder(QStringLiteral("\\{\\{(\\w+)\\}\\}"));
      for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QString key = it.next().captured(1);
        EXPECT_TRUE(details.contains(key)) << file.fileName().toStdString() << ": " << key.toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace kelv
