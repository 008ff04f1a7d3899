/*
 * Tests shared card widgets loaded from their QML files, and the C++ models behind card rows.
 * ContentImage is checked against ContentImagePolicy and its fallback. WideCard is checked for
 * progress clamping and badge side, PosterCard for shape, focus, keyboard activation and Arabic
 * alignment. SectionRow is checked for an empty row and the see-all button, and a dialog for focus
 * while it opens and closes. CardRowsModel is checked for when a new row list resets the model,
 * and CardListModel for resetting only on changed cards and for dropEmptyRows removing only rows
 * with neither cards nor notice.
 */
#include "shared/widgets/cards/card_rows_model.h"
#include "shared/widgets/images/content_image_policy.h"
#include "shell_app.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace kelv {
namespace {

// Each test appends a widget's file path under this resource root.
const QString kWidgets = QStringLiteral("qrc:/qt/qml/Kelv/shared/widgets/");

// An empty address, an ftp address and a relative path are not requested; http and https are, even
// at a port that will not answer.
TEST(ContentImageTest, OnlyWebAddressesAreRequested) {
  (void)test::shellApp();
  struct Case {
    const char* address;
    bool requested;
  } cases[] = {
      {"", false},
      {"ftp://host/a.png", false},
      {"images/a.png", false},
      {"https://127.0.0.1:9/a.png", true},
      {"http://127.0.0.1:9/a.png", true},
  };
  for (const auto& c : cases) {
    // The C++ policy and the QML must agree: the image source is empty exactly when the address is
    // not requested.
    EXPECT_EQ(ContentImagePolicy::loads(QString::fromUtf8(c.address)), c.requested) << c.address;
    test::QmlWindow view(kWidgets + QStringLiteral("images/ContentImage.qml"),
                         {{QStringLiteral("source"), QString::fromUtf8(c.address)}}, {120, 180});
    ASSERT_NE(view.item, nullptr);
    auto* image = view.find<QQuickItem>(QStringLiteral("image"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->property("source").toUrl().isEmpty(), !c.requested) << c.address;
    if (!c.requested) {
      // Only unrequested addresses show the fallback at once; requested ones may still be loading.
      EXPECT_TRUE(view.item->property("showsFallback").toBool()) << c.address;
    }
  }
}

TEST(ContentImageTest, FailedLoadFallsBack) {
  (void)test::shellApp();
  // Port 9 (discard) on loopback refuses the connection at once.
  test::QmlWindow view(kWidgets + QStringLiteral("images/ContentImage.qml"),
                       {{QStringLiteral("source"), QStringLiteral("http://127.0.0.1:9/poster.png")}},
                       {120, 180});
  ASSERT_NE(view.item, nullptr);
  // The refused connection is reported asynchronously, so the fallback is awaited.
  KELV_WAIT_TRUE(view.item->property("showsFallback").toBool());
}

// 1.7 clamps to a full bar and 0.25 fills a quarter of the track; 0 and -0.5 hide the bar. The
// fill width must be within 0.5 of track width × fraction.
TEST(WideCardTest, ProgressIsClampedAndZeroShowsNoBar) {
  (void)test::shellApp();
  struct Case {
    double progress;
    bool bar;
    double fraction;
  } cases[] = {{1.7, true, 1.0}, {0.25, true, 0.25}, {0, false, 0}, {-0.5, false, 0}};
  for (const auto& c : cases) {
    test::QmlWindow view(kWidgets + QStringLiteral("cards/WideCard.qml"),
                         {{QStringLiteral("title"), QStringLiteral("News")},
                          {QStringLiteral("progress"), c.progress},
                          {QStringLiteral("badge"), QStringLiteral("LIVE")}},
                         {240, 180});
    ASSERT_NE(view.item, nullptr);
    auto* track = view.find<QQuickItem>(QStringLiteral("progressTrack"));
    auto* fill = view.find<QQuickItem>(QStringLiteral("progressFill"));
    ASSERT_TRUE(track && fill);
    EXPECT_EQ(track->isVisible(), c.bar) << c.progress;
    if (c.bar) {
      EXPECT_NEAR(fill->width(), track->width() * c.fraction, 0.5) << c.progress;
    }
    // The badge shows whatever the progress.
    EXPECT_TRUE(view.find<QQuickItem>(QStringLiteral("badge"))->isVisible());
  }
}

TEST(PosterCardTest, ArtworkTakesFocusScalesAndActivatesWithTheKeyboard) {
  (void)test::shellApp();
  test::QmlWindow view(
      kWidgets + QStringLiteral("cards/PosterCard.qml"),
      {{QStringLiteral("title"), QStringLiteral("Heat")}, {QStringLiteral("autofocus"), true}}, {140, 260});
  ASSERT_NE(view.item, nullptr);
  auto* art = view.find<QQuickItem>(QStringLiteral("posterArtwork"));
  ASSERT_NE(art, nullptr);
  // The artwork keeps a 2:3 shape, so its height is 1.5 × its width.
  EXPECT_NEAR(art->height(), art->width() * 1.5, 0.5);
  KELV_WAIT_TRUE(art->hasActiveFocus());
  KELV_WAIT_EQ(art->scale(), 1.06);
  // The string form of the signal is used because tapped is declared in QML and has no C++ member
  // pointer.
  QSignalSpy tapped(view.object.get(), SIGNAL(tapped()));
  QTest::keyClick(&view.window, Qt::Key_Return);
  EXPECT_EQ(tapped.count(), 1);
}

TEST(PosterCardTest, ALatinTitleFollowsAnArabicPage) {
  test::useLanguage(*test::shellApp().container, "ar");
  {
    test::QmlWindow view(kWidgets + QStringLiteral("cards/PosterCard.qml"),
                         {{QStringLiteral("title"), QStringLiteral("Heat")}}, {140, 260});
    ASSERT_NE(view.item, nullptr);
    // In Arabic the Latin title "Heat" aligns right with the page rather than by its own letters.
    EXPECT_EQ(view.find<QQuickItem>(QStringLiteral("posterTitle"))
                  ->property("effectiveHorizontalAlignment")
                  .toInt(),
              Qt::AlignRight);
  }
  // The block has already destroyed the window; English is restored because the shell app is
  // shared by all tests.
  test::useLanguage(*test::shellApp().container, "en");
}

TEST(WideCardTest, TheBadgeStandsAtTheStartCorner) {
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    test::useLanguage(*test::shellApp().container, language);
    test::QmlWindow view(kWidgets + QStringLiteral("cards/WideCard.qml"),
                         {{QStringLiteral("title"), QStringLiteral("News")},
                          {QStringLiteral("badge"), QStringLiteral("LIVE")}},
                         {240, 180});
    ASSERT_NE(view.item, nullptr);
    auto* badge = view.find<QQuickItem>(QStringLiteral("badge"));
    const qreal middle = badge->mapToScene(QPointF(badge->width() / 2, 0)).x();
    // The badge's middle lies in the right half only in Arabic, which puts the start corner on the
    // right.
    EXPECT_EQ(middle > view.item->width() / 2, QString::fromLatin1(language) == QLatin1String("ar"));
  }
  test::useLanguage(*test::shellApp().container, "en");
}

TEST(SectionRowTest, EmptyRowTakesNoSpaceAndSeeAllIsOptional) {
  (void)test::shellApp();
  // Builds inline QML where the model is a plain count and every delegate is a 100 × 100
  // rectangle.
  const auto rowWith = [](int count, bool seeAll) {
    const QByteArray qml = "import QtQuick\nimport Kelv\nSectionRow { title: \"Continue watching\"; model: " +
                           QByteArray::number(count) + "; seeAllShown: " + (seeAll ? "true" : "false") +
                           "; delegate: Rectangle { width: 100; height: 100 } }";
    return std::make_unique<test::QmlWindow>(qml, QSize{600, 300});
  };
  auto empty = rowWith(0, true);
  ASSERT_NE(empty->item, nullptr);
  EXPECT_FALSE(empty->item->isVisible());
  // A zero implicit height means an empty row adds nothing to the layout around it.
  EXPECT_EQ(empty->item->implicitHeight(), 0);

  auto titled = rowWith(3, false);
  EXPECT_TRUE(titled->item->isVisible());
  EXPECT_FALSE(titled->find<QQuickItem>(QStringLiteral("seeAllButton"))->isVisible());

  auto withSeeAll = rowWith(3, true);
  auto* button = withSeeAll->find<QQuickItem>(QStringLiteral("seeAllButton"));
  ASSERT_TRUE(button->isVisible());
  QSignalSpy seeAllSpy(withSeeAll->object.get(), SIGNAL(seeAll()));
  // Invoking clicked by name emits the button's signal directly, without any pointer event.
  QMetaObject::invokeMethod(button, "clicked");
  EXPECT_EQ(seeAllSpy.count(), 1);
}

// A dialog takes the keyboard as it shows, not when its opening animation
// ends: keys pressed meanwhile stay, and closing gives the keyboard back.
TEST(AppDialogTest, KeysTypedWhileItOpensStayAndClosingGivesTheKeyboardBack) {
  (void)test::shellApp();
  // The focused Button opens the prompt when Space activates it.
  test::QmlWindow view(
      QByteArray("import QtQuick\nimport QtQuick.Controls\nimport Kelv\n"
                 "Item {\n"
                 "  Button { objectName: \"opener\"; focus: true; onClicked: prompt.open() }\n"
                 "  GroupNamePrompt { id: prompt }\n"
                 "}"),
      QSize{600, 400});
  ASSERT_NE(view.item, nullptr);
  view.window.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view.window));
  auto* opener = view.find<QQuickItem>(QStringLiteral("opener"));
  opener->forceActiveFocus();
  QTest::keyClick(&view.window, Qt::Key_Space);
  auto* prompt = view.find<QObject>(QStringLiteral("groupNamePrompt"));
  auto* field = view.find<QQuickItem>(QStringLiteral("groupNameField"));
  // Right after Space the prompt is visible and the field already has focus, before opening
  // finishes; the keys typed next must land in it.
  ASSERT_TRUE(prompt->property("visible").toBool());
  EXPECT_TRUE(field->hasActiveFocus());
  for (const char c : std::string_view("Sport")) QTest::keyClick(&view.window, c);
  KELV_WAIT_TRUE(prompt->property("opened").toBool());
  EXPECT_TRUE(field->hasActiveFocus());
  EXPECT_EQ(field->property("text").toString(), QStringLiteral("Sport"));

  QTest::keyClick(&view.window, Qt::Key_Escape);
  KELV_WAIT_TRUE(!prompt->property("visible").toBool());
  // Escape closes the prompt, and focus returns to the button that opened it.
  KELV_WAIT_TRUE(opener->hasActiveFocus());
}

// A refresh must not remake the rows it keeps: a remade row loses the focus
// and closes a menu open in it.
TEST(CardRowsModelTest, ARefreshKeepsTheRowsItShares) {
  // A second list gives row b a cards pointer different from the default.
  CardListModel otherCards;
  const auto rows = [](std::initializer_list<const char*> names) {
    std::vector<CardRow> list;
    for (const char* name : names)
      list.push_back({.name = QString::fromUtf8(name), .title = QStringLiteral("t")});
    return list;
  };
  auto retitled = rows({"a", "b", "c"});
  retitled[1].title = QStringLiteral("new");
  auto recarded = rows({"a", "b", "c"});
  recarded[1].cards = &otherCards;
  // Title or cards changes, added or removed rows and an empty list keep the model; swapped order
  // or a repeated name resets it.
  struct Case {
    const char* what;
    std::vector<CardRow> to;
    bool resets;
  } cases[] = {
      {"a title changes", retitled, false},
      {"a row's cards change", recarded, false},
      {"a row is added and another goes", rows({"x", "b", "c", "y"}), false},
      {"all go", rows({}), false},
      {"rows swap places", rows({"c", "b", "a"}), true},
      {"two rows share a name", rows({"a", "a"}), true},
  };
  for (const Case& c : cases) {
    CardRowsModel model;
    model.setRows(rows({"a", "b", "c"}));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Without a reset this persistent index must follow row b wherever it ends up.
    const QPersistentModelIndex b = model.index(1, 0);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setRows(c.to);
    EXPECT_EQ(model.rows(), c.to) << c.what;
    EXPECT_EQ(resets.count() == 1, c.resets) << c.what;
    // With no rows left, b is gone, so the empty case is skipped.
    if (!c.resets && !c.to.empty()) {
      EXPECT_EQ(b.data(CardRowsModel::NameRole).toString(), QStringLiteral("b")) << c.what;
      // At most one dataChanged, for the one row that changed; rows only added or removed send
      // none.
      EXPECT_LE(changes.count(), 1) << c.what << ": only a changed row";
    }
  }
  // Before the viewer can be in it, the first content starts the list afresh.
  CardRowsModel model;
  model.setRows(
      {{.name = QStringLiteral("favoritesInlineAd"), .adPlacement = QStringLiteral("favoritesInline")}});
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  model.setRows(rows({"channels", "favoritesInlineAd"}));
  EXPECT_EQ(resets.count(), 1);
}

// Every refresh reads Home again: a row whose cards are the same keeps them
// (and the card with the keyboard); a changed card resets it. A part that
// could not be read keeps its row, which has no cards.
TEST(CardListModelTest, CardsReadAgainUnchangedStayAndANoticeKeepsItsRow) {
  CardListModel cards;
  const std::vector<Card> two = {{.key = QStringLiteral("a")}, {.key = QStringLiteral("b")}};
  cards.setCards(two);
  QSignalSpy resets(&cards, &QAbstractItemModel::modelReset);
  // Setting equal cards again sends no reset; the changed progress on b sends exactly one.
  cards.setCards(two);
  EXPECT_EQ(resets.count(), 0);
  cards.setCards({{.key = QStringLiteral("a")}, {.key = QStringLiteral("b"), .progress = 0.5}});
  EXPECT_EQ(resets.count(), 1);

  CardListModel none;
  // The row with an empty list and no notice is dropped; the one with a notice stays though it has
  // no cards.
  std::vector<CardRow> rows = {{.name = QStringLiteral("empty"), .cards = &none},
                               {.name = QStringLiteral("unreadable"), .notice = QStringLiteral("n")}};
  dropEmptyRows(rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, QStringLiteral("unreadable"));
}

}  // namespace
}  // namespace kelv
