/*
 * Serves the language picker's rows to QML, one per entry of kAppLanguages, with each row's name,
 * direction, key and whether it is the current language. The current language changes only through
 * setCurrent; choose merely asks for a change with changeRequested. A change of interface language
 * in L10n refreshes every row and the current-language properties.
 */
#include "shared/widgets/language/language_list_model.h"

#include "l10n/l10n.h"
#include "l10n/language_display_name.h"

namespace kelv {

LanguageListModel::LanguageListModel(QObject* parent) : QAbstractListModel(parent) {
  // The `system` row's name and direction follow the interface language.
  connect(&L10n::instance(), &L10n::languageChanged, this, [this] {
    // Every row's display name is rendered in the interface language, so all rows refresh, not
    // just `system`; currentChanged follows because currentName and currentRightToLeft read the
    // same state.
    emit dataChanged(index(0), index(rowCount() - 1), {DisplayNameRole, RightToLeftRole});
    emit currentChanged();
  });
}

void LanguageListModel::setCurrent(int language) {
  // Out-of-range values and the language already current are ignored, so a no-op fires no signal.
  if (language < 0 || language >= rowCount() || language == current()) return;
  const int previous = current();
  current_ = kAppLanguages[static_cast<std::size_t>(language)];
  // Only the two rows whose Selected state flips are refreshed: going from 0 to 2 updates rows 0
  // and 2.
  emit dataChanged(index(previous), index(previous), {SelectedRole});
  emit dataChanged(index(language), index(language), {SelectedRole});
  emit currentChanged();
}

QString LanguageListModel::currentName() const { return languageDisplayName(L10n::current(), current_); }

bool LanguageListModel::rightToLeft(AppLanguage language) {
  if (language == AppLanguage::system) return L10n::instance().isRightToLeft();
  return language == AppLanguage::arabic;
}

int LanguageListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(kAppLanguages.size());
}

QVariant LanguageListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const AppLanguage language = kAppLanguages[static_cast<std::size_t>(index.row())];
  switch (role) {
    case LanguageRole:
      return index.row();
    case KeyRole:
      // A name for the row's control that does not change with the interface language, unlike the
      // display name.
      return QStringLiteral("language-") + QString::fromLatin1(appLanguageName(language));
    case DisplayNameRole:
      return languageDisplayName(L10n::current(), language);
    case RightToLeftRole:
      return rightToLeft(language);
    case SelectedRole:
      return language == current_;
    default:
      return {};
  }
}

QHash<int, QByteArray> LanguageListModel::roleNames() const {
  return {{LanguageRole, "language"},
          {KeyRole, "key"},
          {DisplayNameRole, "displayName"},
          {RightToLeftRole, "rightToLeft"},
          {SelectedRole, "selected"}};
}

// Unlike setCurrent, this leaves current_ as it is; current moves only when setCurrent is called.
void LanguageListModel::choose(int row) {
  if (row < 0 || row >= rowCount() || row == current()) return;
  emit changeRequested(row);
}

}  // namespace kelv
