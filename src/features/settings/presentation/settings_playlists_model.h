#pragma once

#include "core/state/container.h"
#include "domain/entities/playlist.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QCoroTask>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kelv {

// The settings screen's playlist rows, in the playlist list's order, with
// their actions (refresh, switch on or off, rename, interval, delete) through
// the playlists controller. A list still loading or failed shows no rows.
// A guide refresh that could not read some guide says so in the row and in a
// message naming the address.
class SettingsPlaylistsModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by SettingsViewModel")
  Q_PROPERTY(QStringList intervalLabels READ intervalLabels NOTIFY labelsChanged)

 public:
  enum Role { IdRole = Qt::UserRole + 1, NameRole, SummaryRole, EnabledRole, BusyRole };

  explicit SettingsPlaylistsModel(state::Container& container, QObject* parent = nullptr);

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
  [[nodiscard]] QStringList intervalLabels() const;

  // Actions name the playlist by id, so a list that changed while a dialog
  // was open never hits another row; an id no longer listed does nothing.
  // A second refresh of a playlist already refreshing from here is ignored.
  Q_INVOKABLE void refresh(const QString& id);
  Q_INVOKABLE void toggle(const QString& id);
  // A name that is blank once trimmed changes nothing.
  Q_INVOKABLE void rename(const QString& id, const QString& name);
  // `choice` indexes intervalLabels.
  Q_INVOKABLE void setInterval(const QString& id, int choice);
  Q_INVOKABLE void remove(const QString& id);

 signals:
  void labelsChanged();
  // A short message for the screen's message area.
  void message(const QString& text);

 private:
  void reload();
  [[nodiscard]] const Playlist* find(const QString& id) const;
  void setBusy(const std::string& id, bool busy);
  void runUpdate(Playlist playlist);
  static QCoro::Task<void> runRefresh(QPointer<SettingsPlaylistsModel> self, state::Container* container,
                                      std::string id, QString name);

  void guidesChanged();

  state::Container* container_;
  std::vector<Playlist> rows_;
  std::set<std::string> busy_;
  state::Subscription subscription_;
  state::Subscription passwordsSubscription_;
  state::Subscription guideSubscription_;
  // The guide failures already told, so that each refresh's is told once.
  std::map<std::string, std::uint64_t> toldGuideRefresh_;
};

}  // namespace kelv
