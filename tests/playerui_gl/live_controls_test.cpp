// The player page's controls over real playback (libmpv under Xvfb, streams
// from a loopback server), driven with the mouse and keys: which layout a
// live channel, a catch-up replay and a film get, and what the overlay does
// while a channel retries and while one of its menus is open.
#include "features/player/presentation/player_overlay_model.h"
#include "l10n/l10n.h"
#include "support/player_page_fixture.h"
#include "support/quick_find.h"
#include "support/real_playback.h"
#include "support/screen_window.h"
#include "support/wait.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

namespace kelv {
namespace {

using namespace std::chrono_literals;
using Delivery = test::MediaHttpServer::Delivery;

const QString kPlayerPage = QStringLiteral("qrc:/qt/qml/Kelv/features/player/presentation/PlayerScreen.qml");

bool shown(const test::ScreenWindow& page, const QString& name) {
  auto* item = page.find<QQuickItem>(name);
  return item && item->isVisible() && item->opacity() > 0;
}

class LiveControlsTest : public test::PlayerPageFixture {
 protected:
  LiveControlsTest() : PlayerPageFixture(test::silentMpvEngine) {
    L10n::setCurrentLanguage(QStringLiteral("en"));
    server_.setDelivery(Delivery::noRanges);
  }
  static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }

  Channel channelAt(const QString& path) {
    Channel c = channel("c1");
    c.streamUrl = server_.url(path).toString().toStdString();
    return c;
  }
  static PlayerScreenModel* modelOf(test::ScreenWindow& page) {
    return page.item->property("model").value<PlayerScreenModel*>();
  }
  // What a stream that has played a moment reports.
  bool playedAWhile() {
    const PlayerState& s = sessionState().playerState;
    return s.status == PlaybackStatus::playing && s.position > 1s && s.duration > 0s;
  }
  void expectLiveLayout(const test::ScreenWindow& page, const std::string& when) {
    EXPECT_TRUE(shown(page, QStringLiteral("live-badge"))) << when;
    EXPECT_TRUE(shown(page, QStringLiteral("live-play-pause"))) << when;
    // No seek bar with its times, no ±10/30, no speed, no control row.
    EXPECT_FALSE(shown(page, QStringLiteral("seek-slider"))) << when;
    EXPECT_FALSE(shown(page, QStringLiteral("player-speed"))) << when;
    EXPECT_FALSE(shown(page, QStringLiteral("play-pause"))) << when;
  }
  // Opens the More menu with the mouse; its rows' values, in order.
  QStringList moreMenuRows(test::ScreenWindow& page) {
    QStringList rows;
    if (!page.click(QStringLiteral("player-more"))) return rows;
    auto* menu = page.find(QStringLiteral("player-more-menu"));
    if (!menu || !test::waitFor([&] { return menu->property("opened").toBool(); })) return rows;
    for (const char* row :
         {"option-tracks", "option-fullscreen", "option-mute", "option-sleep", "option-info"}) {
      if (page.find(QString::fromLatin1(row))) rows << QString::fromLatin1(row).mid(7);
    }
    return rows;
  }
  void closeMenu(test::ScreenWindow& page, const QString& name) {
    QTest::keyClick(&page.window, Qt::Key_Escape);
    auto* menu = page.find(name);
    ASSERT_TRUE(menu && test::waitFor([&] { return !menu->property("visible").toBool(); }))
        << name.toStdString();
  }

  // A few seconds of TS that the server sends at once and then closes: libmpv
  // holds all of it in its cache and reports a duration for it.
  const QString stream_ =
      test::SharedMovie::fixtures().transportStream(4, {320, 240}, QStringLiteral("live.ts"));
  test::MediaHttpServer server_{test::SharedMovie::fixtures().dir()};
};

TEST_F(LiveControlsTest, LiveChannelKeepsLiveControlsPlayingPausedAndThroughReconnects) {
  ASSERT_FALSE(stream_.isEmpty());
  test::ScreenWindow page(*container_, kPlayerPage, {}, {1280, 800});
  PlayerScreenModel* model = modelOf(page);
  ASSERT_NE(model, nullptr);
  play(channelAt(stream_));
  ASSERT_TRUE(test::waitFor([&] { return playedAWhile(); }));

  // WHEN the viewer moves the mouse over the picture: the live controls.
  QTest::mouseMove(&page.window, QPoint(400, 500));
  ASSERT_TRUE(test::waitFor([&] { return model->overlayVisible(); }));
  expectLiveLayout(page, "playing");
  int flips = 0;
  QObject::connect(model->overlay(), &PlayerOverlayModel::liveChanged, model, [&] { ++flips; });

  // WHEN paused with the big control: still live, no position to play from.
  ASSERT_TRUE(page.click(QStringLiteral("live-play-pause")));
  KELV_WAIT_EQ(sessionState().playerState.status, PlaybackStatus::paused);
  expectLiveLayout(page, "paused");

  // The More menu of a live channel reaches tracks, full screen and mute.
  EXPECT_EQ(moreMenuRows(page), (QStringList{"tracks", "fullscreen", "mute", "sleep", "info"}));
  closeMenu(page, QStringLiteral("player-more-menu"));
  page.grab(QStringLiteral("player-live-paused"));
  ASSERT_TRUE(page.click(QStringLiteral("live-play-pause")));
  KELV_WAIT_EQ(sessionState().playerState.status, PlaybackStatus::playing);

  // WHEN the server's stream ends, twice, and the channel is opened again:
  // the controls never change layout.
  ASSERT_TRUE(test::waitFor([&] { return server_.requestsFor(stream_) >= 3 && playedAWhile(); }, 60000))
      << server_.requestsFor(stream_) << " requests";
  expectLiveLayout(page, "after two reconnects");
  EXPECT_EQ(flips, 0) << "the layout changed on a reconnect";
}

TEST_F(LiveControlsTest, CatchupReplayAndFilmGetTheSeekBar) {
  ASSERT_FALSE(stream_.isEmpty());
  test::ScreenWindow page(*container_, kPlayerPage, {}, {1280, 800});
  // A catch-up replay of the channel, as the guide starts it, and a film;
  // both served without byte ranges.
  VodItem film;
  film.id = "m1";
  film.title = "Harbour Lights";
  film.streamUrl = server_.url(stream_).toString().toStdString();
  const std::function<void()> starts[] = {[&] { test::runTask(session().playReplay(channelAt(stream_))); },
                                          [&] { test::runTask(session().playMovie(film, false)); }};
  for (int i = 0; i < 2; ++i) {
    starts[i]();
    ASSERT_TRUE(test::waitFor([&] { return playedAWhile(); })) << i;
    QTest::mouseMove(&page.window, QPoint(400, 500 + 10 * i));
    EXPECT_FALSE(shown(page, QStringLiteral("live-badge"))) << i;
    EXPECT_TRUE(test::waitFor([&] { return shown(page, QStringLiteral("seek-slider")); })) << i;
    EXPECT_TRUE(shown(page, QStringLiteral("play-pause"))) << i;
    EXPECT_EQ(moreMenuRows(page), (QStringList{"sleep", "info"})) << i;
    closeMenu(page, QStringLiteral("player-more-menu"));
  }
}

TEST_F(LiveControlsTest, DeadChannelRetriesUnderASpinnerNotAPlayIcon) {
  server_.setDelivery(Delivery::notFound);
  test::ScreenWindow page(*container_, kPlayerPage, {}, {1280, 800});
  PlayerScreenModel* model = modelOf(page);
  auto* spinner = page.find<QQuickItem>(QStringLiteral("player-spinner"));
  auto* control = page.find<QQuickItem>(QStringLiteral("live-play-pause"));
  ASSERT_TRUE(model && spinner && control);
  // Every state the page went through while it retried, as drawn.
  int retrying = 0;
  QStringList wrong;
  QObject::connect(model, &PlayerScreenModel::changed, model, [&] {
    if (!model->showRetryBanner()) return;
    ++retrying;
    if (!spinner->isVisible()) wrong << QStringLiteral("no spinner");
    if (shown(page, QStringLiteral("live-play-pause")) &&
        control->property("iconName") == QStringLiteral("play"))
      wrong << QStringLiteral("a play icon");
  });
  play(channelAt(QStringLiteral("gone.ts")));
  QTest::mouseMove(&page.window, QPoint(400, 500));

  ASSERT_TRUE(test::waitFor([&] { return shown(page, QStringLiteral("error-view")); }));
  EXPECT_GT(retrying, 0);
  wrong.removeDuplicates();
  EXPECT_TRUE(wrong.isEmpty()) << "while retrying: " << wrong.join(u", ").toStdString();
}

TEST_F(LiveControlsTest, OpenMenuKeepsTheControlsAndItsButtonsTooltipGoes) {
  ASSERT_FALSE(stream_.isEmpty());
  test::ScreenWindow page(*container_, kPlayerPage, {}, {1280, 800});
  PlayerScreenModel* model = modelOf(page);
  ASSERT_NE(model, nullptr);
  VodItem film;
  film.id = "m1";
  film.title = "Harbour Lights";
  film.streamUrl = server_.url(stream_).toString().toStdString();
  test::runTask(session().playMovie(film, false));
  ASSERT_TRUE(test::waitFor([&] { return playedAWhile(); }));

  struct Case {
    const char* button;
    const char* menu;
  };
  for (const Case& c : {Case{"player-speed", "speed-menu"}, Case{"player-display-menu", "display-menu"},
                        Case{"player-more", "player-more-menu"}}) {
    auto* button = page.find<QQuickItem>(QString::fromLatin1(c.button));
    ASSERT_NE(button, nullptr) << c.button;
    // The pointer rests on the button: its tooltip shows.
    QTest::mouseMove(&page.window,
                     button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    ASSERT_TRUE(test::waitFor([&] { return test::toolTipShown(button); })) << c.button;

    // WHEN it is clicked: the menu opens, the tooltip goes, the controls stay.
    ASSERT_TRUE(page.click(button));
    auto* menu = page.find(QString::fromLatin1(c.menu));
    ASSERT_TRUE(menu && test::waitFor([&] { return menu->property("opened").toBool(); })) << c.menu;
    EXPECT_TRUE(test::waitFor([&] { return !test::toolTipShown(button); }))
        << c.button << ": a tooltip beside its menu";
    EXPECT_TRUE(model->overlayVisible()) << c.menu;
    EXPECT_FALSE(model->hideScheduled()) << c.menu << ": the controls would hide under the open menu";

    // Closed, the controls hide in their time again.
    closeMenu(page, QString::fromLatin1(c.menu));
    EXPECT_TRUE(model->hideScheduled()) << c.menu;
  }
}

}  // namespace
}  // namespace kelv
