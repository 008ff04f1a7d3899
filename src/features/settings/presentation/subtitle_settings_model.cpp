/*
 * Holds an editable copy of the active profile's subtitle style and exposes it to QML as slider
 * positions, labels, preview geometry and two checkable option lists. Every setter validates or
 * snaps its input, then goes through `edit`, which replaces the style, rebuilds both option lists
 * and emits `changed`. `save` starts the `saveStyle` coroutine, which writes the style into the
 * profile through the profiles notifier, republishes the active profile and then emits
 * `closeRequested`. The `saving_` flag is set for the whole save, so a second `save` or
 * `saveStyle` call during that time returns at once.
 */
#include "features/settings/presentation/subtitle_settings_model.h"

#include "core/async/detach.h"
#include "core/logging/app_logger.h"
#include "core/state/app_container.h"
#include "features/profiles/application/active_profile.h"
#include "features/profiles/application/profiles_controller.h"
#include "features/settings/settings_log.h"
#include "l10n/l10n.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace kelv {

namespace {

// Snaps a slider value to whole multiples of 1/`perUnit` within its range,
// dividing last so that one step up from 1.0 is exactly 1.1; a non-finite
// value is refused.
std::optional<double> snap(double value, double perUnit, double low, double high) {
  // A NaN or infinite value from QML would survive rounding and clamping, so it is dropped before
  // any edit happens.
  if (!std::isfinite(value)) return std::nullopt;
  // With perUnit 10, 1.234 becomes 12.34, rounds to 12 and gives 1.2, while 2.5 snaps to 2.5 and
  // is then clamped to 2.0. With perUnit 0.1 the steps are 10 wide, so 57 goes to 5.7, rounds to 6
  // and gives about 60.
  return std::clamp(std::round(value * perUnit) / perUnit, low, high);
}

// Rounds to whole percent, so a share of 1.25 gives "125%" and 0.45 gives "45%".
QString percent(double share) { return QString::number(std::lround(share * 100)) + u'%'; }

}  // namespace

SubtitleSettingsModel::SubtitleSettingsModel(QObject* parent)
    : SubtitleSettingsModel(state::appContainer(), parent) {}

SubtitleSettingsModel::SubtitleSettingsModel(state::Container& container, QObject* parent)
    : QObject(parent), container_(container), colors_(this), edges_(this) {
  // Without an active profile the style keeps its default-constructed values.
  if (const auto& profile = container_.read(activeProfileProvider)) style_ = profile->subtitleStyle;
  // Fills both option lists once, so QML sees checked entries before any edit.
  refreshChoices();
}

QColor SubtitleSettingsModel::textColor() const {
  // Only the low 32 bits are kept, because QRgb is a 32-bit ARGB value.
  return QColor::fromRgba(static_cast<QRgb>(style_.textColor & 0xFFFFFFFF));
}

// A style loaded from a profile is not snapped, so a stored value outside the slider's range is
// only limited for display here.
double SubtitleSettingsModel::sizeSlider() const { return std::clamp(style_.fontScale, 0.6, 2.0); }

double SubtitleSettingsModel::opacitySlider() const { return std::clamp(style_.backgroundOpacity, 0.0, 1.0); }

double SubtitleSettingsModel::positionSlider() const { return std::clamp(style_.bottomPadding, 0.0, 120.0); }

QString SubtitleSettingsModel::sizeLabel() const { return percent(style_.fontScale); }

QString SubtitleSettingsModel::opacityLabel() const { return percent(style_.backgroundOpacity); }

// Scales a 16-unit base, so a scale of 1.2 gives a 19.2 font size.
double SubtitleSettingsModel::previewFontSize() const { return style_.fontScale * 16; }

// The stored padding is scaled down for the small preview: a padding of 60 gives 60 / 3 + 8 = 28.
double SubtitleSettingsModel::previewBottom() const { return style_.bottomPadding / 3 + 8; }

QPointF SubtitleSettingsModel::shadowOffset() const {
  // Only the drop shadow is offset; an outline is drawn as an unoffset blur.
  return style_.edgeStyle == SubtitleEdgeStyle::dropShadow ? QPointF(2, 2) : QPointF(0, 0);
}

double SubtitleSettingsModel::shadowBlur() const {
  // Outline gives a tight blur of 2, drop shadow a wider blur of 6, and none gives 0.
  switch (style_.edgeStyle) {
    case SubtitleEdgeStyle::outline:
      return 2;
    case SubtitleEdgeStyle::dropShadow:
      return 6;
    case SubtitleEdgeStyle::none:
      break;
  }
  return 0;
}

void SubtitleSettingsModel::setFontScale(double value) {
  if (auto v = snap(value, 10, 0.6, 2.0)) edit({.fontScale = v});
}

void SubtitleSettingsModel::setBackgroundOpacity(double value) {
  if (auto v = snap(value, 10, 0.0, 1.0)) edit({.backgroundOpacity = v});
}

void SubtitleSettingsModel::setBottomPadding(double value) {
  // perUnit 0.1 gives steps of 10 between 0 and 120.
  if (auto v = snap(value, 0.1, 0, 120)) edit({.bottomPadding = v});
}

void SubtitleSettingsModel::setTextColor(const QColor& value) {
  // QRgb is unsigned, so the cast gives the same positive number as the matching kColors literal,
  // including the alpha byte.
  const auto color = static_cast<std::int64_t>(value.rgba());
  // Only the palette colours are accepted, so the checked mark in `colors_` always has an entry to
  // land on.
  if (std::find(kColors.begin(), kColors.end(), color) == kColors.end()) return;
  edit({.textColor = color});
}

void SubtitleSettingsModel::setEdgeStyle(int edge) {
  // The accepted range 0 to dropShadow matches the three edge entries built in refreshChoices,
  // whose value is the same index.
  if (edge < 0 || edge > static_cast<int>(SubtitleEdgeStyle::dropShadow)) return;
  edit({.edgeStyle = static_cast<SubtitleEdgeStyle>(edge)});
}

void SubtitleSettingsModel::edit(const SubtitleStyle::Changes& changes) {
  // Only the fields set in `changes` differ from the current style.
  style_ = style_.copyWith(changes);
  // Rebuilt before `changed` is emitted, so the checked marks already match the new style when QML
  // reacts.
  refreshChoices();
  emit changed();
}

void SubtitleSettingsModel::refreshChoices() {
  std::vector<OptionEntry> colors;
  colors.reserve(std::size(kColors));
  // An entry is checked only when it equals the stored colour, so a profile colour outside the
  // palette leaves no entry checked.
  for (std::int64_t color : kColors) {
    colors.push_back(OptionEntry{.value = QColor::fromRgba(static_cast<QRgb>(color)),
                                 .checkable = true,
                                 .checked = color == style_.textColor});
  }
  colors_.setEntries(std::move(colors));
  const AppLocalizations& l10n = L10n::current();
  // The labels come from the localization current at this call, in the order none, outline, drop
  // shadow.
  const std::array<QString, 3> labels{l10n.edgeNone(), l10n.edgeOutline(), l10n.edgeShadow()};
  std::vector<OptionEntry> edges;
  edges.reserve(labels.size());
  // Index i doubles as the entry value and the edge-style number that setEdgeStyle takes back.
  for (int i = 0; i < 3; ++i) {
    edges.push_back(OptionEntry{.label = labels[static_cast<std::size_t>(i)],
                                .value = i,
                                .checkable = true,
                                .checked = i == edgeStyle()});
  }
  edges_.setEntries(std::move(edges));
}

void SubtitleSettingsModel::save() {
  // `detach` runs the task without waiting and logs a thrown failure under the settings category
  // with this message.
  if (!saving_) detach(saveStyle(), lcSettings(), QStringLiteral("subtitle style not saved"));
}

QCoro::Task<void> SubtitleSettingsModel::saveStyle() {
  const auto& active = container_.read(activeProfileProvider);
  // `saving_` is checked again here because `saveStyle` can also be awaited directly, without
  // going through `save`.
  if (!active || saving_) co_return;
  // The profile to store is fixed here, so edits made while the update is awaited are not part of
  // it.
  const Profile updated = active->copyWith({.subtitleStyle = style_});
  // The model can be destroyed while the update is awaited, and `self` becomes null when that
  // happens.
  QPointer<SubtitleSettingsModel> self(this);
  // A plain reference kept in the coroutine frame, so the container can still be reached after the
  // model is gone.
  state::Container& container = container_;
  saving_ = true;
  // Emitted before the await so QML shows the busy state during the save.
  emit changed();
  try {
    // Made before it is awaited (GCC 12 argument temporaries).
    auto saving = container.notifier(profilesProvider).updateProfile(updated);
    co_await std::move(saving);
  } catch (...) {
    // The flag is cleared only if the model still exists. The exception is then rethrown, so
    // `detach` logs it and `closeRequested` is never emitted.
    if (self) {
      saving_ = false;
      emit changed();
    }
    throw;
  }
  // The active profile is republished even when the model was destroyed meanwhile, so the stored
  // and active profiles stay in step.
  container.set(activeProfileProvider, std::optional<Profile>(updated));
  if (!self) co_return;
  saving_ = false;
  emit changed();
  // Emitted only after a successful update, once `saving` is back to false.
  emit closeRequested();
}

}  // namespace kelv
