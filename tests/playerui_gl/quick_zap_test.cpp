// Zapping through live channels with Down on the player page, real libmpv
// under Xvfb: twelve channels served as live servers serve them, each a
// picture of its own colour, one on the way a server that never sends a
// picture. The window is sampled as the viewer watches it.
#include "l10n/l10n.h"
#include "support/player_page_fixture.h"
#include "support/real_playback.h"
#include "support/screen_window.h"
#include "support/wait.h"

#include <QElapsedTimer>
#include <QImage>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <map>

namespace kelv {
namespace {

using Delivery = test::MediaHttpServer::Delivery;

const QString kPlayerPage = QStringLiteral("qrc:/qt/qml/Kelv/features/player/presentation/PlayerScreen.qml");
// A 16:9 window: the 16:9 pictures fill it.
const QSize kWindow{960, 540};

bool near(QColor actual, QColor expected) {
  return std::abs(actual.red() - expected.red()) < 60 && std::abs(actual.green() - expected.green()) < 60 &&
         std::abs(actual.blue() - expected.blue()) < 60;
}

// Places of the picture that no control covers in the live layout (the
// spinner and the play control sit in the middle, the top bar above).
QList<QColor> picturePoints(const QImage& frame) {
  const int w = frame.width();
  const int h = frame.height();
  return {frame.pixelColor(w / 5, h / 2), frame.pixelColor(w * 4 / 5, h / 2),
          frame.pixelColor(w / 2, h * 4 / 5)};
}

class QuickZapTest : public test::PlayerPageFixture {
 protected:
  static void SetUpTestSuite() {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    fixtures_ = new test::MediaFixtures;
  }
  static void TearDownTestSuite() {
    delete fixtures_;
    fixtures_ = nullptr;
  }

  QuickZapTest() : PlayerPageFixture(test::silentMpvEngine) {
    L10n::setCurrentLanguage(QStringLiteral("en"));
    server_.setDelivery(Delivery::noRanges);
    silent_.setDelivery(Delivery::stalling);
    silent_.setStallAfter(0);
  }

  // The fixture's four channels and eight more, each with its own colour.
  void SetUp() override {
    const QStringList colours{"red",      "lime",  "blue",     "yellow",   "magenta",  "cyan",
                              "0xFF8000", "white", "0x8000FF", "0xFF69B4", "0x00FF80", "0x808000"};
    std::vector<std::string> ids{"c1", "c2", "c12", "c50"};
    for (int i = 0; i < 8; ++i) ids.push_back("z" + std::to_string(i));
    std::map<std::string, std::string> urls;
    for (size_t i = 0; i < ids.size(); ++i) {
      const QString file = fixtures_->colourChannel(QString::fromStdString(ids[i]), colours[int(i)]);
      ASSERT_FALSE(file.isEmpty()) << "ffmpeg could not make " << ids[i];
      colours_[ids[i]] = QColor(QString(colours[int(i)]).replace(QStringLiteral("0x"), QStringLiteral("#")));
      urls[ids[i]] = server_.url(file).toString().toStdString();
    }
    // A channel passed on the way is left before it has any picture.
    urls["z2"] = silent_.url(QStringLiteral("z2.ts")).toString().toStdString();
    db_.seed([&](SQLite::Database& db) {
      for (int i = 0; i < 8; ++i) {
        test::seedChannel(db, {.id = "z" + std::to_string(i), .name = "Zap", .number = 60 + i});
      }
      SQLite::Statement update(db, "UPDATE channels SET stream_url = ? WHERE id = ?");
      for (const auto& [id, url] : urls) {
        update.bind(1, url);
        update.bind(2, id);
        update.exec();
        update.reset();
      }
    });
  }

  // One look at the window, as a viewer sees it.
  void sample(test::ScreenWindow& page) {
    const QImage frame = page.window.grabWindow();
    ++samples_;
    const QList<QColor> points = picturePoints(frame);
    if (std::all_of(points.begin(), points.end(), [](const QColor& c) { return c.lightness() < 30; })) {
      ++black_;
    }
    last_ = frame;
  }
  // The last look showed this channel's colour.
  bool showed(const std::string& id) {
    const auto it = colours_.find(id);
    if (it == colours_.end() || last_.isNull()) return false;
    const QList<QColor> points = picturePoints(last_);
    return std::all_of(points.begin(), points.end(), [&](const QColor& c) { return near(c, it->second); });
  }

  static inline test::MediaFixtures* fixtures_ = nullptr;
  test::MediaHttpServer server_{fixtures_->dir()};
  // Answers and then sends nothing.
  test::MediaHttpServer silent_{fixtures_->dir()};
  std::map<std::string, QColor> colours_;
  int samples_ = 0;
  int black_ = 0;
  QImage last_;
};

TEST_F(QuickZapTest, DownEveryQuarterSecondKeepsThePictureUntilTheNextChannelsFirst) {
  test::ScreenWindow page(*container_, kPlayerPage, {}, kWindow);
  play(channel("c1"));
  ASSERT_TRUE(test::waitFor([&] {
    sample(page);
    return showed("c1");
  })) << "the first channel never showed";
  samples_ = 0;
  black_ = 0;

  // WHEN the viewer presses Down ten times, a quarter of a second apart,
  // watching the window all along (about 25 looks a second).
  for (int press = 0; press < 10; ++press) {
    QTest::keyClick(&page.window, Qt::Key_Down);
    QElapsedTimer pace;
    pace.start();
    while (pace.elapsed() < 250) {
      const qint64 at = pace.elapsed();
      sample(page);
      QTest::qWait(int(std::max<qint64>(0, 40 - (pace.elapsed() - at))));
    }
  }

  // THEN the channel reached shows, and no look on the way was black.
  ASSERT_TRUE(test::waitFor([&] {
    sample(page);
    return playingId() != "c1" && showed(playingId());
  })) << "the last channel reached ("
      << playingId() << ") never showed";
  EXPECT_EQ(black_, 0) << black_ << " of " << samples_ << " looks were black";
  page.grab(QStringLiteral("player-quick-zap"));
}

}  // namespace
}  // namespace kelv
