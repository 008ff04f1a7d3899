/*
 * Shows profiles from profilesProvider as list rows, reloading them on each provider change and
 * repainting the subtitles on a language switch. Deletion goes through the profiles notifier, and
 * editing goes through a ProfileEditorViewModel handed to QML.
 */
#include "features/settings/presentation/settings_profiles_model.h"

#include "core/async/detach.h"
#include "features/profiles/application/active_profile.h"
#include "features/profiles/application/profiles_controller.h"
#include "features/settings/presentation/listed_rows.h"
#include "features/settings/settings_log.h"
#include "l10n/l10n.h"

#include <QQmlEngine>

#include <algorithm>

namespace kelv {

SettingsProfilesModel::SettingsProfilesModel(state::Container& container, QObject* parent)
    : QAbstractListModel(parent), container_(&container) {
  subscription_ = container.listen(profilesProvider, [this] { reload(); });
  connect(&L10n::instance(), &L10n::languageChanged, this, [this] {
    if (!rows_.empty()) emit dataChanged(index(0), index(rowCount() - 1), {SubtitleRole});
  });
  reload();
}

void SettingsProfilesModel::reload() {
  std::vector<Profile> next = listedRows(container_->read(profilesProvider));
  // When the row ids match, the rows are updated in place instead of resetting the model.
  if (sameIds(rows_, next)) {
    rows_ = std::move(next);
    if (!rows_.empty()) emit dataChanged(index(0), index(rowCount() - 1));
    return;
  }
  beginResetModel();
  rows_ = std::move(next);
  endResetModel();
}

int SettingsProfilesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant SettingsProfilesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Profile& p = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case IdRole:
      return QString::fromStdString(p.id);
    case Qt::DisplayRole:
    case NameRole:
      return QString::fromStdString(p.name);
    case SubtitleRole: {
      QStringList parts;
      // Joins the parts that apply: a kids profile with a PIN shows both labels with a middle dot
      // between them, and a profile with neither shows empty text.
      if (p.isKids) parts << L10n::current().kids();
      if (p.hasPin()) parts << L10n::current().pinProtected();
      return parts.join(QStringLiteral(" · "));
    }
    default:
      return {};
  }
}

QHash<int, QByteArray> SettingsProfilesModel::roleNames() const {
  return {{IdRole, "profileId"}, {NameRole, "name"}, {SubtitleRole, "subtitle"}};
}

void SettingsProfilesModel::remove(const QString& id) {
  std::string key = id.toStdString();
  // The id must match a shown row before anything is deleted; key is moved only after that check.
  if (std::none_of(rows_.begin(), rows_.end(), [&key](const Profile& p) { return p.id == key; })) return;
  detach(container_->notifier(profilesProvider).deleteProfile(std::move(key)), lcSettings(),
         QStringLiteral("profile delete failed"));
}

ProfileEditorViewModel* SettingsProfilesModel::editor(const QString& id) {
  auto* editor = new ProfileEditorViewModel(*container_, nullptr);
  // The dialog holds it; the QML engine frees it once the dialog is gone.
  QQmlEngine::setObjectOwnership(editor, QQmlEngine::JavaScriptOwnership);
  if (!id.isEmpty()) editor->setProfileId(id);
  // The handler captures the container pointer rather than this, and its context object is the
  // editor, so the connection ends when the editor does.
  state::Container* container = container_;
  connect(editor, &ProfileEditorViewModel::saved, editor, [editor, container] {
    const auto& saved = editor->savedProfile();
    const auto& active = container->read(activeProfileProvider);
    // The active profile is replaced only when the saved profile has the same id; saving any other
    // profile leaves it as it is.
    if (saved && active && active->id == saved->id) container->set(activeProfileProvider, saved);
  });
  return editor;
}

}  // namespace kelv
