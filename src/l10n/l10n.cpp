/*
 * Keeps one shared active catalogue and the list of live L10n objects. active() creates this state
 * on first use and makes English current. catalogueFor builds each language's catalogue once and
 * keeps it, so references handed out stay valid. setCurrentLanguage checks and canonicalises the
 * code, switches the pointer and signals each registered instance; the constructors and
 * destructors keep the instance list up to date.
 */
#include "l10n/l10n.h"

#include "core/logging/app_logger.h"
#include "l10n/l10n_log.h"
#include "l10n/locale_resolution.h"

#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace kelv {
namespace {

// UI thread only, like every catalogue user.
struct ActiveLanguage {
  // Catalogues are kept once made, so a reference from current() never dangles.
  std::map<QString, std::unique_ptr<AppLocalizations>> catalogues;
  const AppLocalizations* current = nullptr;
  std::vector<L10n*> instances;

  const AppLocalizations& catalogueFor(const QString& language) {
    // operator[] inserts an empty slot for a new language, and the lookup fills it; later calls
    // for the same code return that same object.
    auto& slot = catalogues[language];
    if (!slot) {
      slot = lookupAppLocalizations(language);
    }
    return *slot;
  }
};

ActiveLanguage& active() {
  static ActiveLanguage state;
  if (state.current == nullptr) {
    state.current = &state.catalogueFor(QStringLiteral("en"));
  }
  return state;
}

}  // namespace

L10n::L10n(QObject* parent) : L10nMessages(parent) { active().instances.push_back(this); }

L10n::~L10n() {
  auto& instances = active().instances;
  // Erase-remove deletes this instance's entry, so a later language change never signals a
  // destroyed object.
  instances.erase(std::remove(instances.begin(), instances.end(), this), instances.end());
}

L10n& L10n::instance() {
  // Never deleted: it must outlive every view model that follows it.
  static L10n* shared = new L10n();
  return *shared;
}

const AppLocalizations& L10n::current() { return *active().current; }

bool L10n::setCurrentLanguage(const QString& code) {
  if (!isSupportedLocale(code)) {
    AppLogger::instance().warning(lcL10n(), QStringLiteral("Unsupported language \"%1\" ignored").arg(code));
    return false;
  }
  auto& state = active();
  const AppLocalizations& next = state.catalogueFor(canonicalLanguageCode(code));
  // Choosing the active language again, or a code that canonicalises to it, emits nothing and
  // still returns true.
  if (&next == state.current) {
    return true;
  }
  state.current = &next;
  // Guarded copies: a receiver may create or destroy instances.
  const std::vector<QPointer<L10n>> instances(state.instances.begin(), state.instances.end());
  for (const auto& instance : instances) {
    if (instance) {
      emit instance->languageChanged();
    }
  }
  return true;
}

void L10n::setAppLanguage(AppLanguage language) {
  const auto code = appLanguageCode(language);
  // A setting without a code resolves the language from the system's preferred UI languages.
  setCurrentLanguage(code ? QString::fromLatin1(code->data(), static_cast<qsizetype>(code->size()))
                          : resolveSystemLocale(QLocale::system().uiLanguages()));
}

QString L10n::localeName() const { return current().localeName(); }

bool L10n::isRightToLeft() const {
  // The direction comes from Qt's locale data for the active locale name.
  return QLocale(current().localeName()).textDirection() == Qt::RightToLeft;
}

bool L10n::setLanguageCode(const QString& code) { return setCurrentLanguage(code); }

const AppLocalizations& L10n::catalog() const { return current(); }

}  // namespace kelv
