#pragma once

#include "core/state/qml_container.h"
#include "domain/entities/profile.h"
#include "shared/widgets/popups/option_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointF>

#include <array>

namespace kelv {

// The subtitle appearance sheet: edits a copy of the active profile's
// subtitle style with a live preview and stores it with the profile on Save.
// Closing without saving discards the edits.
class SubtitleSettingsModel : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(double fontScale READ fontScale NOTIFY changed)
  Q_PROPERTY(double backgroundOpacity READ backgroundOpacity NOTIFY changed)
  Q_PROPERTY(double bottomPadding READ bottomPadding NOTIFY changed)
  Q_PROPERTY(QColor textColor READ textColor NOTIFY changed)
  Q_PROPERTY(int edgeStyle READ edgeStyle NOTIFY changed)
  // Slider positions: the stored value limited to the slider's range.
  Q_PROPERTY(double sizeSlider READ sizeSlider NOTIFY changed)
  Q_PROPERTY(double opacitySlider READ opacitySlider NOTIFY changed)
  Q_PROPERTY(double positionSlider READ positionSlider NOTIFY changed)
  Q_PROPERTY(QString sizeLabel READ sizeLabel NOTIFY changed)
  Q_PROPERTY(QString opacityLabel READ opacityLabel NOTIFY changed)
  // The preview's text size and its distance from the panel's bottom edge.
  Q_PROPERTY(double previewFontSize READ previewFontSize NOTIFY changed)
  Q_PROPERTY(double previewBottom READ previewBottom NOTIFY changed)
  Q_PROPERTY(bool shadowVisible READ shadowVisible NOTIFY changed)
  Q_PROPERTY(QPointF shadowOffset READ shadowOffset NOTIFY changed)
  Q_PROPERTY(double shadowBlur READ shadowBlur NOTIFY changed)
  Q_PROPERTY(kelv::OptionListModel* colors READ colors CONSTANT)
  Q_PROPERTY(kelv::OptionListModel* edges READ edges CONSTANT)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)

 public:
  static constexpr std::array<std::int64_t, 5> kColors{0xFFFFFFFF, 0xFFF5E642, 0xFF7BE3AF, 0xFF8AE4EF,
                                                       0xFFFF9FB8};

  // In the app's container.
  explicit SubtitleSettingsModel(QObject* parent = nullptr);
  SubtitleSettingsModel(state::Container& container, QObject* parent = nullptr);

  [[nodiscard]] const SubtitleStyle& style() const noexcept { return style_; }
  [[nodiscard]] double fontScale() const noexcept { return style_.fontScale; }
  [[nodiscard]] double backgroundOpacity() const noexcept { return style_.backgroundOpacity; }
  [[nodiscard]] double bottomPadding() const noexcept { return style_.bottomPadding; }
  [[nodiscard]] QColor textColor() const;
  [[nodiscard]] int edgeStyle() const noexcept { return static_cast<int>(style_.edgeStyle); }
  [[nodiscard]] double sizeSlider() const;
  [[nodiscard]] double opacitySlider() const;
  [[nodiscard]] double positionSlider() const;
  [[nodiscard]] QString sizeLabel() const;
  [[nodiscard]] QString opacityLabel() const;
  [[nodiscard]] double previewFontSize() const;
  [[nodiscard]] double previewBottom() const;
  [[nodiscard]] bool shadowVisible() const noexcept { return style_.edgeStyle != SubtitleEdgeStyle::none; }
  [[nodiscard]] QPointF shadowOffset() const;
  [[nodiscard]] double shadowBlur() const;
  [[nodiscard]] OptionListModel* colors() { return &colors_; }
  [[nodiscard]] OptionListModel* edges() { return &edges_; }
  [[nodiscard]] bool saving() const noexcept { return saving_; }

  // Slider values snap to the slider's steps.
  Q_INVOKABLE void setFontScale(double value);
  Q_INVOKABLE void setBackgroundOpacity(double value);
  Q_INVOKABLE void setBottomPadding(double value);
  // One of kColors; any other colour is refused.
  Q_INVOKABLE void setTextColor(const QColor& color);
  Q_INVOKABLE void setEdgeStyle(int edge);
  // Stores the style with the active profile, then asks to close. Without an
  // active profile it does nothing; a failed save keeps the sheet open.
  Q_INVOKABLE void save();
  QCoro::Task<void> saveStyle();

 signals:
  void changed();
  void closeRequested();

 private:
  void edit(const SubtitleStyle::Changes& changes);
  void refreshChoices();

  void attach(state::Container& container) override;

  state::Container* container_ = nullptr;
  SubtitleStyle style_;
  OptionListModel colors_;
  OptionListModel edges_;
  bool saving_ = false;
};

}  // namespace kelv
