/*
 * Tests the house ad card and the native ad slot as drawn in QML, all against the shared shell
 * app. The card tests load HouseAdView with a creative and read its sizes. They use either a dead
 * loopback address or a banner from a loopback HTTP server, with an image cache installed. The
 * slot test writes a feed into the settings store, starts the ad manager, moves the ad clock on
 * and disposes ads so the slot shows c1, then opens the privacy sheet. The placement test seeds
 * favourites, stores and starts house ads, and checks each page's ad row for position, keyboard
 * passage and clicks past it.
 */
#include "app/providers_stores.h"
#include "domain/repositories/repository_providers.h"
#include "features/ads/application/ad_manager.h"
#include "features/home/application/home_content_provider.h"
#include "shared/widgets/images/content_image_policy.h"
#include "shell_app.h"
#include "support/catalogue_seed.h"
#include "support/coro_test.h"
#include "support/house_ads.h"
#include "support/loopback_http_server.h"
#include "support/wait.h"

#include <QBuffer>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kelv {
namespace {

using Json = nlohmann::ordered_json;

// Every test here calls this before building any QML window; where only the call matters the
// result is discarded.
test::ShellApp& app() { return test::shellApp(); }

// Each case gives the card height, whether an image address is set, the body and call-to-action
// text, and the expected picture width and body line limit. For example, 64 with an image expects
// a 48 wide picture and two lines, 65 expects 96 and four, and without an image the icon is 28 at
// 64 and 40 at 112.
TEST(HouseAdViewTest, SixtyFourIsCompactSixtyFiveIsTall) {
  app();
  struct Case {
    int height;
    bool image;
    const char* body;
    const char* cta;
    int picture;
    int lines;
  };
  for (const Case& c : {Case{64, true, "Watch", "Go", 48, 2}, Case{65, true, "Watch", "", 96, 4},
                        Case{64, false, "", "Go", 28, 2}, Case{112, false, "Watch", "", 40, 4}}) {
    // The first arg fills %1 with the height; the three-string arg then fills the lowest remaining
    // markers, %2 body, %3 cta and %4 the image address or an empty string.
    const QByteArray qml = QStringLiteral(R"(import QtQuick
import Kelv
Item {
  HouseAdView {
    width: 700
    cardHeight: %1
    creative: ({id: "c1", title: "Title", body: "%2", cta: "%3", imageUrl: "%4", clickUrl: "https://example.org"})
  }
})")
                               .arg(c.height)
                               .arg(QLatin1String(c.body), QLatin1String(c.cta),
                                    c.image ? QStringLiteral("http://127.0.0.1:9/a.png") : QString())
                               .toUtf8();
    test::QmlWindow view(qml, {700, 200});
    auto* card = view.find<QQuickItem>("house-ad-tap-c1");
    ASSERT_NE(card, nullptr);
    // Lets bindings and layout settle so the sizes read below are final.
    test::drainEvents();
    // Labels each failure by height and picture kind, such as "64 image" or "112 icon".
    const std::string name = std::to_string(c.height) + (c.image ? " image" : " icon");
    EXPECT_EQ(card->height(), c.height) << name;
    EXPECT_EQ(view.find<QQuickItem>("house-ad-picture")->width(), c.picture) << name;
    auto* body = view.find<QQuickItem>("house-ad-body");
    // The body and the call to action are each hidden exactly when their text is empty.
    EXPECT_EQ(body->isVisible(), std::string(c.body) != "") << name;
    EXPECT_EQ(body->property("maximumLineCount").toInt(), c.lines) << name;
    EXPECT_EQ(view.find<QQuickItem>("house-ad-cta")->isVisible(), std::string(c.cta) != "") << name;
    if (c.image) {
      // Through the poster loader; nothing stands in while it loads or fails.
      auto* picture = view.find<QQuickItem>("house-ad-image");
      EXPECT_TRUE(test::QmlWindow::findIn(picture, "image")
                      ->property("source")
                      .toUrl()
                      .toString()
                      .startsWith(QStringLiteral("image://poster/")))
          << name;
      EXPECT_FALSE(qobject_cast<QQuickItem*>(test::QmlWindow::findIn(picture, "fallbackIcon"))->isVisible());
    }
  }
}

// A banner of 600 × 100 keeps its shape: as tall as the square it stands in
// for, no wider than a third of the card, nothing cut away.
TEST(HouseAdViewTest, AWidePictureKeepsItsShape) {
  app();
  // The 600 × 100 image is encoded as PNG in memory, so the card loads a real picture with a 6:1
  // ratio.
  QImage banner(600, 100, QImage::Format_RGB32);
  banner.fill(Qt::darkCyan);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(banner.save(&buffer, "PNG"));
  test::LoopbackHttpServer server;
  server.route("/banner.png", test::LoopbackResponse::ok(png, "image/png"));
  // One temporary cache directory serves both widths and is removed when the test ends.
  QTemporaryDir cache;

  // The bound checked below is max(96, width / 3) + 0.5, which is 400.5 at 1200 and about 167.2 at
  // 500, so only the smaller window forces the banner well below the 96 square.
  for (const int width : {1200, 500}) {
    test::QmlWindow view(QByteArray(R"(import QtQuick
import Kelv
Item {
  HouseAdView { objectName: "card"; width: parent.width; cardHeight: 112 }
})"),
                         {width, 200});
    installImageCache(view.engine, cache.path());
    auto* card = view.find<QQuickItem>("card");
    ASSERT_NE(card, nullptr);
    // The creative is set only after installImageCache, so the image is first requested with the
    // cache in place.
    card->setProperty("creative",
                      QVariantMap{{"id", "c1"},
                                  {"title", "Title"},
                                  {"body", "Body"},
                                  {"imageUrl", server.url(QStringLiteral("/banner.png")).toString()},
                                  {"clickUrl", "https://example.org"}});
    auto* picture = view.find<QQuickItem>("house-ad-picture");
    // Waits until the picture has loaded and taken the banner's 6:1 ratio within 0.1; the height
    // test first keeps the division off zero.
    KELV_WAIT_TRUE(picture->height() > 0 && std::abs(picture->width() / picture->height() - 6.0) < 0.1);
    EXPECT_LE(picture->width(), std::max(96.0, width / 3.0) + 0.5) << width;
    EXPECT_LE(picture->height(), 96) << width;
    auto* image = qobject_cast<QQuickItem*>(test::QmlWindow::findIn(picture, "image"));
    // Waits until the image is fully opaque, so the grab shows the picture and not a partly drawn
    // one.
    KELV_WAIT_EQ(image->opacity(), 1.0);
    view.grab(QStringLiteral("house-ad-wide-%1").arg(width));
  }
}

TEST(NativeAdWidgetTest, TakesNoRoomUntilAnAdAndItsLabelOpensThePrivacySheet) {
  auto& shell = app();
  // Stores one creative, c1, placed at "*", as JSON text under house_ads_feed; later steps expect
  // it to reach the homeInline slot.
  test::runTask(shell.container->read(settingsStoreProvider)
                    ->writeRaw("house_ads_feed",
                               Json{{"creatives", Json::array({{{"id", "c1"},
                                                                {"clickUrl", "https://example.org"},
                                                                {"title", "Kelv premium"},
                                                                {"body", "Every channel, no wait."},
                                                                {"placements", Json::array({"*"})}}})}}
                                   .dump()));
  // The slot sits between two 40 high rectangles in a Column, so any height it takes moves "below"
  // down.
  test::QmlWindow view(QByteArray(R"(import QtQuick
import Kelv
Column {
  Rectangle { objectName: "above"; width: 900; height: 40 }
  NativeAdWidget { objectName: "slot"; width: 900; placement: "homeInline" }
  Rectangle { objectName: "below"; width: 900; height: 40 }
})"),
                       {900, 600});
  auto* slot = view.find<QQuickItem>("slot");
  auto* below = view.find<QQuickItem>("below");
  ASSERT_NE(slot, nullptr);
  test::drainEvents();
  // Before the ad manager starts, the slot has no ad and takes no height.
  EXPECT_EQ(slot->height(), 0);
  EXPECT_EQ(below->y(), 40) << "nothing moves while the slot has no ad";

  // The start's back-off runs out on the test clock; the slot asks once more.
  test::runTask(shell.container->notifier(adManagerProvider).start());
  shell.adNow += std::chrono::minutes(20);
  shell.container->notifier(adManagerProvider).disposeAllAds();
  KELV_WAIT_TRUE(view.find<QQuickItem>("house-ad-tap-c1") != nullptr &&
                 view.find<QQuickItem>("house-ad-tap-c1")->isVisible());
  // The slot grows past 112, the card height, once it holds the ad.
  KELV_WAIT_TRUE(slot->height() > 112);
  // The Column places "below" at 40 plus the slot's height, so the ad pushes the content after it
  // rather than covering it.
  KELV_WAIT_EQ(below->y(), 40 + slot->height());
  EXPECT_NE(view.find<QQuickItem>("native-ad-homeInline"), nullptr);

  ASSERT_TRUE(view.click("sponsored-label"));
  auto* sheet = view.find<QObject>("ad-privacy-sheet");
  ASSERT_NE(sheet, nullptr);
  // Opening is awaited, since the sheet reports opened only after it has shown.
  KELV_WAIT_TRUE(sheet->property("opened").toBool());
  auto* choices = view.find<QQuickItem>("privacy-choices");
  KELV_WAIT_TRUE(choices != nullptr && choices->isVisible());
  ASSERT_TRUE(view.click(choices));
  auto* answer = view.find<QQuickItem>("ad-privacy-message");
  ASSERT_NE(answer, nullptr);
  KELV_WAIT_TRUE(answer->isVisible());
  // Both rectangles are mapped to scene coordinates, so items in different parents can be
  // compared.
  EXPECT_FALSE(answer->mapRectToScene(answer->boundingRect())
                   .intersects(choices->mapRectToScene(choices->boundingRect())))
      << "the answer does not cover its button";
  EXPECT_TRUE(sheet->property("opened").toBool()) << "the sheet stays open";
  // Without consent every ad goes: the slot gives its room back.
  KELV_WAIT_EQ(slot->height(), 0.0);
}

// The home page's slot follows its third row, the favourites page's its
// first; the arrows pass through the ad, and what follows it opens itself.
TEST(InlineAdPlacementTest, HomeAndFavouritesShowTheHouseAdAfterTheirConfiguredRow) {
  auto& shell = app();
  shell.signIn("news");
  // Seeds a movie plus two favourites, n1 and the movie; the end of the test removes both so later
  // tests on the shared app see neither.
  shell.data.seed([](SQLite::Database& db) {
    test::seedMovie(db, {.id = "fav-m", .title = "Kept film"});
    test::seedFavorite(db, {.contentId = "n1"});
    test::seedFavorite(db, {.contentId = "fav-m", .type = "movie"});
  });
  // Invalidating home content makes the home page read the new favourites.
  shell.container->invalidate(homeContentProvider);
  test::storeHouseFeed(*shell.container);
  test::startHouseAds(*shell.container, shell.adNow);

  struct Case {
    const char* page;
    const char* ad;
    const char* before;
    const char* after;
    const char* card;  // in the row after the ad
    const char* opens;
  };
  // Each case names the page QML, its ad row, the rows before and after it, a card in the row
  // after, and the route that card opens.
  const Case cases[] = {
      {"home/presentation/HomeScreen", "homeInlineAd", "homeRow-favoriteChannels", "homeRow-liveNow",
       "channel-n2", "/player"},
      {"favorites/presentation/FavoritesScreen", "favoritesInlineAd", "favoriteRow-channels",
       "favoriteRow-movies", "movie-fav-m", "/movies/detail/fav-m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    // Starting each page from /home means the location checked at the end comes only from the card
    // click.
    shell.router().go(QStringLiteral("/home"));
    test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/%1.qml").arg(QLatin1String(c.page)), {},
                         {1280, 800});
    QQuickItem* ad = nullptr;
    // The ad row is ready when it exists and is taller than the 112 high card.
    KELV_WAIT_TRUE((ad = page.find<QQuickItem>(QLatin1String(c.ad))) != nullptr && ad->height() > 112);
    auto* before = page.find<QQuickItem>(QLatin1String(c.before));
    auto* after = page.find<QQuickItem>(QLatin1String(c.after));
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    // Maps an item's top to scene coordinates so rows in different parents compare.
    const auto y = [](QQuickItem* item) { return item->mapToScene(QPointF(0, 0)).y(); };
    KELV_WAIT_TRUE(y(before) + before->height() <= y(ad) && y(ad) + ad->height() <= y(after));

    page.window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page.window));
    const auto focusIn = [&](QQuickItem* item) { return item->isAncestorOf(page.window.activeFocusItem()); };
    // Up to four Down presses move focus from the page's first item into the ad, stopping as soon
    // as it is inside.
    for (int i = 0; i < 4 && !focusIn(ad); ++i) QTest::keyClick(&page.window, Qt::Key_Down);
    ASSERT_TRUE(focusIn(ad));
    // The focused item is the tap target of a creative from the stored feed, whose id begins with
    // "house-".
    EXPECT_TRUE(
        page.window.activeFocusItem()->objectName().startsWith(QStringLiteral("house-ad-tap-house-")));
    // One more Down must leave the ad for the row configured after it.
    QTest::keyClick(&page.window, Qt::Key_Down);
    KELV_WAIT_TRUE(focusIn(after));

    ASSERT_TRUE(page.click(qobject_cast<QQuickItem*>(test::QmlWindow::findIn(after, QLatin1String(c.card)))));
    EXPECT_EQ(shell.router().location(), QLatin1String(c.opens));
  }
  test::runTask(
      shell.container->read(libraryRepositoryProvider)->removeFavorite("me", {ContentType::channel, "n1"}));
  test::runTask(
      shell.container->read(libraryRepositoryProvider)->removeFavorite("me", {ContentType::movie, "fav-m"}));
}

}  // namespace
}  // namespace kelv
