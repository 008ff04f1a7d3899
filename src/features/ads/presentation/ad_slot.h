#pragma once

#include "core/state/qml_container.h"
#include "features/ads/domain/ad_eligibility.h"
#include "features/ads/domain/ad_service.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace kelv {

// The width an inline slot asks the ad layer for on a screen this wide.
[[nodiscard]] int adSlotWidth(AdFormat format, double screenWidth);

// Colours handed to a native ad, taken from the app's theme.
[[nodiscard]] NativeAdTheme nativeAdTheme(bool dark);

// One banner or native ad slot: borrows an ad from the ad manager while its
// placement allows one and gives it back when the decision turns or the slot
// goes. An empty slot asks again only when the decision, the manager's
// generation or its readiness changes, or once when the load back-off ends.
class AdSlot : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  // A placement name ("liveTvInline", "bannerHome", ...); empty or unknown shows nothing.
  Q_PROPERTY(QString placement READ placement WRITE setPlacement NOTIFY placementChanged)
  // False while the slot is not on screen: it neither asks nor holds an ad.
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
  // Read once per load.
  Q_PROPERTY(double screenWidth MEMBER screenWidth_ NOTIFY screenWidthChanged)
  Q_PROPERTY(bool darkTheme MEMBER darkTheme_ NOTIFY darkThemeChanged)
  Q_PROPERTY(bool native READ isNative NOTIFY placementChanged)
  // The borrowed ad's view (house ads: id, title, body, cta, imageUrl, clickUrl, height); empty when none.
  Q_PROPERTY(QVariantMap ad READ ad NOTIFY adChanged)
  Q_PROPERTY(bool shown READ shown NOTIFY adChanged)
  // Where the placement's inline slot sits in its list, from the ad configuration.
  Q_PROPERTY(int offset READ offset NOTIFY offsetChanged)

 public:
  explicit AdSlot(QObject* parent = nullptr);
  explicit AdSlot(state::Container& container, QObject* parent = nullptr);
  ~AdSlot() override;

  [[nodiscard]] QString placement() const;
  void setPlacement(const QString& name);
  [[nodiscard]] bool active() const noexcept { return active_; }
  void setActive(bool active);
  [[nodiscard]] bool isNative() const;
  [[nodiscard]] QVariantMap ad() const;
  [[nodiscard]] bool shown() const noexcept { return ad_ != nullptr; }
  [[nodiscard]] int offset() const;
  [[nodiscard]] int loadsStarted() const noexcept { return loadsStarted_; }
  [[nodiscard]] bool waitsForBackoff() const { return backoff_.isActive(); }
  [[nodiscard]] std::chrono::milliseconds backoffWait() const {
    return std::chrono::milliseconds(backoff_.interval());
  }
  // Runs what the back-off timer runs when it ends.
  void backoffEnded();

 signals:
  void placementChanged();
  void activeChanged();
  void screenWidthChanged();
  void darkThemeChanged();
  void adChanged();
  void offsetChanged();

 private:
  // What a slot observes: an empty slot asks once per distinct value.
  using Trigger = std::tuple<bool, int, int, bool>;

  void watch();
  void refresh();
  void scheduleRefresh();
  QCoro::Task<void> load(Trigger trigger);
  void releaseAd();
  void dropAd();

  void attach(state::Container& container) override;

  state::Container* container_ = nullptr;
  std::optional<AdPlacement> placement_;
  bool active_ = true;
  double screenWidth_ = 0;
  bool darkTheme_ = true;
  std::shared_ptr<LoadedAd> ad_;
  bool loading_ = false;
  bool impressionReported_ = false;
  int seenGeneration_ = -1;
  std::optional<Trigger> askedFor_;
  bool backoffDue_ = false;
  bool refreshQueued_ = false;
  int loadsStarted_ = 0;
  QTimer backoff_;
  std::vector<state::Subscription> subscriptions_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelv
