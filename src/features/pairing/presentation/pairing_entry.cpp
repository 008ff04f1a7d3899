/*
 * Backs the settings screen's sync tile and pairing row. The subtitle is read from the sync
 * controller's state, and syncChanged is emitted whenever that state or the app language changes,
 * so QML reads it again. openPairing builds a pairing view model and hands it to an overlay page,
 * which then becomes its parent.
 */
#include "features/pairing/presentation/pairing_entry.h"

#include "features/pairing/application/sync_controller.h"
#include "features/pairing/pairing_log.h"
#include "features/pairing/presentation/pairing_host_view_model.h"
#include "l10n/l10n.h"
#include "shared/widgets/pages/overlay_page.h"

#include <QQuickItem>

namespace kelv {

PairingEntry::PairingEntry(state::Container& container, QObject* parent)
    : QObject(parent), container_(&container) {
  subscription_ = container.listen(syncControllerProvider, [this] { emit syncChanged(); });
  connect(&L10n::instance(), &L10n::languageChanged, this, &PairingEntry::syncChanged);
}

QString PairingEntry::syncSubtitle() const {
  const SyncStatus& status = container_->read(syncControllerProvider);
  return status.configured ? QString() : L10n::current().syncNotConfigured();
}

QQuickItem* PairingEntry::openPairing(QQuickItem* context) {
  auto* model = new PairingHostViewModel(*container_);
  QQuickItem* page = showOverlayPage(
      context, QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/pairing/presentation/PairingHostScreen.qml")),
      {{QStringLiteral("viewModel"), QVariant::fromValue(model)}}, lcPairing());
  // When no page was made, the model still has no parent, so it is deleted here.
  if (!page) {
    delete model;
    return nullptr;
  }
  // The page owns the host: closing it closes the server.
  model->setParent(page);
  return page;
}

}  // namespace kelv
