// Live channels whose server hangs, closes or never had the stream, played on
// the player page with real libmpv under Xvfb: what the viewer sees and
// what reaches the server.
#include "core/state/qml_container.h"
#include "l10n/l10n.h"
#include "support/player_page_fixture.h"
#include "support/real_playback.h"
#include "support/screen_window.h"
#include "support/wait.h"

#include <QFileInfo>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

namespace kelv {
namespace {

using namespace std::chrono_literals;
using Delivery = test::MediaHttpServer::Delivery;

const QString kPlayerPage = QStringLiteral("qrc:/qt/qml/Kelv/features/player/presentation/PlayerScreen.qml");

// The session's engine with a short stall limit, so a hang shows in tests
// within a second.
std::unique_ptr<MediaPlayerService> quickStallEngine(const AppSettings&) {
  mpv::EngineConfig config;
  config.audioOutput = "null";
  config.hardwareAcceleration = false;
  config.outputSize = QSize(1280, 720);
  config.stallLimit = 600ms;
  return std::make_unique<MpvPlayerService>(config);
}

class LiveRecoveryTest : public test::PlayerPageFixture {
 protected:
  LiveRecoveryTest() : PlayerPageFixture(quickStallEngine) { L10n::setCurrentLanguage(QStringLiteral("en")); }

  static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }

  Channel liveChannel(const QString& path) {
    Channel c = channel("c1");
    c.streamUrl = server_.url(path).toString().toStdString();
    return c;
  }
  // Everything the page's banner and error view said, in order: the banner
  // of a quick reopen may show for a moment only.
  void record(test::ScreenWindow& page) {
    model_ = page.item->property("model").value<PlayerScreenModel*>();
    ASSERT_NE(model_, nullptr);
    QObject::connect(model_, &PlayerScreenModel::changed, model_, [this] {
      const QString said = model_->showError()         ? QStringLiteral("error: ") + model_->errorText()
                           : model_->showRetryBanner() ? model_->retryText()
                                                       : QString();
      if (!said.isEmpty() && (said_.isEmpty() || said_.last() != said)) said_ << said;
    });
  }
  bool errorViewShown(test::ScreenWindow& page) {
    auto* view = page.find<QQuickItem>(QStringLiteral("error-view"));
    return view && view->isVisible();
  }

  const QString stream_ = test::SharedMovie::fixtures().transportStream(6);
  test::MediaHttpServer server_{test::SharedMovie::fixtures().dir()};
  PlayerScreenModel* model_ = nullptr;
  QStringList said_;
};

TEST_F(LiveRecoveryTest, HangingChannelReconnectsGivesUpWhenGoneAndTryAgainOpensIt) {
  ASSERT_FALSE(stream_.isEmpty());
  const auto& texts = L10n::current();
  // GIVEN a live channel whose server sends about a second and then hangs.
  server_.setDelivery(Delivery::stalling);
  server_.setStallAfter(QFileInfo(test::SharedMovie::fixtures().dir() + "/" + stream_).size() / 6);
  test::ScreenWindow page(*container_, kPlayerPage, {}, {1280, 720});
  record(page);
  play(liveChannel(stream_));

  // THEN the page says it reconnects and the server is asked again.
  ASSERT_TRUE(test::waitFor(
      [&] { return said_.contains(texts.reconnecting(1)) && server_.requestsFor(stream_) >= 2; }));
  EXPECT_FALSE(said_.contains(texts.openRetrying(1))) << said_.join(u'|').toStdString();

  // WHEN the server loses the stream, the reopens run out: "Playback failed".
  server_.setDelivery(Delivery::notFound);
  ASSERT_TRUE(test::waitFor([&] { return errorViewShown(page); }));
  EXPECT_EQ(sessionState().recoveryPhase, RecoveryPhase::gaveUp);
  EXPECT_TRUE(said_.contains(texts.reconnecting(4))) << said_.join(u'|').toStdString();
  EXPECT_EQ(said_.last(), QStringLiteral("error: ") + texts.playbackFailedBody());
  page.grab(QStringLiteral("live-recovery-failed"));

  // WHEN the stream is back (closing after its data) and the viewer clicks Try again.
  server_.setDelivery(Delivery::noRanges);
  const int before = server_.requestsFor(stream_);
  said_.clear();
  ASSERT_TRUE(page.click(QStringLiteral("try-again")));
  ASSERT_TRUE(
      test::waitFor([&] { return sessionState().playerState.position > 1s && !errorViewShown(page); }));
  EXPECT_EQ(server_.requestsFor(stream_), before + 1);
  // Its end is not the end of a live channel: it is opened again.
  ASSERT_TRUE(test::waitFor([&] { return server_.requestsFor(stream_) >= before + 2; }));
  EXPECT_TRUE(said_.contains(texts.reconnecting(1))) << said_.join(u'|').toStdString();
  EXPECT_NE(sessionState().playerState.status, PlaybackStatus::ended);
}

TEST_F(LiveRecoveryTest, ChannelThatNeverOpensSaysSoAndFailsAfterFourReopens) {
  const auto& texts = L10n::current();
  test::ScreenWindow page(*container_, kPlayerPage, {}, {1280, 720});
  record(page);
  play(liveChannel(QStringLiteral("gone.ts")));

  ASSERT_TRUE(test::waitFor([&] { return errorViewShown(page); }));
  const QStringList expected{texts.openRetrying(1), texts.openRetrying(2), texts.openRetrying(3),
                             texts.openRetrying(4), QStringLiteral("error: ") + texts.streamNotOpenedBody()};
  EXPECT_EQ(said_, expected) << said_.join(u'|').toStdString();
  EXPECT_EQ(server_.requestsFor(QStringLiteral("gone.ts")), 5) << "the first open and four reopens";
  page.grab(QStringLiteral("live-never-opened"));

  // Space on the failed page opens it once more.
  QTest::keyClick(&page.window, Qt::Key_Space);
  ASSERT_TRUE(test::waitFor([&] { return server_.requestsFor(QStringLiteral("gone.ts")) == 6; }));
}

}  // namespace
}  // namespace kelv
