/*
 * Clamps the stored index into the label range for display, and passes only indexes inside the
 * same range on to the write callback.
 */
#include "features/settings/presentation/settings_choice.h"

namespace kelv {

SettingsChoice::SettingsChoice(Labels labels, Current current, Choose choose, QObject* parent)
    : QObject(parent), labels_(std::move(labels)), current_(std::move(current)), choose_(std::move(choose)) {}

int SettingsChoice::currentIndex() const {
  const int index = current_();
  // Example: with three labels, a current index of -1 or 3 is shown as 0.
  return index >= 0 && index < labels_().size() ? index : 0;
}

void SettingsChoice::choose(int index) {
  if (index < 0 || index >= labels_().size()) return;
  choose_(index);
}

}  // namespace kelv
