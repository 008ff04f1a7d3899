#pragma once

#include "domain/entities/app_language.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>

namespace kelv {

// The rows of the language picker, every AppLanguage in the pickers' order,
// and the picker's decision: a choice is a change only when it differs from
// the current language.
class LanguageListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int current READ current WRITE setCurrent NOTIFY currentChanged)
  Q_PROPERTY(QString currentName READ currentName NOTIFY currentChanged)
  Q_PROPERTY(bool currentRightToLeft READ currentRightToLeft NOTIFY currentChanged)

 public:
  enum Role { LanguageRole = Qt::UserRole + 1, KeyRole, DisplayNameRole, RightToLeftRole, SelectedRole };

  explicit LanguageListModel(QObject* parent = nullptr);

  // The AppLanguage value as an int; rows follow the enum's order.
  [[nodiscard]] int current() const noexcept { return static_cast<int>(current_); }
  void setCurrent(int language);
  [[nodiscard]] QString currentName() const;
  [[nodiscard]] bool currentRightToLeft() const { return rightToLeft(current_); }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  // A row was tapped: emits changeRequested when its language is not the current one.
  Q_INVOKABLE void choose(int row);

  // Arabic reads right to left, `system` follows the interface, the rest left to right.
  [[nodiscard]] static bool rightToLeft(AppLanguage language);

 signals:
  void currentChanged();
  void changeRequested(int language);

 private:
  AppLanguage current_ = AppLanguage::system;
};

}  // namespace kelv
