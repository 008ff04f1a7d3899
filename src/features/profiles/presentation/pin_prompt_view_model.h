#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace kelv {

// The one PIN prompt (profile PINs and the parental PIN): checks an entry
// against a stored PIN hash. Any number of attempts; the error stays once set.
class PinPromptViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString pinHash READ pinHash WRITE setPinHash NOTIFY pinHashChanged)
  // A custom title; empty shows the default "Enter PIN".
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
  Q_PROPERTY(QString displayTitle READ displayTitle NOTIFY titleChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
  Q_PROPERTY(int maxLength READ maxLength CONSTANT)

 public:
  static constexpr int kMaxLength = 8;

  explicit PinPromptViewModel(QObject* parent = nullptr);
  PinPromptViewModel(QString pinHash, QObject* parent);

  [[nodiscard]] const QString& pinHash() const noexcept { return pinHash_; }
  void setPinHash(const QString& hash);
  [[nodiscard]] const QString& title() const noexcept { return title_; }
  void setTitle(const QString& title);
  [[nodiscard]] QString displayTitle() const;
  [[nodiscard]] QString errorText() const;
  [[nodiscard]] static int maxLength() noexcept { return kMaxLength; }

  // The entry exactly as typed (not trimmed). A match emits unlocked; a
  // mismatch sets the error and emits wrongPin so the field is cleared.
  Q_INVOKABLE bool check(const QString& entry);

 signals:
  void pinHashChanged();
  void titleChanged();
  void errorChanged();
  void unlocked();
  void wrongPin();

 private:
  QString pinHash_;
  QString title_;
  bool wrong_ = false;
};

}  // namespace kelv
