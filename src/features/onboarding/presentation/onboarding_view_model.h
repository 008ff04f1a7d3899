#pragma once

#include "core/state/container.h"
#include "core/utils/utc_clock.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <string>

namespace kelv {

// The onboarding steps (welcome, legal, add playlist), which only move
// forward; the interface language; and the record of the legal acceptance.
class OnboardingViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Step step READ step NOTIFY stepChanged)
  Q_PROPERTY(bool accepted READ accepted WRITE setAccepted NOTIFY acceptedChanged)
  Q_PROPERTY(int language READ language NOTIFY languageChanged)

 public:
  static constexpr const char* kLegalAcceptedKey = "legal_accepted";

  enum class Step { Welcome, Legal, AddPlaylist };
  Q_ENUM(Step)

  // Works in the process container (state::appContainer()).
  explicit OnboardingViewModel(QObject* parent = nullptr);
  OnboardingViewModel(state::Container& container, UtcClock clock, QObject* parent);

  [[nodiscard]] Step step() const noexcept { return step_; }
  [[nodiscard]] bool accepted() const noexcept { return accepted_; }
  void setAccepted(bool accepted);
  // The AppSettings.appLanguage value as an int.
  [[nodiscard]] int language() const;

  Q_INVOKABLE void getStarted();
  // Saves the interface language in the app settings.
  Q_INVOKABLE void setLanguage(int language);
  // Records the acceptance and moves on; nothing happens while the box is unticked.
  Q_INVOKABLE void acceptLegal();

  // {"version":"1","at":"<UTC ISO-8601 with milliseconds>Z"}
  [[nodiscard]] static std::string legalAcceptanceRecord(UtcTime at);

 signals:
  void stepChanged();
  void acceptedChanged();
  void languageChanged();

 private:
  void setStep(Step step);

  state::Container* container_;
  UtcClock clock_;
  Step step_ = Step::Welcome;
  bool accepted_ = false;
  state::Subscription settingsSubscription_;
};

}  // namespace kelv
