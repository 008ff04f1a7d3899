#pragma once

#include "core/state/qml_container.h"
#include "domain/entities/parental_control_settings.h"
#include "features/settings/presentation/locked_categories_model.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

namespace kelv {

struct ParentalControlSettings;

// The parental-control section: set, change and clear the PIN, open and close
// the lock for this run, and edit the locked live, movie and series categories. Steps that need
// the PIN ask through the shared PIN prompt (pinPromptRequested with the
// stored hash, answered by answerPin) and go on only after the right PIN; the
// PIN itself is never kept.
class ParentalSettingsViewModel : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(bool parentalEnabled READ parentalEnabled NOTIFY stateChanged)
  Q_PROPERTY(bool unlocked READ unlocked NOTIFY stateChanged)
  Q_PROPERTY(QString lockedCountText READ lockedCountText NOTIFY stateChanged)
  Q_PROPERTY(int pinMaxLength READ pinMaxLength CONSTANT)
  Q_PROPERTY(kelv::LockedCategoriesModel* categories READ categories CONSTANT)

 public:
  explicit ParentalSettingsViewModel(QObject* parent = nullptr);
  ParentalSettingsViewModel(state::Container& container, QObject* parent);

  [[nodiscard]] bool parentalEnabled() const;
  [[nodiscard]] bool unlocked() const;
  [[nodiscard]] QString lockedCountText() const;
  [[nodiscard]] static int pinMaxLength() noexcept { return 8; }
  [[nodiscard]] LockedCategoriesModel* categories() noexcept { return &categories_; }

  Q_INVOKABLE void setUp();
  Q_INVOKABLE void toggleLock();
  Q_INVOKABLE void changePin();
  Q_INVOKABLE void turnOff();
  Q_INVOKABLE void editLockedCategories();

  // Set-PIN dialog: a PIN of at least 4 characters typed the same twice.
  Q_INVOKABLE static bool pinAcceptable(const QString& pin, const QString& confirmation);
  // Stores the PIN's hash and returns true, or returns false and changes nothing.
  Q_INVOKABLE bool savePin(const QString& pin, const QString& confirmation);

  // The PIN prompt's outcome: true (the right PIN) runs the waiting step;
  // false (cancelled or dismissed) drops it.
  Q_INVOKABLE void answerPin(bool unlocked);

  Q_INVOKABLE void saveLockedCategories();

 signals:
  void stateChanged();
  void pinPromptRequested(const QString& pinHash, const QString& title);
  void setPinRequested();
  void categoriesEditorRequested();
  // A short message for the screen's message area (a change that could not be saved).
  void message(const QString& text);

 private:
  void save(const std::function<ParentalControlSettings(const ParentalControlSettings&)>& change);
  [[nodiscard]] const ParentalControlSettings& settings() const;
  void setUnlocked(bool on);
  // Runs `then` after the right PIN; cancelling runs nothing.
  void askPin(QString title, std::function<void()> then);
  void openEditor(ParentalControlSettings stored);
  static QCoro::Task<void> loadCategories(QPointer<ParentalSettingsViewModel> self,
                                          state::Container* container, ParentalControlSettings stored);

  void attach(state::Container& container) override;

  state::Container* container_ = nullptr;
  LockedCategoriesModel categories_;
  std::function<void()> afterPin_;
  std::vector<state::Subscription> subscriptions_;
};

}  // namespace kelv
