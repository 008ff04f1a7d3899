#pragma once

#include "core/state/container.h"
#include "features/pairing/data/lan_pairing_host.h"
#include "features/profiles/presentation/pin_prompt_view_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <memory>

namespace kelv {

// The pairing page: starts the host, shows its QR text, and turns the one
// payload a phone posts into the active profile (created when no profile of
// that name exists). The host closes with the view model.
class PairingHostViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the settings screen")
  Q_PROPERTY(View view READ view NOTIFY changed)
  Q_PROPERTY(QString qrData READ qrData NOTIFY changed)
  Q_PROPERTY(QString hint READ hint NOTIFY changed)
  Q_PROPERTY(QString notAppliedReason READ notAppliedReason NOTIFY changed)

 public:
  enum class View { Starting, Ready, NoNetwork, Paired, NotApplied };
  Q_ENUM(View)

  PairingHostViewModel(state::Container& container, QObject* parent = nullptr);
  ~PairingHostViewModel() override;

  [[nodiscard]] View view() const noexcept { return view_; }
  [[nodiscard]] const QString& qrData() const noexcept { return qrData_; }
  // The expiry line, worked out when the code was shown.
  [[nodiscard]] QString hint() const;
  [[nodiscard]] const QString& notAppliedReason() const noexcept { return notAppliedReason_; }
  [[nodiscard]] LanPairingHost& host() noexcept { return host_; }

  // (Re)starts the host: a new token and port.
  Q_INVOKABLE void start();
  // The PIN dialog for the matched profile closed; `unlocked` only after the
  // right PIN.
  Q_INVOKABLE void pinFinished(bool unlocked);

 signals:
  void changed();
  // Show the PIN dialog for `prompt`, then report through pinFinished.
  void pinRequested(kelv::PinPromptViewModel* prompt);

 private:
  QCoro::Task<void> apply(PairingPayload payload);
  void setView(View view);

  state::Container* container_;
  LanPairingHost host_;
  View view_ = View::Starting;
  QString qrData_;
  int minutesLeft_ = 5;
  QString notAppliedReason_;
  QPointer<PinPromptViewModel> prompt_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelv
