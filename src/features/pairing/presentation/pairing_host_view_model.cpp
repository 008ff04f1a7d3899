/*
 * Drives the pairing page through its views. start asks the host for a token and QR text. A
 * payload posted later arrives through the host's paired signal, and apply, run detached, finds a
 * profile of that name or creates one. A profile without a PIN becomes active at once; one with a
 * PIN waits on a PIN prompt. A shared alive flag lets the coroutine see that the view model died
 * while it was waiting.
 */
#include "features/pairing/presentation/pairing_host_view_model.h"

#include "core/async/detach.h"
#include "core/logging/app_logger.h"
#include "features/pairing/application/pairing_environment.h"
#include "features/pairing/pairing_log.h"
#include "features/profiles/application/profile_session.h"
#include "features/profiles/application/profiles_controller.h"
#include "l10n/l10n.h"

namespace kelv {

PairingHostViewModel::PairingHostViewModel(state::Container& container, QObject* parent)
    : QObject(parent), container_(&container), host_(container.read(pairingHostEnvironmentProvider)) {
  connect(&host_, &LanPairingHost::paired, this,
          [this](const PairingPayload& payload) { detach(apply(payload), lcPairing()); });
}

// Running coroutines hold their own copy of the flag, so after resuming they see false and stop
// before touching members.
PairingHostViewModel::~PairingHostViewModel() { *alive_ = false; }

QString PairingHostViewModel::hint() const { return L10n::current().pairingCodeHint(minutesLeft_); }

void PairingHostViewModel::setView(View view) {
  view_ = view;
  emit changed();
}

void PairingHostViewModel::start() {
  qrData_.clear();
  notAppliedReason_.clear();
  setView(View::Starting);
  const auto started = host_.start();
  if (!started) return setView(View::NoNetwork);
  qrData_ = started->qrData;
  // Whole minutes left, rounded up: 5 just after the start.
  const qint64 msLeft = container_->read(pairingHostEnvironmentProvider).now().msecsTo(started->expiresAt);
  // Example: 299,500 ms left gives (299,500 + 59,999) / 60,000 = 5 minutes; zero or a negative
  // time left still shows 1.
  minutesLeft_ = static_cast<int>(std::max<qint64>(1, (msLeft + 59'999) / 60'000));
  setView(View::Ready);
}

void PairingHostViewModel::pinFinished(bool unlocked) {
  // Only a prompt that closed without unlocking while the code is still shown counts; an unlock is
  // handled by the prompt's own unlocked signal.
  if (unlocked || view_ != View::Ready || !prompt_) return;
  notAppliedReason_ = L10n::current().pairingPinNotEntered();
  setView(View::NotApplied);
}

QCoro::Task<void> PairingHostViewModel::apply(PairingPayload payload) {
  const auto alive = alive_;
  state::Container& container = *container_;
  // Matching ignores case and, on the stored side, surrounding spaces; readPairingPayload already
  // trimmed the incoming name.
  const QString wanted = payload.profileName.toLower();
  std::optional<Profile> profile;
  try {
    const ProfileList profiles = co_await container.notifier(profilesProvider).profiles();
    for (const Profile& p : profiles) {
      if (QString::fromStdString(p.name).trimmed().toLower() == wanted) {
        profile = p;
        break;
      }
    }
    if (!profile)
      profile = co_await container.notifier(profilesProvider)
                    .createProfile(payload.profileName.toStdString(), payload.avatarIndex);
  } catch (...) {
    AppLogger::instance().warning(lcPairing(), QStringLiteral("paired profile not stored"),
                                  std::current_exception());
    if (*alive) setView(View::NotApplied);
    co_return;
  }
  if (!*alive) co_return;
  if (!profile->hasPin()) {
    ProfileSession::select(container, *profile);
    setView(View::Paired);
    co_return;
  }
  // The phone cannot unlock a PIN-protected profile: the person at the TV must.
  if (prompt_) prompt_->deleteLater();
  prompt_ = new PinPromptViewModel(QString::fromStdString(*profile->pinHash), this);
  connect(prompt_, &PinPromptViewModel::unlocked, this, [this, chosen = *profile] {
    ProfileSession::select(*container_, chosen);
    setView(View::Paired);
  });
  emit pinRequested(prompt_);
}

}  // namespace kelv
