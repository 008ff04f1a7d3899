/*
 * Backs the QML category selector for one kind. Once attached to a container, it subscribes to the
 * browse provider of the current kind, and every change rebuilds the panel rows and the reorder
 * list. Hide, restore, sort and reorder requests go to the category preferences as detached tasks;
 * this model then waits for the provider to report new data rather than editing its rows. The page
 * holds the selection and feeds it back through selectedId, while the model only emits chosen.
 */
#include "features/categories/presentation/category_browser_model.h"

#include "core/async/detach.h"
#include "features/ads/application/ad_manager.h"
#include "features/categories/application/category_preferences.h"
#include "features/categories/application/category_providers.h"
#include "features/categories/categories_log.h"
#include "features/categories/domain/special_category_ids.h"
#include "l10n/l10n.h"

#include <algorithm>
#include <utility>

namespace kelv {
namespace {

// An empty QString is the all selection, stored as no value.
std::optional<std::string> idFrom(const QString& id) {
  return id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString());
}

}  // namespace

CategoryBrowserModel::CategoryBrowserModel(QObject* parent) : QObject(parent), rows_(this), order_(this) {}

CategoryBrowserModel::CategoryBrowserModel(state::Container& container, QObject* parent)
    : CategoryBrowserModel(parent) {
  attach(container);
}

void CategoryBrowserModel::attach(state::Container& container) {
  container_ = &container;
  // Row labels come from the current language, so a language change rebuilds them.
  connect(&L10n::instance(), &L10n::languageChanged, this, &CategoryBrowserModel::rebuild);
  listen();
}

QString CategoryBrowserModel::kind() const { return QString::fromUtf8(enumName(kind_)); }

void CategoryBrowserModel::setKind(const QString& kind) {
  // An unknown kind name, or the current kind, changes nothing.
  const auto parsed = enumFromName<CategoryKind>(kind.toStdString());
  if (!parsed || *parsed == kind_) return;
  kind_ = *parsed;
  // Subscribes to the new kind's provider before announcing the change.
  listen();
  emit kindChanged();
}

QString CategoryBrowserModel::selectedId() const {
  return QString::fromStdString(selected_.value_or(std::string()));
}

int CategoryBrowserModel::selectedRow() const {
  const auto& rows = rows_.rows();
  const auto it =
      std::find_if(rows.begin(), rows.end(), [](const CategoryPanelRow& row) { return row.selected; });
  // The result is -1 when no row is ticked, for example when a search filters out the selected
  // category.
  return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

void CategoryBrowserModel::setSelectedId(const QString& id) {
  // Compares parsed values, so "" and no selection count as the same.
  if (idFrom(id) == selected_) return;
  selected_ = idFrom(id);
  rebuild();
  emit selectedIdChanged();
}

void CategoryBrowserModel::setAllLabel(const QString& label) {
  if (label == allLabel_) return;
  allLabel_ = label;
  rebuild();
  emit allLabelChanged();
}

void CategoryBrowserModel::setSearch(const QString& text) {
  if (text == search_) return;
  search_ = text;
  rebuild();
  emit searchChanged();
}

const CategoryBrowse* CategoryBrowserModel::browse() const {
  const auto& value = container_->read(categoryBrowseProvider(kind_));
  return value.hasValue() ? &value.value() : nullptr;
}

QString CategoryBrowserModel::status() const {
  const auto& value = container_->read(categoryBrowseProvider(kind_));
  // A value wins over an error; with neither, the list is still loading.
  if (value.hasValue()) return QStringLiteral("ready");
  return value.hasError() ? QStringLiteral("error") : QStringLiteral("loading");
}

int CategoryBrowserModel::sortMode() const {
  const auto* b = browse();
  // The sort mode is -1 until the browse data has loaded.
  return b ? static_cast<int>(b->sortMode) : -1;
}

bool CategoryBrowserModel::customSort() const {
  return sortMode() == static_cast<int>(CategorySortMode::custom);
}

QString CategoryBrowserModel::emptyText() const {
  const auto* b = browse();
  // Without a search the all row is always present, so a text appears only when a search leaves no
  // rows.
  if (!b || rows_.rowCount() > 0) return {};
  const auto& t = L10n::current();
  // noCategories appears when the kind has no categories at all, visible or hidden; otherwise
  // noCategoriesMatch.
  return b->visible.empty() && b->hidden.empty() ? t.noCategories() : t.noCategoriesMatch();
}

int CategoryBrowserModel::hiddenMatches() const {
  for (const auto& row : rows_.rows()) {
    // The hidden header's count is the number of hidden categories that match the search.
    if (row.kind == CategoryPanelRow::Kind::hiddenHeader)
      return static_cast<int>(row.entry.count.value_or(0));
  }
  return 0;
}

QString CategoryBrowserModel::selectorLabel() const {
  return QString::fromStdString(
      selectorText(browse(), selected_, allLabel_.toStdString(), L10n::current().navFavorites().toStdString())
          .label);
}

QString CategoryBrowserModel::selectorCount() const {
  const auto count =
      selectorText(browse(), selected_, allLabel_.toStdString(), L10n::current().navFavorites().toStdString())
          .count;
  return count ? QString::number(*count) : QString();
}

void CategoryBrowserModel::listen() {
  // Each provider change reports the new browse data first, then rebuilds the rows.
  subscription_ = container_->listen(categoryBrowseProvider(kind_), [this] {
    emit browseChanged();
    rebuild();
  });
  // Runs once at subscription as well, because the newly selected kind may already have a value.
  emit browseChanged();
  rebuild();
}

void CategoryBrowserModel::rebuild() {
  const auto* b = browse();
  if (!b) {
    // While the data is loading or has failed, the list has no rows.
    rows_.setRows({});
  } else {
    rows_.setRows(buildCategoryRows(*b, search_.toStdString(), selected_, allLabel_.toStdString(),
                                    L10n::current().navFavorites().toStdString(), showHidden_));
    // The reorder list is reset to the visible categories on every rebuild.
    order_.setCategories(b->visible);
    // A selection no longer listed (a custom group deleted on the favourites
    // page, a category the lock now hides) leaves the list on all items, not
    // on an empty list with nothing ticked. Told from the event loop: the
    // selection may come from the page's binding, which the answer changes.
    if (selectionUnlisted() && !std::exchange(fallbackQueued_, true)) {
      QMetaObject::invokeMethod(
          this,
          [this] {
            // Cleared first so that a later rebuild can queue again.
            fallbackQueued_ = false;
            // Checked again because the page may have changed the selection before this runs.
            if (selectionUnlisted()) emit chosen(QString());
          },
          Qt::QueuedConnection);
    }
  }
  emit rowsChanged();
  emit selectionTextChanged();
}

bool CategoryBrowserModel::selectionUnlisted() const {
  const auto* b = browse();
  // Both "all" and unloaded data count as listed.
  return b && selected_ && b->specialById(selected_) == nullptr && b->byId(selected_) == nullptr;
}

void CategoryBrowserModel::activate(int row) {
  // Rows outside the current list are ignored.
  if (row < 0 || row >= rows_.rowCount()) return;
  const CategoryPanelRow& r = rows_.rows()[static_cast<std::size_t>(row)];
  switch (r.kind) {
    case CategoryPanelRow::Kind::hiddenHeader:
      toggleShowHidden();
      return;
    case CategoryPanelRow::Kind::hidden:
      restore(QString::fromStdString(*r.entry.id));
      return;
    case CategoryPanelRow::Kind::entry:
      break;
  }
  // Only entry rows reach this point, and only these are reported as ad actions.
  if (countsActions_) container_->notifier(adManagerProvider).recordAction();
  // The all row has no id and is reported as "".
  emit chosen(QString::fromStdString(r.entry.id.value_or(std::string())));
}

void CategoryBrowserModel::hide(const QString& id) {
  const auto* b = browse();
  const ContentCategory* category = b ? b->byId(idFrom(id)) : nullptr;
  // The message falls back to the id when the category is not in the loaded data.
  const QString name = category ? QString::fromStdString(category->name) : id;
  QPointer<CategoryBrowserModel> self(this);
  // The coroutine lambda captures nothing and takes its values as parameters, which are copied
  // into the coroutine frame and so outlive this call.
  auto task = [](QPointer<CategoryBrowserModel> self, std::shared_ptr<CategoryPreferences> prefs,
                 CategoryKind kind, QString id, QString name) -> QCoro::Task<void> {
    auto hiding = prefs->hide(kind, id.toStdString());
    co_await std::move(hiding);
    // The model may have been destroyed while the preference was being saved.
    if (!self) co_return;
    // Hiding the selected category sends the page back to all items.
    if (self->selectedId() == id) emit self->chosen(QString());
    emit self->hidden(id, L10n::current().categoryHidden(name));
  }(self, container_->read(categoryPreferencesProvider), kind_, id, name);
  detach(std::move(task), lcCategories());
}

void CategoryBrowserModel::restore(const QString& id) {
  // Nothing is rebuilt here; the rows change only when the browse provider's listener fires.
  detach(container_->read(categoryPreferencesProvider)->restore(kind_, id.toStdString()), lcCategories());
}

void CategoryBrowserModel::restoreAll() {
  detach(container_->read(categoryPreferencesProvider)->restoreAll(kind_), lcCategories());
}

void CategoryBrowserModel::setSort(int mode) {
  // Rejects values outside 0 through the value of custom.
  if (mode < 0 || mode > static_cast<int>(CategorySortMode::custom)) return;
  detach(
      container_->read(categoryPreferencesProvider)->setSortMode(kind_, static_cast<CategorySortMode>(mode)),
      lcCategories());
}

void CategoryBrowserModel::toggleReordering() {
  // This only flips the flag, and the rows are left alone.
  reordering_ = !reordering_;
  emit reorderingChanged();
}

void CategoryBrowserModel::toggleShowHidden() {
  showHidden_ = !showHidden_;
  // A rebuild is needed because the hidden rows are only listed while showHidden is on;
  // rowsChanged also notifies the showHidden property.
  rebuild();
}

void CategoryBrowserModel::moveCategory(int from, int to) {
  // An invalid or empty move saves nothing.
  if (!order_.moveRow(from, to)) return;
  // Saves every visible id in its new order, not just the moved one.
  detach(container_->read(categoryPreferencesProvider)->saveOrder(kind_, order_.ids()), lcCategories());
}

}  // namespace kelv
