#pragma once

#include "domain/entities/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_messages.h"

#include <QtQml/qqmlregistration.h>
#include <QString>

namespace kelv {

// The active interface language for QML and C++. A language change emits
// languageChanged once on every instance, so all bindings re-evaluate at once.
// In QML a plain message is `L10n.back`; a parameterised one is
// `L10n.messages.seasonsCount(n)`: reading `messages` makes the binding follow
// the language, which a bare method call (`L10n.seasonsCount(n)`) would not.
// Each QML engine creates its own instance; C++ view models use instance().
// The base is named in full so that the QML type registrar can find it.
class L10n final : public kelv::L10nMessages {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString localeName READ localeName NOTIFY languageChanged FINAL)
  Q_PROPERTY(bool isRightToLeft READ isRightToLeft NOTIFY languageChanged FINAL)
  Q_PROPERTY(kelv::L10nMessages* messages READ messages NOTIFY languageChanged FINAL)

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
  [[nodiscard]] L10nMessages* messages() { return this; }
  Q_INVOKABLE bool setLanguageCode(const QString& code);

 protected:
  [[nodiscard]] const AppLocalizations& catalog() const override;
};

}  // namespace kelv
