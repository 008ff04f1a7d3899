#pragma once

#include "core/state/qml_container.h"
#include "core/utils/utc_clock.h"
#include "features/ads/application/player_banner_scheduler.h"
#include "features/ads/domain/ad_service.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace kelv {

// The banner over the full-screen player: waits after the player opens,
// keeps a cool-down after the user closed it, and retries quietly while the
// placement is refused or nothing fills.
class PlayerAdBannerModel : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  // Read once per load.
  Q_PROPERTY(double screenWidth MEMBER screenWidth_ NOTIFY screenWidthChanged)
  Q_PROPERTY(QVariantMap ad READ ad NOTIFY adChanged)
  Q_PROPERTY(bool shown READ shown NOTIFY adChanged)

 public:
  static constexpr char kDismissedKey[] = "player_banner_dismissed_at";

  explicit PlayerAdBannerModel(QObject* parent = nullptr);
  PlayerAdBannerModel(state::Container& container, PlayerBannerScheduler scheduler,
                      QObject* parent = nullptr);
  ~PlayerAdBannerModel() override;

  [[nodiscard]] QVariantMap ad() const;
  [[nodiscard]] bool shown() const noexcept { return ad_ != nullptr; }
  // The wait before the next try; none when no try is pending.
  [[nodiscard]] std::optional<std::chrono::milliseconds> pendingDelay() const;
  [[nodiscard]] int lastRequestedWidth() const noexcept { return lastWidth_; }

  // Runs what the pending timer runs.
  void tryShow();
  Q_INVOKABLE void dismiss();

 signals:
  void screenWidthChanged();
  void adChanged();

 private:
  void schedule(std::optional<std::chrono::milliseconds> delay = std::nullopt);
  [[nodiscard]] std::optional<UtcTime> lastDismissed() const;
  QCoro::Task<void> load();
  void releaseAd();

  void attach(state::Container& container) override;

  state::Container* container_ = nullptr;
  PlayerBannerScheduler scheduler_;
  UtcClock now_;
  UtcTime sessionStart_{};
  QTimer timer_;
  std::shared_ptr<LoadedAd> ad_;
  bool loading_ = false;
  double screenWidth_ = 0;
  int lastWidth_ = 0;
  std::vector<state::Subscription> subscriptions_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelv
