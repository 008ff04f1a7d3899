/*
 * Drives the settings page's "Pair with phone" entry from end to end, with a raw HTTP client
 * standing in for the phone. The fixture finds the pairing page by object name and reads its view
 * model. It takes the server's port and token out of the QR text and posts JSON to that address.
 * Each test opens the page by mouse, by keyboard or with no network, waits for the view model's
 * Ready view, then posts. It then checks which view the page reaches and which profile the shared
 * container makes active. Lookups return null once the page is gone, so tests can wait for it to
 * close.
 */
#include "settings_screen.h"

#include "features/pairing/presentation/pairing_host_view_model.h"
#include "l10n/l10n.h"
#include "support/mouse_click.h"
#include "support/quick_find.h"
#include "support/raw_http_client.h"
#include "support/wait.h"

#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <utility>

namespace kelv {
namespace {

using test::SettingsScreenTest;
using test::waitFor;

// "Pair with phone" from the settings list, with a phone played by a raw
// client posting to the page's loopback server.
class PairingScreenTest : public SettingsScreenTest {
 protected:
  // Searches the whole window's content item through test::findItem, not the loaded root's QObject
  // children as the base fixture's find() does; it returns null when no item has that name.
  QQuickItem* item(const char* name) const {
    return test::findItem(window.contentItem(), QString::fromLatin1(name));
  }
  QQuickItem* page() const { return item("pairingHostScreen"); }
  // Null while no pairing page exists, so waits can poll this before the page is created or after
  // it has closed.
  PairingHostViewModel* pairing() const {
    return page() ? page()->property("viewModel").value<PairingHostViewModel*>() : nullptr;
  }

  // Brings a row of the scrolling list into view, as the wheel would.
  void scrollTo(QQuickItem* row) {
    // A failed ASSERT here only returns from this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    ASSERT_NE(row, nullptr);
    // Climbs the parents to the nearest item whose class inherits QQuickFlickable; a row outside
    // any flickable fails the next assertion.
    QQuickItem* flick = row->parentItem();
    while (flick && !flick->inherits("QQuickFlickable")) flick = flick->parentItem();
    ASSERT_NE(flick, nullptr);
    // The row's top-left corner expressed in the flickable's content coordinates, which is the
    // scale contentY uses.
    const QPointF at = row->mapToItem(flick->property("contentItem").value<QQuickItem*>(), QPointF(0, 0));
    // Leaves 100 pixels above the row and clamps at 0: a row at y=700 gives contentY 600, and a
    // row at y=40 gives 0 rather than -60.
    flick->setProperty("contentY", std::max(0.0, at.y() - 100));
  }
  void click(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    test::clickCentre(window, *target);
  }

  // The page's server port and token, read from the QR text.
  std::pair<quint16, QByteArray> address() const {
    const QString qr = item("qrCode")->property("text").toString();
    // The whole text must be the pairing scheme on the loopback host, a decimal port, and a
    // 12-character token of letters, digits, '_' or '-'. Group 1 is the port and group 2 is the
    // token.
    const auto match =
        QRegularExpression(QStringLiteral("^quorvanta-pair://127\\.0\\.0\\.1:(\\d+)/([A-Za-z0-9_-]{12})$"))
            .match(qr);
    // EXPECT rather than ASSERT, so the function still returns; on a mismatch both captures are
    // empty, which gives port 0 and an empty token.
    EXPECT_TRUE(match.hasMatch()) << qr.toStdString();
    return {static_cast<quint16>(match.captured(1).toUInt()), match.captured(2).toLatin1()};
  }
  // Returns the HTTP status the page's server answered to a POST of body on "/<token>".
  int phonePosts(const QByteArray& body) {
    const auto [port, token] = address();
    test::RawHttpClient phone(port);
    EXPECT_TRUE(phone.connected());
    phone.send(test::RawHttpClient::post("/" + token, body));
    // Waits for the server to close the connection, so the whole response has arrived before its
    // status is read.
    EXPECT_TRUE(waitFor([&phone] { return phone.closed(); }));
    return phone.status();
  }
  // Scrolls first because the click lands at the row's centre, which has to be on screen. It then
  // waits for Ready, the view in which the QR text holds an address.
  void openByMouse() {
    ASSERT_NO_FATAL_FAILURE(scrollTo(find("pairWithPhoneRow")));
    ASSERT_NO_FATAL_FAILURE(click(find("pairWithPhoneRow")));
    ASSERT_TRUE(
        waitFor([this] { return pairing() && pairing()->view() == PairingHostViewModel::View::Ready; }));
  }
  // The container's current active profile, or empty when none is selected.
  static std::optional<Profile> active() { return container().read(activeProfileProvider); }
  static ProfileList storedProfiles() {
    // Runs the profiles notifier's query to completion and returns what is stored now.
    return test::runTask(container().notifier(profilesProvider).profiles());
  }
};

TEST_F(PairingScreenTest, MouseOpensQrCodeAndAPostCreatesAndSelectsTheProfile) {
  ASSERT_NO_FATAL_FAILURE(load());
  // Before pairing, the sync tile reports that sync is not configured.
  EXPECT_EQ(find("syncTile")->property("subtitle").toString(), L10n::current().syncNotConfigured());
  ASSERT_NO_FATAL_FAILURE(openByMouse());
  EXPECT_EQ(item("codeHint")->property("text").toString(), L10n::current().pairingCodeHint(5));

  // What a camera sees: the screenshot decodes to the advertised text.
  const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
  // A missing zbarimg fails the test instead of skipping the camera check.
  ASSERT_FALSE(zbar.isEmpty()) << "zbar-tools is missing: run scripts/setup";
  QTemporaryDir shots;
  const QString shot = shots.filePath(QStringLiteral("pairing.png"));
  // The grab is saved into a temporary directory that is removed when shots goes out of scope.
  ASSERT_TRUE(window.grabWindow().save(shot));
  QProcess reader;
  // --raw prints only the decoded data and -q suppresses the reader's other output, so stdout can
  // be compared with the QR text.
  reader.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), shot});
  ASSERT_TRUE(reader.waitForFinished(20000));
  // trimmed() drops the newline the reader prints after the data.
  EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(),
            item("qrCode")->property("text").toString());

  // The name is sent padded and the avatar index as 5.7; the checks below expect "Living Room" and
  // 5.
  EXPECT_EQ(phonePosts(R"({"profileName":"  Living Room ","avatarIndex":5.7})"), 200);
  ASSERT_TRUE(waitFor([this] { return pairing()->view() == PairingHostViewModel::View::Paired; }));
  EXPECT_EQ(item("pairedTitle")->property("text").toString(), QStringLiteral("Paired!"));
  ASSERT_TRUE(active());
  EXPECT_EQ(active()->name, "Living Room");
  EXPECT_EQ(active()->avatarIndex, 5);
  // A profile created by pairing carries no PIN.
  EXPECT_FALSE(active()->hasPin());
  // The new profile is also remembered in the settings as the last one used.
  EXPECT_EQ(settings().lastProfileId, active()->id);
}

TEST_F(PairingScreenTest, KeyboardOpensItAndANameMatchingInAnyCaseSelectsTheExistingProfile) {
  // A stored profile whose name differs from the posted one only in case and padding.
  const Profile ana = test::runTask(container().notifier(profilesProvider).createProfile("Ana", 2));
  ASSERT_NO_FATAL_FAILURE(load());
  ASSERT_NO_FATAL_FAILURE(focus(find("pairWithPhoneRow")));
  // Return on the focused row opens the page, just as the click does in the other tests.
  key(Qt::Key_Return);
  ASSERT_TRUE(
      waitFor([this] { return pairing() && pairing()->view() == PairingHostViewModel::View::Ready; }));
  // The port is kept so the test can try it again once the page has closed.
  const quint16 port = address().first;

  EXPECT_EQ(phonePosts(R"({"profileName":" ANA ","avatarIndex":6})"), 200);
  // The view is not awaited here; the active profile is polled instead.
  ASSERT_TRUE(waitFor([] { return active().has_value(); }));
  EXPECT_EQ(active()->id, ana.id);
  // Matching the existing name selects Ana rather than adding a second profile.
  EXPECT_EQ(storedProfiles().size(), 1u) << "no second profile";

  // Leaving the page closes its server.
  key(Qt::Key_Escape);
  ASSERT_TRUE(waitFor([this] { return page() == nullptr; }));
  // Focus comes back to the row that opened the page.
  EXPECT_TRUE(find("pairWithPhoneRow")->hasActiveFocus());
  QTcpSocket late;
  late.connectToHost(QHostAddress::LocalHost, port);
  // A connection to the old port must not succeed within 2 seconds.
  EXPECT_FALSE(late.waitForConnected(2000));
}

TEST_F(PairingScreenTest, ProfileWithPinIsAppliedOnlyAfterItsPin) {
  // Dad is protected by the PIN 4321, so pairing to him needs that PIN before he becomes active.
  test::runTask(container().notifier(profilesProvider).createProfile("Dad", 1, {.pin = std::string("4321")}));
  ASSERT_NO_FATAL_FAILURE(load());

  // Cancelled: the page says so, nothing becomes active.
  ASSERT_NO_FATAL_FAILURE(openByMouse());
  // The phone gets 200 even though the profile is not applied yet; the PIN is asked on the TV
  // afterwards. The lower-case "dad" still matches.
  EXPECT_EQ(phonePosts(R"({"profileName":"dad"})"), 200);
  ASSERT_TRUE(waitFor([this] { return popupVisible("pinDialog"); }));
  // Escape cancels the PIN dialog, which leaves the page showing NotApplied.
  key(Qt::Key_Escape);
  ASSERT_TRUE(waitFor([this] { return pairing()->view() == PairingHostViewModel::View::NotApplied; }));
  EXPECT_EQ(item("pairedTitle")->property("text").toString(), L10n::current().pairingNotApplied());
  EXPECT_FALSE(active());
  // A second Escape leaves the pairing page itself.
  key(Qt::Key_Escape);
  ASSERT_TRUE(waitFor([this] { return page() == nullptr; }));

  // Entered: the profile becomes active.
  ASSERT_NO_FATAL_FAILURE(openByMouse());
  EXPECT_EQ(phonePosts(R"({"profileName":"Dad"})"), 200);
  ASSERT_TRUE(waitFor([this] { return popupVisible("pinDialog"); }));
  // The stored PIN, typed key by key and confirmed with Return.
  type(QStringLiteral("4321"));
  key(Qt::Key_Return);
  ASSERT_TRUE(waitFor([this] { return pairing()->view() == PairingHostViewModel::View::Paired; }));
  ASSERT_TRUE(active());
  EXPECT_EQ(active()->name, "Dad");
}

TEST_F(PairingScreenTest, WithoutANetworkTryAgainStartsOnceOneIsThere) {
  // With lanUp false the environment lists no addresses, which the page shows as no network.
  app().lanUp = false;
  ASSERT_NO_FATAL_FAILURE(load());
  ASSERT_NO_FATAL_FAILURE(scrollTo(find("pairWithPhoneRow")));
  // Not openByMouse(), which would wait for Ready; this page must stop at NoNetwork.
  ASSERT_NO_FATAL_FAILURE(click(find("pairWithPhoneRow")));
  ASSERT_TRUE(
      waitFor([this] { return pairing() && pairing()->view() == PairingHostViewModel::View::NoNetwork; }));
  EXPECT_EQ(item("noNetworkTitle")->property("text").toString(), QStringLiteral("No local network"));
  // The network comes back only through the flag, and the page does not start until Try Again is
  // pressed.
  app().lanUp = true;
  ASSERT_NO_FATAL_FAILURE(click(item("tryAgainButton")));
  ASSERT_TRUE(waitFor([this] { return pairing()->view() == PairingHostViewModel::View::Ready; }));
  // A non-empty token shows that the QR text matched the pairing pattern once more.
  EXPECT_FALSE(address().second.isEmpty());
}

}  // namespace
}  // namespace kelv
