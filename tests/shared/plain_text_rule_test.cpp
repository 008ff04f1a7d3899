// Names, titles and announcement texts come from servers the user does not
// control: a Text or Label showing them in QML's automatic format renders
// markup such as <img src="http://…"> and fetches from the network. This
// scans the QML sources: every Text and Label whose text is not plainly the
// app's own (a catalogue string, a glyph, a literal) states
// `textFormat: Text.PlainText`.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelv {
namespace {

// Index after the string literal that opens at `i`.
qsizetype skipString(const QString& s, qsizetype i) {
  const QChar quote = s[i];
  for (++i; i < s.size() && s[i] != quote; ++i) {
    if (s[i] == u'\\') ++i;
  }
  return i + 1;
}

// Index after a comment that opens at `i`, or `i` when none does.
qsizetype skipComment(const QString& s, qsizetype i) {
  if (s.mid(i, 2) == u"//") {
    const qsizetype end = s.indexOf(u'\n', i);
    return end < 0 ? s.size() : end;
  }
  if (s.mid(i, 2) == u"/*") {
    const qsizetype end = s.indexOf(u"*/", i + 2);
    return end < 0 ? s.size() : end + 2;
  }
  return i;
}

// The statements directly inside the block whose "{" is at `open`; nested
// objects and bindings spanning brackets stay inside their statement.
std::vector<QString> topStatements(const QString& s, qsizetype open) {
  std::vector<QString> out;
  QString current;
  int depth = 0;
  for (qsizetype i = open + 1; i < s.size();) {
    const QChar c = s[i];
    if (c == u'"' || c == u'\'' || c == u'`') {
      const qsizetype end = skipString(s, i);
      current += s.mid(i, end - i);
      i = end;
      continue;
    }
    if (const qsizetype end = skipComment(s, i); end != i) {
      i = end;
      continue;
    }
    if (c == u'{' || c == u'(' || c == u'[') ++depth;
    if (c == u'}' || c == u')' || c == u']') {
      if (depth == 0) break;
      --depth;
    }
    if (depth == 0 && (c == u'\n' || c == u';')) {
      if (!current.trimmed().isEmpty()) out.push_back(current.trimmed());
      current.clear();
    } else {
      current += c;
    }
    ++i;
  }
  if (!current.trimmed().isEmpty()) out.push_back(current.trimmed());
  return out;
}

struct Finding {
  QString where;
  QString text;
};

// Text and Label elements of one QML source that may show outside text as markup.
std::vector<Finding> richTextRisks(const QString& source, const QString& name) {
  static const QRegularExpression element(QStringLiteral(R"((?<![\w.])(Text|Label)\s*\{)"));
  static const QRegularExpression binding(QStringLiteral(R"(^(text|textFormat)\s*:\s*(.*)$)"),
                                          QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression appText(QStringLiteral(R"(^(L10n\.\w+|IconGlyphs\.glyph\(.*\)|"[^"]*")$)"),
                                          QRegularExpression::DotMatchesEverythingOption);
  std::vector<Finding> out;
  for (auto it = element.globalMatch(source); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    QString text;
    QString format;
    for (const QString& statement : topStatements(source, match.capturedEnd() - 1)) {
      const QRegularExpressionMatch property = binding.match(statement);
      if (!property.hasMatch()) continue;
      (property.captured(1) == u"text" ? text : format) = property.captured(2).trimmed();
    }
    if (text.isEmpty() || appText.match(text).hasMatch()) continue;
    if (format == u"Text.PlainText" || format == u"Label.PlainText") continue;
    const qsizetype line = source.left(match.capturedStart()).count(u'\n') + 1;
    out.push_back({name + u':' + QString::number(line), text});
  }
  return out;
}

TEST(PlainTextRuleTest, FlagsOnlyOutsideTextWithoutPlainFormat) {
  struct Case {
    const char* qml;
    bool flagged;
  };
  const Case cases[] = {
      {"Label { text: model.name }", true},
      {"Text {\n  id: t\n  text: root.title\n  Rectangle { }\n}", true},
      {"Label { text: L10n.messages.count(root.name) }", true},
      {"Label {\n  textFormat: Text.RichText\n  text: root.body\n}", true},
      {"Label { textFormat: Text.PlainText; text: model.name }", false},
      {"Label {\n  text: root.title\n  textFormat: Label.PlainText\n}", false},
      {"Label { text: L10n.settings }", false},
      {"Label { text: IconGlyphs.glyph(root.icon) }", false},
      {"Label { text: \"{ }\" }", false},
      // The inner Label decides for itself; the outer one shows no text.
      {"Label { font.bold: true\n  Label { textFormat: Text.PlainText; text: a.b } }", false},
      {"Item { property string text: root.name }", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!richTextRisks(QString::fromUtf8(c.qml), QStringLiteral("case")).empty(), c.flagged) << c.qml;
  }
}

// Rich text is allowed only in the app's own documents.
TEST(PlainTextRuleTest, EveryQmlTextShowingOutsideDataIsPlain) {
  const QStringList ownDocuments{QStringLiteral("LegalMarkdownView.qml"), QStringLiteral("FaqScreen.qml")};
  std::string report;
  int files = 0;
  for (QDirIterator it(QStringLiteral(KELV_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
       it.hasNext();) {
    QFile file(it.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    ++files;
    if (ownDocuments.contains(it.fileName())) continue;
    for (const Finding& f : richTextRisks(QString::fromUtf8(file.readAll()), it.fileName())) {
      report += f.where.toStdString() + "  text: " + f.text.left(60).toStdString() + "\n";
    }
  }
  EXPECT_GT(files, 50);
  EXPECT_TRUE(report.empty()) << "add textFormat: Text.PlainText to:\n" << report;
}

}  // namespace
}  // namespace kelv
