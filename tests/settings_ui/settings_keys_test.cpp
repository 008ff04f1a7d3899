// The settings page with the keyboard on a playlist's row as it refreshes
// below the fold.
#include "settings_screen.h"

#include "features/playlists/application/playlists_controller.h"
#include "support/focus_ring.h"
#include "support/loopback_http_server.h"
#include "support/quick_find.h"
#include "support/screen_window.h"

namespace kelv {
namespace {

using test::SettingsScreenTest;

// The Flickable the page scrolls its rows in.
QQuickItem* scrollArea(QQuickItem* row) {
  for (QQuickItem* up = row->parentItem(); up; up = up->parentItem()) {
    if (up->metaObject()->indexOfProperty("contentY") >= 0) return up;
  }
  return nullptr;
}

TEST_F(SettingsScreenTest, ARefreshKeepsTheKeyboardOnItsRowAndThePageWhereItWas) {
  // GIVEN a playlist whose list answers slowly, its row scrolled into view on a small window
  test::LoopbackHttpServer server;
  test::LoopbackResponse slow =
      test::LoopbackResponse::ok("#EXTM3U\n#EXTINF:-1,One\nhttp://127.0.0.1/1.ts\n");
  server.route("/list.m3u", slow);
  NewPlaylist request;
  request.name = "News";
  request.url = server.url("/list.m3u").toString().toStdString();
  test::runTask(container().notifier(playlistsProvider).addPlaylist(request));
  slow.delay = std::chrono::milliseconds(600);
  server.route("/list.m3u", slow);
  window.resize(900, 600);
  ASSERT_NO_FATAL_FAILURE(load());
  QQuickItem* refresh = nullptr;
  ASSERT_TRUE(test::waitFor([&] { return (refresh = inPlaylistRow("refreshButton")) != nullptr; }));
  QQuickItem* tile = refresh;
  while (tile && tile->metaObject()->indexOfProperty("playlistId") < 0) tile = tile->parentItem();
  ASSERT_NE(tile, nullptr);
  test::ScreenWindow::scrollTo(refresh);
  refresh->forceActiveFocus(Qt::TabFocusReason);
  QQuickItem* page = scrollArea(tile);
  ASSERT_NE(page, nullptr);
  const qreal scrolled = page->property("contentY").toReal();
  ASSERT_GT(scrolled, 0) << "the row lies below the fold";

  // WHEN Return refreshes it
  key(Qt::Key_Return);
  ASSERT_TRUE(test::waitFor([&] { return tile->property("busy").toBool(); }));
  ASSERT_TRUE(test::waitFor([&] { return !tile->property("busy").toBool(); }));

  // THEN the keyboard stayed in the row, ringed, and the page did not move
  QQuickItem* focus = window.activeFocusItem();
  ASSERT_TRUE(focus && focus->isVisible()) << "on a hidden control";
  EXPECT_TRUE(tile->isAncestorOf(focus)) << "the keyboard went to " << focus->objectName().toStdString();
  EXPECT_TRUE(test::focusRingDrawn(window));
  EXPECT_EQ(page->property("contentY").toReal(), scrolled);
}

}  // namespace
}  // namespace kelv
