#pragma once

#include "routing/route_table.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QObject>
#include <QVariantList>

#include <functional>
#include <optional>

namespace kelv {

// The page stack, as a list model. A push or a pop adds or removes only the
// top page, so the pages under it stay made, with their place and focus.
class RouterPagesModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { PageRole = Qt::UserRole + 1, LocationRole, ShellRole, ParamsRole };

  using QAbstractListModel::QAbstractListModel;

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  [[nodiscard]] const std::vector<RouteMatch>& entries() const noexcept { return entries_; }
  void push(RouteMatch entry);
  void pop();
  // Keeps the pages both stacks share from the bottom and replaces the rest.
  void follow(const std::vector<RouteMatch>& entries);

 private:
  std::vector<RouteMatch> entries_;
};

// The app's one router: a page stack driven by go/push/pop, with a redirect
// gate consulted before every location takes effect.
class AppRouter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by routerProvider")
  Q_PROPERTY(QVariantList stack READ stack NOTIFY stackChanged)
  Q_PROPERTY(QString location READ location NOTIFY stackChanged)
  Q_PROPERTY(QString error READ error NOTIFY stackChanged)
  Q_PROPERTY(QAbstractItemModel* pages READ pages CONSTANT)

 public:
  static constexpr int kMaxRedirects = 5;
  // Returns the location to go to instead, or nullopt to let it through.
  using Redirect = std::function<std::optional<QString>(const QString& matchedLocation)>;

  AppRouter(QString initialLocation, Redirect redirect, QObject* parent = nullptr);

  Q_INVOKABLE void go(const QString& location);
  Q_INVOKABLE void push(const QString& location);
  Q_INVOKABLE bool canPop() const { return entries().size() > 1; }
  Q_INVOKABLE void pop();

  [[nodiscard]] QString location() const;
  [[nodiscard]] QString error() const { return error_; }
  // One map per page, bottom first: route, page, location, navigator, params.
  [[nodiscard]] QVariantList stack() const;
  [[nodiscard]] const std::vector<RouteMatch>& entries() const noexcept { return pages_.entries(); }
  [[nodiscard]] QAbstractItemModel* pages() { return &pages_; }

 signals:
  void stackChanged();

 private:
  // Applies the gate; nullopt when the location matches no route or loops.
  std::optional<RouteMatch> resolve(const QString& location);

  Redirect redirect_;
  QString error_;
  RouterPagesModel pages_;
};

}  // namespace kelv
