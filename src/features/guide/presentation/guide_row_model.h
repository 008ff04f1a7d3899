#pragma once

#include "core/state/container.h"
#include "domain/entities/channel.h"
#include "domain/entities/epg.h"
#include "features/guide/presentation/guide_view_model.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QPointer>

#include <optional>
#include <vector>

namespace kelv {

// The programme cells of one guide row. A row delegate makes one when it is
// created: the row's programmes are fetched then and kept while it lives.
// Only the cells near the shown time span are listed, so a page of rows
// makes a few hundred cells rather than every programme of 26 hours;
// programmes keep their own index ("program") whatever is listed.
class GuideRowModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(kelv::GuideViewModel* guide READ guide WRITE setGuide NOTIFY sourceChanged)
  Q_PROPERTY(int row READ row WRITE setRow NOTIFY sourceChanged)
  // False while loading, on error, without programmes or without a guide id.
  Q_PROPERTY(bool hasPrograms READ hasPrograms NOTIFY programsChanged)
  Q_PROPERTY(int programCount READ programCount NOTIFY programsChanged)

 public:
  enum Role { TitleRole = Qt::UserRole + 1, LeftRole, WidthRole, OnAirRole, TimesRole, ProgramRole };

  explicit GuideRowModel(QObject* parent = nullptr);
  ~GuideRowModel() override;

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  [[nodiscard]] GuideViewModel* guide() const { return guide_; }
  void setGuide(GuideViewModel* guide);
  [[nodiscard]] int row() const noexcept { return row_; }
  void setRow(int row);
  [[nodiscard]] bool hasPrograms() const noexcept { return !programs_.empty(); }
  [[nodiscard]] int programCount() const noexcept { return static_cast<int>(programs_.size()); }

  // Opens the programme sheet.
  Q_INVOKABLE void open(int program);

 signals:
  void sourceChanged();
  void programsChanged();

 private:
  void rebind();
  void update();
  // Lists the programmes that meet the shown span widened by half a view
  // on each side, in whole hours so that small scrolls change nothing.
  void updateWindow();
  [[nodiscard]] std::vector<int> inWindow() const;

  QPointer<GuideViewModel> guide_;
  int row_ = -1;
  std::optional<Channel> channel_;
  state::Subscription subscription_;
  std::vector<EpgProgram> programs_;
  std::vector<int> listed_;  // indexes into programs_, in order
  QMetaObject::Connection offsetConnection_;
  UtcTime builtAt_;
};

}  // namespace kelv
