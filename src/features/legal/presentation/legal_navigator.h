#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <QQuickItem>

namespace kelv {

// showLegalDocument for QML: opens a legal page or the FAQ over the root view
// that holds `context`; closing it gives the focus back to `context`.
class LegalNavigator : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // In the order of LegalDocument.
  enum Document { Privacy, DataProtection, Terms, Faq };
  Q_ENUM(Document)

  explicit LegalNavigator(QObject* parent = nullptr) : QObject(parent) {}

  // Returns the page shown, or nullptr when `context` is in no window.
  Q_INVOKABLE QQuickItem* show(QQuickItem* context, int document);
  // The licences of the libraries the app is built with.
  Q_INVOKABLE QQuickItem* showLicenses(QQuickItem* context);
};

}  // namespace kelv
