#pragma once

#include "core/state/qml_container.h"
#include "features/live_tv/presentation/channel_list_model.h"
#include "shared/widgets/states/failure_info.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace kelv {

// The live TV page: live categories, the selected category's channels with
// now/next, favourites and the per-channel actions (play, favourite, pin,
// hide, add to a custom group).
class LiveTvViewModel : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  // "loading", "error", "empty" (no live categories at all) or "ready".
  Q_PROPERTY(QString categoriesStatus READ categoriesStatus NOTIFY categoriesChanged)
  Q_PROPERTY(kelv::FailureInfo* categoriesFailure READ categoriesFailure NOTIFY categoriesChanged)
  // "loading", "error", "empty" (no channels in the category) or "ready".
  Q_PROPERTY(QString channelsStatus READ channelsStatus NOTIFY channelsChanged)
  Q_PROPERTY(kelv::FailureInfo* channelsFailure READ channelsFailure NOTIFY channelsChanged)
  Q_PROPERTY(QString selectedCategoryId READ selectedCategoryId NOTIFY selectedCategoryChanged)
  Q_PROPERTY(QAbstractItemModel* channels READ channels CONSTANT)
  // The active profile's custom groups, as {id, name}, after loadGroups.
  Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged)

 public:
  explicit LiveTvViewModel(QObject* parent = nullptr);
  LiveTvViewModel(state::Container& container, QObject* parent = nullptr);

  [[nodiscard]] QString categoriesStatus() const;
  [[nodiscard]] FailureInfo* categoriesFailure() const { return categoriesFailure_.get(); }
  [[nodiscard]] QString channelsStatus() const;
  [[nodiscard]] FailureInfo* channelsFailure() const { return channelsFailure_.get(); }
  [[nodiscard]] QString selectedCategoryId() const;
  [[nodiscard]] QAbstractItemModel* channels() { return &channels_; }
  [[nodiscard]] QVariantList groups() const { return groups_; }

  Q_INVOKABLE void selectCategory(const QString& id);
  Q_INVOKABLE void retryCategories();
  Q_INVOKABLE void retryChannels();
  // {id, name, pinned} of the channel at `row`; empty for the ad row.
  Q_INVOKABLE QVariantMap channelAt(int row) const;
  Q_INVOKABLE void play(int row);
  Q_INVOKABLE void toggleFavorite(int row);
  Q_INVOKABLE void togglePinned(const QString& channelId);
  Q_INVOKABLE void hideChannel(const QString& channelId);
  // Reads the groups, then emits groupsReady; nothing without a profile.
  Q_INVOKABLE void loadGroups(const QString& channelId);
  Q_INVOKABLE void addToGroup(const QString& groupId, const QString& channelId);
  // A blank name creates nothing; the dialog closes either way.
  Q_INVOKABLE void createGroupAndAdd(const QString& name, const QString& channelId);
  Q_INVOKABLE void openMultiScreen();
  Q_INVOKABLE void managePlaylists();

 signals:
  void categoriesChanged();
  void channelsChanged();
  void selectedCategoryChanged();
  void groupsChanged();
  void groupsReady(const QString& channelId);
  // A channel action finished: its sheet or dialog may close.
  void actionDone();
  // A change already shown could not be stored and was taken back.
  void actionFailed(const QString& message);
  void groupDone();

 private:
  void updateChannels();
  void updateGuide();
  void updateFavorites();
  void updateAdPosition();

  void attach(state::Container& container) override;

  state::Container* container_ = nullptr;
  std::vector<state::Subscription> subscriptions_;
  std::unique_ptr<FailureInfo> categoriesFailure_;
  std::unique_ptr<FailureInfo> channelsFailure_;
  ChannelListModel channels_;
  // Shown at once, before their writes land (an import may hold the writer
  // for seconds); each goes when the stored value agrees or the write fails.
  std::map<std::string, bool> pendingFavorites_;
  std::set<std::string> pendingHidden_;
  QVariantList groups_;
};

}  // namespace kelv
