// The player page over real video under Xvfb: the picture is drawn with the
// overlay on top. The frame is kept as screenshots/player_overlay.png beside
// the test executable.
#include "app/qml_module.h"
#include "core/state/qml_container.h"
#include "support/player_page_fixture.h"
#include "support/real_playback.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

namespace kelv {
namespace {

// True when each of red, green and blue differs by less than 60 from the expected colour, so (200,
// 30, 20) counts as red because its gaps are 55, 30 and 20.
bool near(QColor actual, QColor expected) {
  return std::abs(actual.red() - expected.red()) < 60 && std::abs(actual.green() - expected.green()) < 60 &&
         std::abs(actual.blue() - expected.blue()) < 60;
}

class PlayerScreenshotTest : public test::PlayerPageFixture {
 protected:
  PlayerScreenshotTest() : PlayerPageFixture(test::silentMpvEngine) {}

  // Set once for the suite, before any window exists, so every window its tests create renders
  // with OpenGL.
  static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }

  const QString movie_ = test::SharedMovie::file();
  test::MediaHttpServer server_{test::SharedMovie::fixtures().dir()};
};

TEST_F(PlayerScreenshotTest, VideoIsDrawnUnderTheOverlay) {
  ASSERT_FALSE(movie_.isEmpty()) << "ffmpeg could not make the test movie";
  // The page is built by hand here, in its own engine that is given the test's container.
  QQmlEngine qml;
  addAppModuleImportPath(qml);
  state::setQmlContainer(qml, *container_);
  QQuickWindow view;
  view.resize(1280, 720);
  QQmlComponent component(
      &qml, QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/player/presentation/PlayerScreen.qml")));
  std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem*>(component.create()));
  ASSERT_NE(page, nullptr) << component.errorString().toStdString();
  page->setParentItem(view.contentItem());
  page->setSize(QSizeF(1280, 720));
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

  VodItem movie;
  movie.id = "m1";
  movie.title = "Harbour Lights";
  movie.streamUrl = server_.url(movie_).toString().toStdString();
  test::runTask(session().playMovie(movie, false));
  auto& engine = static_cast<MpvPlayerService&>(session().service());
  // Waits up to 20 seconds for more than five rendered frames, then lets the overlay settle before
  // the grab.
  ASSERT_TRUE(QTest::qWaitFor([&] { return engine.core()->renderedFrames() > 5; }, 20000));
  QTest::qWait(400);

  const QImage frame = view.grabWindow();
  ASSERT_FALSE(frame.isNull());
  const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
  QDir().mkpath(dir);
  EXPECT_TRUE(frame.save(dir + QStringLiteral("/player_overlay.png")));

  // The grab may be larger than 1280 x 720 on a scaled screen: at a ratio of 2 it is 2560 wide,
  // and at(640, 250) reads pixel (1280, 500).
  const double sx = frame.width() / 1280.0;
  const double sy = frame.height() / 720.0;
  auto at = [&](int x, int y) { return frame.pixelColor(int(x * sx), int(y * sy)); };
  // A 4:3 picture fitted into 1280 x 720: 960 wide, red above, blue below.
  EXPECT_TRUE(near(at(640, 250), Qt::red)) << "clear video in the upper half";
  EXPECT_TRUE(near(at(640, 470), Qt::blue)) << "clear video in the lower half";
  // A 4:3 picture 720 high is 960 wide, which leaves 160 black pixels on each side, and x = 60
  // falls inside the left one.
  EXPECT_TRUE(near(at(60, 360), Qt::black)) << "side bar";
  // The top bar darkens the red picture below 150, and the control bar does the same to the blue.
  EXPECT_LT(at(640, 4).red(), 150) << "the top bar darkens the picture";
  EXPECT_LT(at(640, 716).blue(), 150) << "the control bar darkens the picture";
  auto* title = page->findChild<QQuickItem*>(QStringLiteral("player-title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->property("text").toString(), QStringLiteral("Harbour Lights"));
  EXPECT_TRUE(title->isVisible());
  // The page is released while the window still exists.
  page.reset();
}

}  // namespace
}  // namespace kelv
