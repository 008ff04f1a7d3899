#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QString>
#include <QVariant>

#include <vector>

namespace kelv {

// One row of a menu, a choice list or a label/value sheet.
struct OptionEntry {
  enum class Kind { item, heading, divider };

  Kind kind = Kind::item;
  QString label{};
  QString icon{};
  // What choosing the row gives back; for a label/value sheet, the value shown.
  QVariant value{};
  // A choice of a set, shown with its checked mark.
  bool checkable = false;
  bool checked = false;
  bool enabled = true;
  // A stable name for the row's control ("sleep-15").
  QString key{};

  friend bool operator==(const OptionEntry&, const OptionEntry&) = default;
};

// The rows of one menu or sheet. Replacing the rows changes only what
// differs: changed rows report dataChanged, extra rows are inserted or removed.
class OptionListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by view models")
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

 public:
  // Role names carry an "option" prefix so delegates (buttons, menu items)
  // can declare them without clashing with their own properties.
  enum Role {
    KindRole = Qt::UserRole + 1,
    LabelRole,
    IconRole,
    ValueRole,
    CheckableRole,
    CheckedRole,
    EnabledRole,
    KeyRole
  };

  explicit OptionListModel(QObject* parent = nullptr);

  void setEntries(std::vector<OptionEntry> entries);
  [[nodiscard]] const std::vector<OptionEntry>& entries() const noexcept { return entries_; }
  // The row whose value equals `value`, or -1.
  Q_INVOKABLE int indexOfValue(const QVariant& value) const;
  // The first checked row, or -1.
  Q_INVOKABLE int checkedRow() const;

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

 signals:
  void countChanged();

 private:
  std::vector<OptionEntry> entries_;
};

}  // namespace kelv
