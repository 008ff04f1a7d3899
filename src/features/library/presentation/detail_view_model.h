#pragma once

#include "core/state/qml_container.h"
#include "domain/entities/library.h"
#include "shared/widgets/states/failure_info.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>

namespace kelv {

class ParentalLock;

// What the movie and series detail pages share: the item's id from the
// route, the loading, missing and locked states, the PIN that opens a
// locked item, the favourite toggle and the way back to the grid.
class DetailViewModel : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the base of the detail pages' view models")
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemIdChanged)
  // "loading", "error", "missing", "locked" or "ready".
  Q_PROPERTY(QString status READ status NOTIFY changed)
  Q_PROPERTY(kelv::FailureInfo* failure READ failure NOTIFY changed)
  // A locked item can be opened here only while a PIN is set.
  Q_PROPERTY(bool canUnlock READ canUnlock NOTIFY changed)
  Q_PROPERTY(bool favorite READ favorite NOTIFY favoriteChanged)
  // The backdrop, else the poster.
  Q_PROPERTY(QString heroImage READ heroImage NOTIFY changed)

 public:
  void componentComplete() override;

  [[nodiscard]] QString itemId() const { return QString::fromStdString(id_); }
  void setItemId(const QString& id);
  [[nodiscard]] QString status() const;
  [[nodiscard]] FailureInfo* failure() const { return failure_.get(); }
  [[nodiscard]] bool canUnlock() const;
  [[nodiscard]] bool favorite() const { return favorite_.value_or(false); }
  [[nodiscard]] virtual QString heroImage() const = 0;

  Q_INVOKABLE void retry();
  Q_INVOKABLE void back();
  Q_INVOKABLE void toggleFavorite();
  // Asks for the parental PIN through pinPromptRequested.
  Q_INVOKABLE void unlock();
  Q_INVOKABLE void answerPin(bool accepted);

 signals:
  void itemIdChanged();
  void changed();
  void favoriteChanged();
  void pinPromptRequested(const QString& pinHash);

 protected:
  DetailViewModel(QObject* parent, state::Container* container);

  [[nodiscard]] state::Container* container() const { return container_; }
  [[nodiscard]] const std::string& id() const { return id_; }
  // The id and container are known and the page's providers are read.
  [[nodiscard]] bool started() const { return started_; }
  void start();
  // Made once the id and container are known; listen to the page's providers.
  virtual void listen() = 0;
  // The detail provider's state: loading, error (rethrown by `error`), or the
  // item (none: missing).
  [[nodiscard]] virtual bool loading() const = 0;
  [[nodiscard]] virtual std::exception_ptr error() const = 0;
  [[nodiscard]] virtual bool exists() const = 0;
  // Whether the lock hides the loaded item.
  [[nodiscard]] virtual bool lockedBy(const ParentalLock& lock) const = 0;
  [[nodiscard]] virtual ContentRef contentRef() const = 0;
  [[nodiscard]] virtual QString gridLocation() const = 0;
  virtual void invalidateDetail() = 0;
  // The entries changed (playback stopped): read them again.
  virtual void invalidateProgress() = 0;
  // The detail changed: recompute what the page shows, then call detailChanged.
  void detailChanged();
  std::vector<state::Subscription> subscriptions_;

 private:
  void attach(state::Container& container) override;
  [[nodiscard]] bool locked() const;
  void askFavorite();

  state::Container* container_;
  std::string id_;
  bool started_ = false;
  bool completed_ = false;
  bool pinAccepted_ = false;
  bool wasPlaying_ = false;
  bool favoriteAsked_ = false;
  std::optional<bool> favorite_;
  std::unique_ptr<FailureInfo> failure_;
};

}  // namespace kelv
