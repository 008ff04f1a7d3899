#pragma once

#include "core/state/qml_container.h"
#include "features/favorites/domain/group_with_items.h"
#include "features/home/domain/home_content.h"
#include "shared/widgets/cards/card_list_model.h"
#include "shared/widgets/cards/card_rows_model.h"
#include "shared/widgets/states/failure_info.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kelv {

// The favourites page: favourite channels, movies and series of the home
// content, then the profile's custom groups with their items. A part that
// cannot be read (a damaged table of the user's) is a row that says so.
class FavoritesViewModel : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  // "loading", "error", "empty" (no favourites and no groups) or "ready".
  Q_PROPERTY(QString status READ status NOTIFY changed)
  Q_PROPERTY(kelv::FailureInfo* failure READ failure NOTIFY changed)
  // The favourite rows that have cards with the inline ad among them, then
  // one row per group; a part that could not be read has a row with a notice.
  Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)

 public:
  explicit FavoritesViewModel(QObject* parent = nullptr);
  explicit FavoritesViewModel(state::Container& container, QObject* parent = nullptr);
  ~FavoritesViewModel() override;

  [[nodiscard]] QString status() const;
  [[nodiscard]] FailureInfo* failure() const { return failure_.get(); }
  [[nodiscard]] QAbstractItemModel* rows() { return &rows_; }

  // Plays or opens the card at `index` of the named row (a group's row is
  // named "group-" + its id).
  Q_INVOKABLE void activate(const QString& row, int index);
  // A blank name or no profile creates nothing.
  Q_INVOKABLE void createGroup(const QString& name);
  // A blank name keeps the old one; the list is read again either way.
  Q_INVOKABLE void renameGroup(const QString& groupId, const QString& name);
  Q_INVOKABLE void deleteGroup(const QString& groupId);
  // Only channel cards leave a group this way; others are ignored.
  Q_INVOKABLE void removeFromGroup(const QString& groupId, int index);
  Q_INVOKABLE void retry();
  Q_INVOKABLE void browseLiveTv();

 signals:
  void changed();
  // A group change finished and the list is being read again.
  void groupsChanged();

 private:
  void update();
  void refreshGroups();
  [[nodiscard]] const GroupWithItems* groupOf(const QString& groupId) const;

  void attach(state::Container& container) override;

  state::Container* container_ = nullptr;
  std::vector<state::Subscription> subscriptions_;
  std::unique_ptr<FailureInfo> failure_;
  HomeContent content_;
  std::vector<GroupWithItems> groups_;
  bool groupsFailed_ = false;
  CardListModel channels_;
  CardListModel movies_;
  CardListModel series_;
  std::map<std::string, std::unique_ptr<CardListModel>> groupCards_;
  CardRowsModel rows_;
  int adOffset_ = -1;
};

}  // namespace kelv
