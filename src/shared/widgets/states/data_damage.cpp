/*
 * Exposes to QML whether data damage is known, reading dataDamageKnownProvider from the engine's
 * state container and raising knownChanged whenever the provider changes.
 */
#include "shared/widgets/states/data_damage.h"

#include "core/state/qml_container.h"

namespace kelv {

const state::StateProvider<bool> dataDamageKnownProvider{"dataDamageKnownProvider",
                                                         [](state::Ref&) { return false; }};

// The engine owns what this returns.
DataDamage* DataDamage::create(QQmlEngine* engine, QJSEngine*) {
  return new DataDamage(engine ? state::qmlContainer(*engine) : nullptr);
}

DataDamage::DataDamage(state::Container* container, QObject* parent)
    : QObject(parent), container_(container) {
  // Without a container nothing is listened to and known stays false.
  if (container_) {
    subscription_ = container_->listen(dataDamageKnownProvider, [this] { emit knownChanged(); });
  }
}

bool DataDamage::known() const { return container_ && container_->read(dataDamageKnownProvider); }

}  // namespace kelv
