/*
 * Checks the legal text pipeline. parseLegalMarkdown turns a small Markdown subset into heading,
 * paragraph and bullet blocks and leaves everything else literal. parseFaq groups those blocks
 * into question and answer pairs. linkifyLegalText escapes the text as HTML and turns bare web
 * addresses into coloured links. The two list models expose the parsed rows through roles, under
 * QAbstractItemModelTester while their Markdown is set and rows are toggled.
 */
#include "features/legal/domain/legal_markdown.h"
#include "features/legal/presentation/faq_model.h"
#include "features/legal/presentation/legal_blocks_model.h"
#include "features/legal/presentation/legal_text.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kelv {

// Found by GoogleTest through the block type's namespace.
void PrintTo(const LegalBlock& block, std::ostream* out) {
  *out << static_cast<int>(block.kind) << "/" << block.level << ":" << block.text.toStdString();
}

namespace {

using Kind = LegalBlock::Kind;

// Shorthands for expected blocks; paragraphs and bullets carry level 0.
LegalBlock heading(int level, const char* text) { return {Kind::heading, level, QString::fromUtf8(text)}; }
LegalBlock paragraph(const char* text) { return {Kind::paragraph, 0, QString::fromUtf8(text)}; }
LegalBlock bullet(const char* text) { return {Kind::bullet, 0, QString::fromUtf8(text)}; }

TEST(LegalMarkdownTest, ParsesTheSubsetAndLeavesTheRestLiteral) {
  // A marker is # or ## at the start of a line, or -, each followed by a space. Trailing spaces
  // are trimmed, consecutive text lines join with a newline, and blank or space-only lines split
  // paragraphs. \r\n, \r and \n all end a line.
  const struct {
    const char* name;
    const char* text;
    QList<LegalBlock> blocks;
  } cases[] = {
      {"headings and bullets",
       "# Title\n## Part  \n- one\n- two ",
       {heading(1, "Title"), heading(2, "Part"), bullet("one"), bullet("two")}},
      {"lines join into one paragraph",
       "first line\n  second line  \nthird",
       {paragraph("first line\nsecond line\nthird")}},
      {"blank lines make no empty paragraph", "a\n\n\n   \nb", {paragraph("a"), paragraph("b")}},
      {"a heading or bullet ends the paragraph",
       "a\n## H\nb\n- c\nd",
       {paragraph("a"), heading(2, "H"), paragraph("b"), bullet("c"), paragraph("d")}},
      {"every line ending counts", "a\r\n\r\nb\rc\r", {paragraph("a"), paragraph("b\nc")}},
      {"indented, deeper or spaceless markers are text",
       "  # not\n### deep\n#tag\n-dash\n1. one *em* [x](y)",
       {paragraph("# not\n### deep\n#tag\n-dash\n1. one *em* [x](y)")}},
      {"empty text", "", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseLegalMarkdown(QString::fromUtf8(c.text)), c.blocks) << c.name;
  }
}

TEST(LegalMarkdownTest, FaqGroupsBlocksUnderEachQuestion) {
  // Text before the first ## question is dropped. A # heading inside an answer is dropped, while
  // the text after it joins that answer. Bullets become lines starting with a bullet sign, and a
  // question with nothing under it gets an empty answer.
  const QString text = QStringLiteral(
      "Intro that is dropped.\n\n# Title\n## First?\nAnswer line\nsecond line\n\n# Inside\nmore\n"
      "## Second?\n- a\n- b\n## Empty?\n");
  const QList<FaqEntry> expected{
      {QStringLiteral("First?"), QStringLiteral("Answer line\nsecond line\nmore")},
      {QStringLiteral("Second?"), QStringLiteral("\u2022 a\n\u2022 b")},
      {QStringLiteral("Empty?"), QString()},
  };
  EXPECT_EQ(parseFaq(text), expected);
  // Without any ## line there are no entries at all.
  EXPECT_TRUE(parseFaq(QStringLiteral("no questions\n- at all")).isEmpty());
}

TEST(LegalTextTest, LinksRunToSpaceOrBracketAndTheRestIsEscaped) {
  const QColor blue(0x2F, 0x7F, 0xE6);
  // The colour is written as lower-case hex of the colour passed in, and the address serves both
  // as href and as the shown text.
  const auto link = [](const char* url) {
    return QStringLiteral("<a href=\"%1\" style=\"color:#2f7fe6; text-decoration:underline\">%1</a>")
        .arg(QString::fromLatin1(url));
  };
  const struct {
    const char* text;
    QString html;
  } cases[] = {
      {"See https://kelv.example.", QStringLiteral("See ") + link("https://kelv.example.")},
      {"(http://a.example/x) end",
       QStringLiteral("(") + link("http://a.example/x") + QStringLiteral(") end")},
      {"HTTPS://LOUD.example", QStringLiteral("HTTPS://LOUD.example")},
      {"<b>x</b> & y\nz", QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp; y<br>z")},
      {"https://a.example?q=\"<x>\"", link("https://a.example?q=&quot;&lt;x&gt;&quot;")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(linkifyLegalText(QString::fromUtf8(c.text), blue), c.html) << c.text;
  }
}

TEST(LegalModelsTest, BlocksAndFaqRowsFollowTheirMarkdown) {
  LegalBlocksModel blocks;
  // Warning mode reports model inconsistencies as warnings, so the expectations below decide the
  // outcome.
  QAbstractItemModelTester blocksTester(&blocks, QAbstractItemModelTester::FailureReportingMode::Warning);
  blocks.setMarkdown(QStringLiteral("# T\n## H\ntext https://x.example\n- b"));
  ASSERT_EQ(blocks.rowCount(), 4);
  QStringList kinds;
  for (int row = 0; row < blocks.rowCount(); ++row) {
    kinds << blocks.data(blocks.index(row), LegalBlocksModel::KindRole).toString();
  }
  // The kind role carries a heading's level, so # and ## give heading1 and heading2.
  EXPECT_EQ(kinds, (QStringList{"heading1", "heading2", "paragraph", "bullet"}));
  // The text role returns the paragraph already linkified.
  EXPECT_TRUE(blocks.data(blocks.index(2), LegalBlocksModel::TextRole).toString().contains(u"<a href"));

  FaqModel faq;
  QAbstractItemModelTester faqTester(&faq, QAbstractItemModelTester::FailureReportingMode::Warning);
  faq.setMarkdown(QStringLiteral("## Q1\nA1\n## Q2\nA2"));
  ASSERT_EQ(faq.rowCount(), 2);
  QSignalSpy changed(&faq, &QAbstractItemModel::dataChanged);
  // Toggling row 1 expands it with one dataChanged. Row 7 does not exist and changes nothing, so
  // the count stays one.
  faq.toggle(1);
  faq.toggle(7);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_FALSE(faq.data(faq.index(0), FaqModel::ExpandedRole).toBool());
  EXPECT_TRUE(faq.data(faq.index(1), FaqModel::ExpandedRole).toBool());
  EXPECT_EQ(faq.data(faq.index(1), FaqModel::AnswerRole).toString(), QStringLiteral("A2"));
}

}  // namespace
}  // namespace kelv
