/*
 * Builds one guide row's programme cells. rebind subscribes to the programme query of the row's
 * channel, and update reads it, drops programmes that fall wholly outside the strip and resets the
 * model. updateWindow then trims or extends the listed subset as the shared offset moves.
 * programs_ holds every kept programme, and listed_ holds ascending indexes into it for cells near
 * the view. data maps a model row through listed_ to its programme, so the ProgramRole index stays
 * stable while rows come and go; geometry roles are computed on each read from the guide's window
 * start.
 */
#include "features/guide/presentation/guide_row_model.h"

#include "features/guide/application/guide_providers.h"
#include "features/guide/domain/guide_geometry.h"
#include "features/guide/presentation/guide_view_model.h"
#include "l10n/date_formats.h"

#include <algorithm>
#include <cmath>

namespace kelv {

GuideRowModel::GuideRowModel(QObject* parent) : QAbstractListModel(parent) {}

GuideRowModel::~GuideRowModel() = default;

int GuideRowModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(listed_.size());
}

QVariant GuideRowModel::data(const QModelIndex& index, int role) const {
  // Returns nothing once the guide is gone, because the QPointer is cleared when the view model is
  // destroyed.
  if (!index.isValid() || index.row() >= rowCount() || !guide_) return {};
  const int program = listed_[static_cast<std::size_t>(index.row())];
  if (role == ProgramRole) return program;
  const EpgProgram& p = programs_[static_cast<std::size_t>(program)];
  switch (role) {
    case TitleRole:
      return QString::fromStdString(p.title);
    case LeftRole:
      return guide::cellSpan(p, guide_->windowStartUtc()).left;
    case WidthRole:
      return guide::cellSpan(p, guide_->windowStartUtc()).width;
    case OnAirRole:
      // On air is judged against the time of the last rebuild, not the current time, so it only
      // changes when update runs again.
      return p.startUtc <= builtAt_ && builtAt_ < p.endUtc;
    case TimesRole:
      return DateFormats::format(guide::localOf(p.startUtc), DateFormats::kTime) + QStringLiteral(" – ") +
             DateFormats::format(guide::localOf(p.endUtc), DateFormats::kTime);
    default:
      return {};
  }
}

QHash<int, QByteArray> GuideRowModel::roleNames() const {
  return {{TitleRole, "title"}, {LeftRole, "cellLeft"}, {WidthRole, "cellWidth"},
          {OnAirRole, "onAir"}, {TimesRole, "times"},   {ProgramRole, "program"}};
}

void GuideRowModel::setGuide(GuideViewModel* guide) {
  if (guide_ == guide) return;
  // The old offset link is dropped first so that a previous guide's scrolling no longer moves this
  // row.
  QObject::disconnect(offsetConnection_);
  guide_ = guide;
  if (guide_) {
    offsetConnection_ = connect(guide_, &GuideViewModel::offsetChanged, this, &GuideRowModel::updateWindow);
  }
  rebind();
  emit sourceChanged();
}

void GuideRowModel::setRow(int row) {
  if (row_ == row) return;
  row_ = row;
  rebind();
  emit sourceChanged();
}

void GuideRowModel::rebind() {
  // Clearing both first means a row past the channel list, or a channel without a tvg id, leaves
  // the model empty after update.
  subscription_.reset();
  channel_.reset();
  // The channel is copied into the optional, so the row keeps its guide id even if the channel
  // list changes later.
  if (guide_ && guide_->channelAt(row_)) channel_ = *guide_->channelAt(row_);
  const bool hasGuideId = channel_ && channel_->tvgId && !channel_->tvgId->empty();
  if (hasGuideId) {
    const auto& provider = rowProgramsProvider(*channel_->tvgId);
    subscription_ = guide_->container().listen(provider, [this] { update(); });
  }
  update();
}

void GuideRowModel::update() {
  std::vector<EpgProgram> next;
  if (guide_ && channel_ && channel_->tvgId && !channel_->tvgId->empty()) {
    // A failed query shows the row without data, as one without programmes.
    const auto& value = guide_->container().read(rowProgramsProvider(*channel_->tvgId));
    if (value.hasValue()) next = value.value();
  }
  // The fetch reaches past both ends of the strip; a programme with nothing
  // on the strip would be a cell the keyboard lands on and nobody sees.
  if (guide_) {
    const UtcTime start = guide_->windowStartUtc();
    std::erase_if(next, [start](const EpgProgram& p) {
      const auto span = guide::cellSpan(p, start);
      // Example: a programme starting 26 h 10 min after the window start has left 6280 >= 6240 and
      // goes; one ending exactly at the window start goes too.
      return span.left >= guide::kStripWidth || p.endUtc <= start;
    });
  }
  beginResetModel();
  programs_ = std::move(next);
  builtAt_ = guide_ ? guide_->now() : utcNow();
  listed_ = inWindow();
  endResetModel();
  emit programsChanged();
}

std::vector<int> GuideRowModel::inWindow() const {
  std::vector<int> out;
  if (!guide_) return out;
  const double hour = guide::kHourWidth;
  const double view = guide_->viewportWidth();
  // Example: offset 1000 and viewport 800 give from = floor(600/240)*240 = 480 and to =
  // ceil(2200/240)*240 = 2400.
  const double from = std::floor((guide_->offset() - view / 2) / hour) * hour;
  const double to = std::ceil((guide_->offset() + view * 1.5) / hour) * hour;
  for (int i = 0; i < programCount(); ++i) {
    const auto span = guide::cellSpan(programs_[static_cast<std::size_t>(i)], guide_->windowStartUtc());
    // A cell is kept when it overlaps [from, to) at all, so a programme that starts left of the
    // range is still listed while its tail reaches in.
    if (span.left < to && span.left + span.width > from) out.push_back(i);
  }
  return out;
}

// Rows leave and arrive one by one, so cells that stay keep their items
// (and the focus).
void GuideRowModel::updateWindow() {
  const std::vector<int> next = inWindow();
  if (next == listed_) return;
  // Removal walks backwards, so erasing a row leaves the rows still to check at their indexes;
  // binary_search relies on next being ascending, which the loop in inWindow produces.
  for (int row = rowCount() - 1; row >= 0; --row) {
    if (std::binary_search(next.begin(), next.end(), listed_[static_cast<std::size_t>(row)])) continue;
    beginRemoveRows({}, row, row);
    listed_.erase(listed_.begin() + row);
    endRemoveRows();
  }
  // After removals listed_ is an ordered subset of next, so each missing index is inserted at its
  // own position, e.g. listed [3,4] and next [2,3,4,5] insert 2 at row 0 and 5 at row 3.
  for (std::size_t i = 0; i < next.size(); ++i) {
    if (i < listed_.size() && listed_[i] == next[i]) continue;
    const int row = static_cast<int>(i);
    beginInsertRows({}, row, row);
    listed_.insert(listed_.begin() + row, next[i]);
    endInsertRows();
  }
}

void GuideRowModel::open(int program) {
  // program is an index into programs_ (the ProgramRole value), not a model row.
  if (!guide_ || !channel_ || program < 0 || program >= programCount()) return;
  guide_->showProgram(*channel_, programs_[static_cast<std::size_t>(program)]);
}

}  // namespace kelv
