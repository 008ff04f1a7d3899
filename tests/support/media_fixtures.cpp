/*
 * Builds test media by running the ffmpeg command on lavfi-generated inputs, writing into a
 * temporary directory that lives as long as the object. Each public maker joins picture, tone and
 * encoder argument lists and hands them to run. It returns the output's name relative to dir(), or
 * an empty string if ffmpeg failed or had not finished within a minute.
 */
#include "support/media_fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace kelv::test {

namespace {

// Makes a red 25 fps picture with a blue box filling its lower half (y=ih/2, h=ih/2), lasting the
// given number of seconds.
QStringList pictureInput(int seconds, QSize size = {320, 240}) {
  return {"-f", "lavfi", "-i",
          QStringLiteral("color=c=red:s=%1x%2:r=25:d=%3,drawbox=y=ih/2:w=iw:h=ih/2:color=blue:t=fill")
              .arg(size.width())
              .arg(size.height())
              .arg(seconds)};
}

QStringList plainPicture(const QString& colour, int seconds, QSize size) {
  return {"-f", "lavfi", "-i",
          QStringLiteral("color=c=%1:s=%2x%3:r=25:d=%4")
              .arg(colour)
              .arg(size.width())
              .arg(size.height())
              .arg(seconds)};
}

QStringList toneInput(int seconds, int frequency) {
  return {"-f", "lavfi", "-i", QStringLiteral("sine=frequency=%1:duration=%2").arg(frequency).arg(seconds)};
}

// H.264 with a key frame every second, AAC audio.
QStringList encoderArguments() {
  return {"-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac"};
}

}  // namespace

MediaFixtures::MediaFixtures() = default;

bool MediaFixtures::run(const QStringList& arguments) {
  QProcess ffmpeg;
  // -y overwrites an existing output, so calling a maker twice with one name replaces the file.
  ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments);
  // Returns false when the run has not finished after 60 seconds, and also when ffmpeg could not
  // be started.
  if (!ffmpeg.waitForFinished(60000)) return false;
  return ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

QString MediaFixtures::movie(int seconds, const QString& name) {
  const QString subtitles = dir_.filePath(QStringLiteral("movie.srt"));
  QFile srt(subtitles);
  if (!srt.open(QIODevice::WriteOnly)) return {};
  // The cue ends half a second before the last second, zero-padded to two digits: seconds=4 gives
  // 00:00:03,500.
  const QByteArray end = QStringLiteral("00:00:%1,500").arg(seconds - 1, 2, 10, QLatin1Char('0')).toLatin1();
  // The cue text keeps its leading and trailing spaces in the file.
  srt.write("1\n00:00:00,000 --> " + end + "\n  Hello there  \n\n");
  srt.close();
  // The input order fixes the map indices below: 0 is the picture, 1 the 440 Hz tone, 2 the 880 Hz
  // tone and 3 the subtitle file.
  QStringList args = pictureInput(seconds) + toneInput(seconds, 440) + toneInput(seconds, 880);
  args += QStringList{"-i", subtitles, "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3:s"};
  args += encoderArguments();
  args += QStringList{"-c:s",
                      "srt",
                      "-metadata:s:a:0",
                      "language=eng",
                      "-metadata:s:a:0",
                      "title=Main",
                      "-metadata:s:a:1",
                      "language=ger",
                      "-metadata:s:s:0",
                      "language=eng",
                      "-t",
                      QString::number(seconds),
                      dir_.filePath(name)};
  return run(args) ? name : QString();
}

QString MediaFixtures::transportStream(int seconds, QSize size, const QString& name) {
  QStringList args = pictureInput(seconds, size) + toneInput(seconds, 440) + encoderArguments();
  args += QStringList{"-f", "mpegts", dir_.filePath(name)};
  return run(args) ? name : QString();
}

QString MediaFixtures::colourChannel(const QString& name, const QString& colour, int seconds, QSize size) {
  const QString file = name + QStringLiteral(".ts");
  QStringList args = plainPicture(colour, seconds, size) + toneInput(seconds, 440) + encoderArguments();
  args += QStringList{"-f", "mpegts", dir_.filePath(file)};
  return run(args) ? file : QString();
}

QString MediaFixtures::hlsStream(int seconds) {
  // mkpath also succeeds when hls already exists.
  if (!QDir(dir_.path()).mkpath(QStringLiteral("hls"))) return {};
  QStringList args = pictureInput(seconds) + toneInput(seconds, 440) + encoderArguments();
  // A list size of 0 keeps every segment in the VOD playlist; segment files are numbered with
  // three digits, starting at seg000.ts.
  args += QStringList{"-f",
                      "hls",
                      "-hls_time",
                      "1",
                      "-hls_list_size",
                      "0",
                      "-hls_playlist_type",
                      "vod",
                      "-hls_segment_filename",
                      dir_.filePath(QStringLiteral("hls/seg%03d.ts")),
                      dir_.filePath(QStringLiteral("hls/index.m3u8"))};
  return run(args) ? QStringLiteral("hls/index.m3u8") : QString();
}

}  // namespace kelv::test
