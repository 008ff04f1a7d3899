#pragma once

#include "core/platform/wake_lock.h"
#include "core/state/qml_container.h"
#include "features/multiscreen/presentation/channel_picker_model.h"
#include "features/multiscreen/presentation/multi_screen_tiles_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QSizeF>
#include <QVariantList>

#include <optional>

namespace kelv {

class MultiScreenController;
struct MultiScreenState;

// The multi-screen page: keeps the controller alive while the page exists,
// lays the tiles out, decides the page, grid and tile keys, and forwards the
// user's intents to the controller.
class MultiScreenViewModel : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(kelv::MultiScreenTilesModel* tiles READ tiles CONSTANT)
  Q_PROPERTY(kelv::ChannelPickerModel* picker READ picker CONSTANT)
  Q_PROPERTY(QSizeF gridSize READ gridSize WRITE setGridSize NOTIFY gridSizeChanged)
  Q_PROPERTY(bool compact READ compact NOTIFY stateChanged)
  Q_PROPERTY(int slotCount READ slotCount NOTIFY stateChanged)
  Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY stateChanged)
  Q_PROPERTY(bool moving READ moving NOTIFY stateChanged)
  Q_PROPERTY(bool multipleAudio READ multipleAudio NOTIFY stateChanged)
  Q_PROPERTY(double masterVolume READ masterVolume NOTIFY stateChanged)
  Q_PROPERTY(int quality READ quality NOTIFY stateChanged)
  Q_PROPERTY(bool rememberLayout READ rememberLayout NOTIFY stateChanged)
  Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY stateChanged)
  Q_PROPERTY(bool bandwidthWarningVisible READ bandwidthWarningVisible NOTIFY stateChanged)

 public:
  // Made by QML: works in the container of its engine.
  explicit MultiScreenViewModel(QObject* parent = nullptr);
  MultiScreenViewModel(state::Container& container, QObject* parent);
  ~MultiScreenViewModel() override;

  [[nodiscard]] MultiScreenTilesModel* tiles() noexcept { return &tiles_; }
  [[nodiscard]] ChannelPickerModel* picker() noexcept { return picker_ ? &*picker_ : nullptr; }
  [[nodiscard]] QSizeF gridSize() const noexcept { return gridSize_; }
  void setGridSize(QSizeF size);
  [[nodiscard]] bool compact() const;
  [[nodiscard]] int slotCount() const;
  [[nodiscard]] int selectedIndex() const;
  [[nodiscard]] bool moving() const;
  [[nodiscard]] bool multipleAudio() const;
  [[nodiscard]] double masterVolume() const;
  [[nodiscard]] int quality() const;
  [[nodiscard]] bool rememberLayout() const;
  [[nodiscard]] bool fullScreen() const noexcept { return fullScreen_; }
  [[nodiscard]] bool bandwidthWarningVisible() const noexcept { return bandwidthWarning_; }

  // Tells the ad layer a player is visible, then restores the saved session;
  // the page calls it once it is shown.
  Q_INVOKABLE void initialize();
  // Page keys (layout digits, full screen); true when handled.
  Q_INVOKABLE bool pageKey(int key);
  // Escape and Back: a maximised tile back into the layout, else the move
  // given up, else full screen left, else the page.
  Q_INVOKABLE void back();
  // Arrow keys of the grid; false lets the key go on (Up with no tile above).
  // The tiles stand where the layout puts them in every language, so Left is
  // the tile on the left also in right-to-left.
  Q_INVOKABLE bool arrowKey(int key);
  // Keys of a focused tile; false for keys it leaves to the grid and page.
  Q_INVOKABLE bool tileKey(int index, int key);
  // The keyboard came into a tile (Tab, Shift+Tab, a click on one of its
  // controls): the tile becomes the selected one, so that what the frame
  // marks is what Enter acts on.
  Q_INVOKABLE void tileFocused(int index);
  Q_INVOKABLE void setLayout(int count);
  // Gives the keyboard back to the selected tile (after a dialog or menu).
  Q_INVOKABLE void focusSelected();
  Q_INVOKABLE void closeBandwidthWarning(bool dontShowAgain);
  // A tap: selects, then asks for a channel for an empty slot or shows or
  // hides the controls of an occupied one. A mouse click only shows them:
  // the pointer that clicks has already shown them by entering the tile,
  // and hiding them would take away the button it aims at.
  Q_INVOKABLE void activate(int index, bool byMouse = false);
  Q_INVOKABLE void pickChannel(int index);
  // The picker's row was activated: its channel goes to the slot being picked for.
  Q_INVOKABLE void choosePicked(int row);
  // A wheel turn over a tile; a positive angle (away from the user) is louder.
  Q_INVOKABLE void wheel(int index, double angleDeltaY);
  // The tile menu's entries for a slot: maps of id, label and glyph name.
  Q_INVOKABLE QVariantList tileMenu(int index) const;
  Q_INVOKABLE void menuChosen(int index, const QString& id);

  Q_INVOKABLE void toggleMute(int index);
  Q_INVOKABLE void setVolume(int index, double volume);
  Q_INVOKABLE void toggleMaximize(int index);
  Q_INVOKABLE void beginMove(int index);
  Q_INVOKABLE void cancelMove();
  Q_INVOKABLE void clearSlot(int index);
  Q_INVOKABLE void retry(int index);
  Q_INVOKABLE void swap(int from, int to);
  // A tile dragged onto another; dropping on itself is refused (false).
  Q_INVOKABLE bool dropTile(int from, int to);
  Q_INVOKABLE void setMasterVolume(double volume);
  Q_INVOKABLE void setMultipleAudio(bool multiple);
  Q_INVOKABLE void setQuality(int quality);
  Q_INVOKABLE void muteAll();
  Q_INVOKABLE void toggleRemember();
  Q_INVOKABLE void toggleFullScreen();
  Q_INVOKABLE void leave();
  // The application went to the background (false) or came back (true).
  Q_INVOKABLE void setForeground(bool foreground);

 signals:
  void gridSizeChanged();
  void stateChanged();
  // The page opens the channel picker for this slot.
  void pickRequested(int index);
  // The tile shows its controls when hidden and hides them when shown.
  void controlsToggled(int index);
  // The tile shows its controls (restarting their timer).
  void controlsShown(int index);
  // The page shows the tile menu for this slot.
  void menuRequested(int index);
  // A layout key was handled: the grid keeps the focus on the selected tile.
  void focusTile(int index);

 private:
  MultiScreenController& controller();
  [[nodiscard]] const MultiScreenState& state() const;
  [[nodiscard]] std::vector<QRectF> currentRects() const;
  void refresh();

  void attach(state::Container& container) override;

  state::Container* container_ = nullptr;
  state::Subscription keepAlive_;
  state::Subscription settingsWatch_;
  MultiScreenTilesModel tiles_;
  std::optional<ChannelPickerModel> picker_;  // Made with the container.
  QSizeF gridSize_;
  bool fullScreen_ = false;
  bool bandwidthWarning_ = false;
  bool initialized_ = false;
  bool backgrounded_ = false;
  std::optional<int> pickingFor_;
  // The display stays awake while the page is open.
  std::optional<platform::WakeLockHold> wakeLock_;  // Made with the container.
};

}  // namespace kelv
