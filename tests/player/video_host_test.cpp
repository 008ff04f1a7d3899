/*
 * Checks that VideoHost has a child view only while a player is set. The view fills the host when
 * created, stays present after the fit changes, follows later size changes, and goes away when the
 * player is cleared.
 */
#include "features/player/presentation/video_host.h"
#include "support/fake_media_player.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

TEST(VideoHost, BuildsAViewPerPlayerAndFitThatFillsIt) {
  test::FakeMediaPlayer player;
  VideoHost host;
  host.setSize({640, 360});
  EXPECT_EQ(host.view(), nullptr);

  host.setPlayer(&player);
  QQuickItem* first = host.view();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parentItem(), &host);
  EXPECT_EQ(first->size(), QSizeF(640, 360));

  // A view must still exist after the fit changes, and it must follow the later resize to 800×450.
  host.setFit(VideoHost::Fit::Cover);
  ASSERT_NE(host.view(), nullptr);
  host.setSize({800, 450});
  EXPECT_EQ(host.view()->size(), QSizeF(800, 450));

  host.setPlayer(nullptr);
  EXPECT_EQ(host.view(), nullptr);
}

}  // namespace
}  // namespace kelv
