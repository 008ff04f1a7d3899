#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QStringList>

#include <functional>

namespace kelv {

// One drop-down of the settings screen: its labels in order, the selected
// entry and the change a choice makes. A current value that matches no
// entry shows the first one, and nothing is written until the user chooses.
class SettingsChoice : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by SettingsViewModel")
  Q_PROPERTY(QStringList labels READ labels NOTIFY changed)
  Q_PROPERTY(int currentIndex READ currentIndex NOTIFY changed)

 public:
  using Labels = std::function<QStringList()>;
  using Current = std::function<int()>;  // -1 when the value matches no entry
  using Choose = std::function<void(int)>;

  SettingsChoice(Labels labels, Current current, Choose choose, QObject* parent);

  [[nodiscard]] QStringList labels() const { return labels_(); }
  [[nodiscard]] int currentIndex() const;
  // An index outside the labels (an empty choice) does nothing.
  Q_INVOKABLE void choose(int index);

 signals:
  void changed();

 private:
  Labels labels_;
  Current current_;
  Choose choose_;
};

}  // namespace kelv
