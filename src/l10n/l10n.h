#pragma once

#include "domain/entities/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_messages.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kelv {

// The active interface language for QML and C++. QML reads every message as
// L10n.key (plain) or L10n.key(args) (parameterised); a language change emits
// languageChanged once on every instance, so all bindings re-evaluate at once.
// Each QML engine creates its own instance; C++ view models use instance().
// The base is named in full so that the QML type registrar can find it.
class L10n final : public kelv::L10nMessages {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString localeName READ localeName NOTIFY languageChanged FINAL)
  Q_PROPERTY(bool isRightToLeft READ isRightToLeft NOTIFY languageChanged FINAL)

 public:
  explicit L10n(QObject* parent = nullptr);
  ~L10n() override;

  // The process-wide instance whose languageChanged C++ code can follow.
  [[nodiscard]] static L10n& instance();
  // The active catalogue; stays valid for the life of the program.
  [[nodiscard]] static const AppLocalizations& current();
  // Makes the language of `code` ("de", "pt-BR") active. An unsupported code
  // is logged and changes nothing.
  static bool setCurrentLanguage(const QString& code);
  // Applies the interface-language setting; `system` follows the system's
  // preferred languages.
  static void setAppLanguage(AppLanguage language);

  [[nodiscard]] QString localeName() const;
  [[nodiscard]] bool isRightToLeft() const;
  Q_INVOKABLE bool setLanguageCode(const QString& code);

 protected:
  [[nodiscard]] const AppLocalizations& catalog() const override;
};

}  // namespace kelv
