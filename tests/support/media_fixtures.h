#pragma once

#include <QSize>
#include <QString>
#include <QTemporaryDir>

namespace kelv::test {

// Media made with ffmpeg at test time. The picture is red in its top half and
// blue in its bottom half, so a rendered frame shows its orientation.
class MediaFixtures {
 public:
  MediaFixtures();

  [[nodiscard]] bool valid() const { return dir_.isValid(); }
  [[nodiscard]] QString dir() const { return dir_.path(); }

  // H.264 320x240 at 25 fps with two AAC tracks (eng "Main", ger) and one
  // English subtitle track; "movie.mkv" unless named. Returns the file name
  // or empty.
  QString movie(int seconds = 4, const QString& name = QStringLiteral("movie.mkv"));
  // H.264 + AAC in MPEG-TS; "stream.ts" unless named.
  QString transportStream(int seconds = 6, QSize size = {320, 240},
                          const QString& name = QStringLiteral("stream.ts"));
  // The same as HLS with one-second segments: "hls/index.m3u8" and
  // "hls/segNNN.ts".
  QString hlsStream(int seconds = 6);
  // A channel whose whole picture is one colour (an ffmpeg colour: "gold",
  // "0x3366FF"), with a tone, in MPEG-TS; "<name>.ts".
  QString colourChannel(const QString& name, const QString& colour, int seconds = 10,
                        QSize size = {320, 180});

 private:
  bool run(const QStringList& arguments);
  QTemporaryDir dir_;
};

}  // namespace kelv::test
