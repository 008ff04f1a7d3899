#pragma once

#include "core/state/container.h"
#include "domain/entities/profile.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>

#include "features/profiles/presentation/profile_editor_view_model.h"

#include <vector>

namespace kelv {

// The settings screen's profile rows in creation order: name and the
// "Kids · PIN protected" subtitle. A list still loading or failed shows no rows.
class SettingsProfilesModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by SettingsViewModel")

 public:
  enum Role { IdRole = Qt::UserRole + 1, NameRole, SubtitleRole };

  explicit SettingsProfilesModel(state::Container& container, QObject* parent = nullptr);

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  // Call only after the user confirmed; an id no longer listed does nothing.
  Q_INVOKABLE void remove(const QString& id);
  // The profile dialog's editor: edit mode for a listed id, create mode for
  // the empty text. Saving the active profile makes the saved copy active,
  // so every per-profile reader sees the change at once.
  Q_INVOKABLE kelv::ProfileEditorViewModel* editor(const QString& id);

 private:
  void reload();

  state::Container* container_;
  std::vector<Profile> rows_;
  state::Subscription subscription_;
};

}  // namespace kelv
