#pragma once

#include "core/state/qml_container.h"
#include "core/utils/utc_clock.h"
#include "domain/entities/channel.h"
#include "domain/entities/epg.h"
#include "features/guide/presentation/guide_channels_model.h"
#include "features/guide/presentation/program_sheet_model.h"
#include "shared/widgets/states/failure_info.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace kelv {

// The guide page: the selected live category's first 60 channels against 26
// hours of programmes. The page owns one horizontal offset that every row,
// the ruler, the wheel and the keyboard read and move.
class GuideViewModel : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  // "loading", "error", "empty" (no channels) or "ready".
  Q_PROPERTY(QString status READ status NOTIFY channelsChanged)
  Q_PROPERTY(kelv::FailureInfo* failure READ failure NOTIFY channelsChanged)
  // Whether an empty guide is that of the category chosen on Live TV, not of all channels.
  Q_PROPERTY(bool categoryEmpty READ categoryEmpty NOTIFY channelsChanged)
  Q_PROPERTY(QAbstractItemModel* channels READ channels CONSTANT)
  Q_PROPERTY(QStringList hourLabels READ hourLabels NOTIFY hourLabelsChanged)
  Q_PROPERTY(double offset READ offset WRITE setOffset NOTIFY offsetChanged)
  // Width of the programme area on screen; the offset stays within it.
  Q_PROPERTY(double viewportWidth READ viewportWidth WRITE setViewportWidth NOTIFY offsetChanged)
  Q_PROPERTY(double maxOffset READ maxOffset NOTIFY offsetChanged)
  // Strip position of the time the keyboard goes to along the rows: now,
  // again after each jump to now.
  Q_PROPERTY(double focusX READ focusX NOTIFY focusXChanged)
  Q_PROPERTY(double stripWidth READ stripWidth CONSTANT)
  Q_PROPERTY(double hourWidth READ hourWidth CONSTANT)
  Q_PROPERTY(double channelColumnWidth READ channelColumnWidth CONSTANT)
  Q_PROPERTY(double rowHeight READ rowHeight CONSTANT)
  Q_PROPERTY(double rulerHeight READ rulerHeight CONSTANT)
  Q_PROPERTY(kelv::ProgramSheetModel* sheet READ sheet CONSTANT)

 public:
  explicit GuideViewModel(QObject* parent = nullptr);
  // `localNow` fixes the window's start; the current time when invalid.
  GuideViewModel(state::Container& container, QDateTime localNow = {}, QObject* parent = nullptr);
  ~GuideViewModel() override;

  [[nodiscard]] QString status() const;
  [[nodiscard]] FailureInfo* failure() const { return failure_.get(); }
  [[nodiscard]] bool categoryEmpty() const;
  [[nodiscard]] QAbstractItemModel* channels() { return &channels_; }
  [[nodiscard]] const Channel* channelAt(int row) const { return channels_.channelAt(row); }
  [[nodiscard]] QStringList hourLabels() const;
  [[nodiscard]] double offset() const noexcept { return offset_; }
  void setOffset(double offset);
  [[nodiscard]] double viewportWidth() const noexcept { return viewportWidth_; }
  void setViewportWidth(double width);
  [[nodiscard]] double maxOffset() const;
  [[nodiscard]] double focusX() const noexcept { return focusX_; }
  [[nodiscard]] static double stripWidth();
  [[nodiscard]] static double hourWidth();
  [[nodiscard]] static double channelColumnWidth();
  [[nodiscard]] static double rowHeight();
  [[nodiscard]] static double rulerHeight();
  [[nodiscard]] ProgramSheetModel* sheet() { return &sheet_; }

  [[nodiscard]] state::Container& container() const { return *container_; }
  [[nodiscard]] const QDateTime& windowStart() const noexcept { return windowStart_; }
  [[nodiscard]] UtcTime windowStartUtc() const noexcept { return windowStartUtc_; }
  [[nodiscard]] UtcTime now() const { return clock_(); }

  Q_INVOKABLE void retry();
  Q_INVOKABLE void goToLiveTv();
  // Leaves the chosen category for all channels, here and on Live TV.
  Q_INVOKABLE void showAllChannels();
  Q_INVOKABLE void jumpToNow();
  Q_INVOKABLE void scrollBy(double dx);
  // Moves the offset just enough to show the strip span [left, left + width).
  Q_INVOKABLE void reveal(double left, double width);
  Q_INVOKABLE void playChannel(int row);

  // Called by a row's model when a programme cell is activated.
  void showProgram(const Channel& channel, const EpgProgram& program);

 signals:
  void channelsChanged();
  void hourLabelsChanged();
  void offsetChanged();
  void focusXChanged();

 private:
  void updateChannels();
  void play(const Channel& channel);

  // The guide's window starts at the hour of `localNow`.
  GuideViewModel(const QDateTime& localNow, QObject* parent);
  void attach(state::Container& container) override;

  state::Container* container_ = nullptr;
  std::vector<state::Subscription> subscriptions_;
  std::unique_ptr<FailureInfo> failure_;
  GuideChannelsModel channels_;
  // Whether a caller fixed the window's start; otherwise the guide's clock
  // sets it when the container arrives.
  bool fixedStart_ = false;
  UtcClock clock_ = utcNow;
  QDateTime windowStart_;
  UtcTime windowStartUtc_;
  double offset_ = 0;
  double viewportWidth_ = 0;
  double focusX_ = 0;
  bool jumpPending_ = true;
  ProgramSheetModel sheet_;
};

}  // namespace kelv
