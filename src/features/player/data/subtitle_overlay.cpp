/*
 * Paints subtitle text as a Qt Quick item. setText stores the text and asks for a repaint, and
 * paint lays out every wrapped line of every paragraph before drawing anything. The font size
 * follows textScaleFor, so a box with a quarter of the area of 1920x1080 gets half-size text. Each
 * line gets its own background band as wide as its text, and the whole block rests on the bottom
 * padding.
 */
#include "features/player/data/subtitle_overlay.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace kelv {

namespace {

constexpr double kFontSize = 32.0;
constexpr double kLineHeight = 1.4;
constexpr double kPadSide = 16.0;
constexpr double kPadBottom = 24.0;
const QColor kBackground = QColor::fromRgba(0xAA000000);

}  // namespace

SubtitleOverlay::SubtitleOverlay(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void SubtitleOverlay::setText(const QString& text) {
  // Equal text skips the repaint.
  if (text == text_) return;
  text_ = text;
  update();
}

double SubtitleOverlay::textScaleFor(QSizeF box) {
  const double ratio = (box.width() * box.height()) / (1920.0 * 1080.0);
  // Non-finite ratios count as 0 and larger boxes as 1, so text never grows past its 1920x1080
  // size; a 960x540 box gives sqrt(0.25) = 0.5.
  return std::sqrt(std::clamp(std::isfinite(ratio) ? ratio : 0.0, 0.0, 1.0));
}

void SubtitleOverlay::paint(QPainter* painter) {
  const double scale = textScaleFor(size());
  const double available = width() - 2 * kPadSide;
  // Nothing is drawn for empty text or for a box no wider than the two side paddings.
  if (text_.isEmpty() || scale <= 0 || available <= 0) return;

  QFont font;
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(kFontSize * scale))));
  font.setWeight(QFont::Normal);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
  font.setWordSpacing(0);
  const double lineHeight = font.pixelSize() * kLineHeight;

  // Lay every paragraph out first: the block is anchored at its bottom.
  std::vector<std::unique_ptr<QTextLayout>> layouts;
  int lineCount = 0;
  for (const QString& paragraph : text_.split(QLatin1Char('\n'))) {
    auto layout = std::make_unique<QTextLayout>(paragraph, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
      line.setLineWidth(available);
      line.setPosition(QPointF(0, lineCount++ * lineHeight));
    }
    layout->endLayout();
    layouts.push_back(std::move(layout));
  }

  // The top comes from the total line count, so more lines push the block upward instead of past
  // the bottom padding.
  const double top = height() - kPadBottom - lineCount * lineHeight;
  painter->setPen(Qt::white);
  for (const auto& layout : layouts) {
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      const double textWidth = line.naturalTextWidth();
      // Each band is centred on its own line's text width within the padded width, matching the
      // centred text.
      const QRectF band(kPadSide + (available - textWidth) / 2, top + line.y(), textWidth, lineHeight);
      painter->fillRect(band, kBackground);
    }
    const double leading = (lineHeight - font.pixelSize()) / 2;
    layout->draw(painter, QPointF(kPadSide, top + leading / 2));
  }
}

}  // namespace kelv
