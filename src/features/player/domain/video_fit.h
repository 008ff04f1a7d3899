#pragma once

#include <QRectF>
#include <QSizeF>

namespace kelv {

// How a video view lays the picture into its box.
enum class VideoFit {
  contain,  // whole picture visible, bars where the shapes differ
  cover,    // box filled, overflow cut
  none,     // natural size, centred
};

// Where a picture of `content` size lands in `box` under `fit`, centred. An
// unknown (empty) content size fills the box.
[[nodiscard]] QRectF fittedVideoRect(VideoFit fit, QSizeF content, QSizeF box);

}  // namespace kelv
