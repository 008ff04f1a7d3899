#include "shared/widgets/cards/title_fit.h"

#include <QRegularExpression>
#include <QTextLayout>

namespace kelv {

qsizetype TitleFit::keptEnd(const QString& title) {
  // A short bracketed group or a year, after a space, at the very end.
  static const QRegularExpression end(
      QStringLiteral(R"(\s(?:\([^()]{1,16}\)|\[[^\[\]]{1,16}\]|(?:19|20)\d\d)\s*$)"));
  const QRegularExpressionMatch match = end.match(title);
  // The end alone is no title to shorten.
  if (!match.hasMatch() || match.capturedStart() == 0) return -1;
  return match.capturedStart();
}

int TitleFit::lineCount(const QString& text, const QFont& font, double width) {
  QTextLayout layout(text, font);
  QTextOption option;
  // As Text.Wrap with the default (not native) rendering lays out.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setUseDesignMetrics(true);
  layout.setTextOption(option);
  int lines = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    ++lines;
  }
  layout.endLayout();
  return lines;
}

QString TitleFit::fit(const QString& title, const QFont& font, double width, int lines) {
  if (width <= 0 || lines < 1 || lineCount(title, font, width) <= lines) return title;
  const qsizetype cut = keptEnd(title);
  if (cut < 0) return title;
  const QString kept = title.mid(cut).trimmed();
  const auto shortened = [&](qsizetype length) {
    return title.left(length).trimmed() + QChar(0x2026) + u' ' + kept;
  };
  // The longest start that still fits with the ellipsis and the kept end.
  qsizetype low = 0;
  qsizetype high = cut;
  while (low < high) {
    const qsizetype middle = (low + high + 1) / 2;
    if (lineCount(shortened(middle), font, width) <= lines) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  // Never half of a surrogate pair.
  if (low > 0 && title.at(low - 1).isHighSurrogate()) --low;
  return shortened(low);
}

}  // namespace kelv
