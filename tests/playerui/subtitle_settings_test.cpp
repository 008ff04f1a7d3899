// The subtitle appearance sheet edits a copy of the active profile's style and
// stores it with that profile only on Save.
#include "app/app_context.h"
#include "app/providers.h"
#include "app/qml_module.h"
#include "core/errors/app_failure.h"
#include "data/repositories/profile_repository_impl.h"
#include "features/profiles/application/active_profile.h"
#include "features/profiles/application/profiles_controller.h"
#include "features/settings/presentation/subtitle_settings_model.h"
#include "support/catalogue_seed.h"
#include "support/coro_test.h"
#include "support/quick_find.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace kelv {
namespace {

using test::findItem;

// The same ARGB value that the save tests expect to find in the stored style. In the sheet's
// colour list it is the entry at index 1, which LooksAreRestoredPerProfile checks after reopening
// and the keyboard test reaches as "color-1".
const QColor kYellow = QColor::fromRgba(0xFFF5E642);

// Stores profiles like the real repository until told to fail.
class FlakyProfileRepository final : public ProfileRepository {
 public:
  // Every call goes to a real ProfileRepositoryImpl on the shared database, so reads always see
  // what earlier successful saves wrote.
  explicit FlakyProfileRepository(std::shared_ptr<AppDatabase> db) : real_(std::move(db)) {}
  // While true, saveProfile throws StorageFailure before calling the real repository, so nothing
  // reaches the database.
  bool failSaves = false;

  QCoro::Task<std::vector<Profile>> getProfiles() override { return real_.getProfiles(); }
  QCoro::Task<std::optional<Profile>> getProfile(std::string id) override {
    return real_.getProfile(std::move(id));
  }
  QCoro::Task<void> saveProfile(Profile profile) override {
    if (failSaves) throw StorageFailure(QStringLiteral("disk full"));
    return real_.saveProfile(std::move(profile));
  }
  QCoro::Task<void> deleteProfile(std::string id) override { return real_.deleteProfile(std::move(id)); }

 private:
  ProfileRepositoryImpl real_;
};

// Seeds profiles "ann" and "bob", then builds a container whose database and repository providers
// are overridden. Every sheet opened here therefore reads and writes through the flaky repository.
class SubtitleSettingsTest : public ::testing::Test {
 protected:
  SubtitleSettingsTest() {
    db_.seed([](SQLite::Database& db) {
      test::seedProfile(db, "ann", 1);
      test::seedProfile(db, "bob", 2);
    });
    // Shares db_.db with the container's database override, so both paths see the same tables.
    repository_ = std::make_shared<FlakyProfileRepository>(db_.db);
    container_ = std::make_unique<state::Container>(std::vector<state::Override>{
        appDatabaseProvider.overrideWithValue(db_.db),
        profileRepositoryProvider.overrideWithValue(repository_),
    });
  }

  // Dereferences the optional without a check, so the id must be one of the seeded profiles.
  Profile stored(const std::string& id) { return *test::runTask(repository_->getProfile(id)); }
  // Tests call this before openSheet, and open a new sheet after switching profiles, because the
  // sheet takes its style from the active profile at that point.
  void activate(const std::string& id) {
    container_->set(activeProfileProvider, std::optional<Profile>(stored(id)));
  }
  std::unique_ptr<SubtitleSettingsModel> openSheet() {
    return std::make_unique<SubtitleSettingsModel>(*container_);
  }
  // After the save task completes, pending events are drained so that queued effects of the save
  // are settled before the checks run.
  void saveAndWait(SubtitleSettingsModel& sheet) {
    test::runTask(sheet.saveStyle());
    test::drainEvents();
  }

  test::TempDatabase db_;
  std::shared_ptr<FlakyProfileRepository> repository_;
  std::unique_ptr<state::Container> container_;
};

// The model tester is fatal, so any inconsistency in the colours model stops the test. The
// defaults read back as a 100% size label, a 40% opacity label, padding 24, white text with the
// first colour checked, outline edges, shadow blur 2 and preview bottom 16.
TEST_F(SubtitleSettingsTest, OpensOnTheProfilesStyleWithItsDefaults) {
  activate("ann");
  auto sheet = openSheet();
  QAbstractItemModelTester colors(sheet->colors(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(sheet->sizeLabel(), QStringLiteral("100%"));
  EXPECT_EQ(sheet->opacityLabel(), QStringLiteral("40%"));
  EXPECT_EQ(sheet->bottomPadding(), 24);
  EXPECT_EQ(sheet->textColor(), QColor(Qt::white));
  EXPECT_TRUE(sheet->colors()->entries()[0].checked);
  EXPECT_EQ(sheet->edgeStyle(), static_cast<int>(SubtitleEdgeStyle::outline));
  EXPECT_EQ(sheet->shadowBlur(), 2);
  EXPECT_EQ(sheet->previewBottom(), 16);
}

// Worked snaps: 1.0 + 0.1 is not exactly 1.1 as a double, yet it reads back as 1.1. A scale of 9
// clamps to 2.0. An opacity of 0.66 shows as 70%. A padding of 47 becomes 50, and NaN leaves the
// padding at 50.
TEST_F(SubtitleSettingsTest, SlidersSnapToTheirSteps) {
  activate("ann");
  auto sheet = openSheet();
  sheet->setFontScale(1.0 + 0.1);
  EXPECT_EQ(sheet->fontScale(), 1.1);
  EXPECT_EQ(sheet->sizeLabel(), QStringLiteral("110%"));
  sheet->setFontScale(9);
  EXPECT_EQ(sheet->fontScale(), 2.0);
  sheet->setBackgroundOpacity(0.66);
  EXPECT_EQ(sheet->opacityLabel(), QStringLiteral("70%"));
  sheet->setBottomPadding(47);
  EXPECT_EQ(sheet->bottomPadding(), 50);
  sheet->setBottomPadding(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(sheet->bottomPadding(), 50);
}

// The scoped sheet is destroyed without saving, so neither the database nor the active profile in
// the container may change.
TEST_F(SubtitleSettingsTest, DismissingKeepsTheStoredStyleAndSavingStoresIt) {
  activate("ann");
  {
    auto sheet = openSheet();
    sheet->setTextColor(kYellow);
    sheet->setEdgeStyle(static_cast<int>(SubtitleEdgeStyle::dropShadow));
  }
  EXPECT_EQ(stored("ann").subtitleStyle.textColor, 0xFFFFFFFF);
  EXPECT_EQ(container_->read(activeProfileProvider)->subtitleStyle.edgeStyle, SubtitleEdgeStyle::outline);

  auto sheet = openSheet();
  QSignalSpy closed(sheet.get(), &SubtitleSettingsModel::closeRequested);
  sheet->setTextColor(kYellow);
  sheet->setEdgeStyle(static_cast<int>(SubtitleEdgeStyle::dropShadow));
  // Choosing the drop shadow edge gives a shadow offset of (2, 2).
  EXPECT_EQ(sheet->shadowOffset(), QPointF(2, 2));
  saveAndWait(*sheet);
  EXPECT_EQ(closed.count(), 1);
  EXPECT_EQ(stored("ann").subtitleStyle.textColor, 0xFFF5E642);
  EXPECT_EQ(stored("ann").subtitleStyle.edgeStyle, SubtitleEdgeStyle::dropShadow);
  EXPECT_EQ(container_->read(activeProfileProvider)->subtitleStyle.textColor, 0xFFF5E642);
}

// Ann's yellow text at scale 1.5 must not leak into Bob's sheet, and it must return when Ann is
// active again.
TEST_F(SubtitleSettingsTest, LooksAreRestoredPerProfile) {
  activate("ann");
  auto sheet = openSheet();
  sheet->setTextColor(kYellow);
  sheet->setFontScale(1.5);
  saveAndWait(*sheet);

  activate("bob");
  sheet = openSheet();
  EXPECT_EQ(sheet->textColor(), QColor(Qt::white));
  EXPECT_EQ(sheet->fontScale(), 1.0);

  activate("ann");
  sheet = openSheet();
  EXPECT_EQ(sheet->textColor(), kYellow);
  EXPECT_EQ(sheet->fontScale(), 1.5);
  EXPECT_TRUE(sheet->colors()->entries()[1].checked);
}

// With no active profile, the sheet still opens on defaults (padding 24). Saving emits no close
// and does not create an active profile.
TEST_F(SubtitleSettingsTest, WithoutAProfileSaveDoesNothing) {
  auto sheet = openSheet();
  QSignalSpy closed(sheet.get(), &SubtitleSettingsModel::closeRequested);
  EXPECT_EQ(sheet->style().bottomPadding, 24);
  sheet->setTextColor(kYellow);
  saveAndWait(*sheet);
  EXPECT_EQ(closed.count(), 0);
  EXPECT_FALSE(container_->read(activeProfileProvider).has_value());
}

// Calls save() rather than awaiting saveStyle, so draining events is what lets the failed save
// finish. The sheet must then report that it is no longer saving and stay open, and both the
// container and the database keep white.
TEST_F(SubtitleSettingsTest, AFailedSaveKeepsTheSheetOpenAndChangesNothing) {
  activate("ann");
  repository_->failSaves = true;
  auto sheet = openSheet();
  QSignalSpy closed(sheet.get(), &SubtitleSettingsModel::closeRequested);
  sheet->setTextColor(kYellow);
  sheet->save();
  test::drainEvents();
  EXPECT_EQ(closed.count(), 0);
  EXPECT_FALSE(sheet->saving());
  EXPECT_EQ(container_->read(activeProfileProvider)->subtitleStyle.textColor, 0xFFFFFFFF);
  EXPECT_EQ(stored("ann").subtitleStyle.textColor, 0xFFFFFFFF);
}

// Red is not one of the offered colours, so the text colour stays white.
TEST_F(SubtitleSettingsTest, OnlyTheOfferedColoursAreTaken) {
  activate("ann");
  auto sheet = openSheet();
  sheet->setTextColor(QColor(Qt::red));
  EXPECT_EQ(sheet->textColor(), QColor(Qt::white));
}

// Installs the container in AppContext for the QML sheet. Return on the focused second colour
// chooses it, and Space on the save button saves. The sheet hiding is the sign that the save
// finished before the database is read.
TEST_F(SubtitleSettingsTest, SheetSavesTheChosenColourByKeyboard) {
  activate("ann");
  AppContext::install(container_.get());
  QQmlEngine engine;
  addAppModuleImportPath(engine);
  QQuickWindow window;
  window.resize(800, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QQmlComponent component(
      &engine,
      QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/settings/presentation/SubtitleSettingsSheet.qml")));
  std::unique_ptr<QObject> sheet(component.createWithInitialProperties(
      {{QStringLiteral("parent"), QVariant::fromValue(window.contentItem())}}));
  ASSERT_NE(sheet, nullptr) << component.errorString().toStdString();
  QMetaObject::invokeMethod(sheet.get(), "open");
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }, 2000));

  QQuickItem* yellow = findItem(window.contentItem(), QStringLiteral("color-1"));
  ASSERT_NE(yellow, nullptr);
  yellow->forceActiveFocus();
  QTest::keyClick(&window, Qt::Key_Return);
  QQuickItem* save = findItem(window.contentItem(), QStringLiteral("subtitle-save"));
  ASSERT_NE(save, nullptr);
  save->forceActiveFocus();
  QTest::keyClick(&window, Qt::Key_Space);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }, 3000));
  EXPECT_EQ(stored("ann").subtitleStyle.textColor, 0xFFF5E642);
}

}  // namespace
}  // namespace kelv
