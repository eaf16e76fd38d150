#include "FailureAlert.h"

#include "ui/AlertSizing.h"
#include "ui/Palette.h"
#include "ui/SymbolImage.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QStringList>

namespace FailureAlert {

QString informativeText(const Failure &failure, const std::optional<QString> &detail) {
  QStringList parts;
  if (detail) parts.append(*detail);
  parts.append(failure.message);
  return parts.join(QLatin1Char(' '));
}

void present(const QString &message, const Failure &failure, const std::optional<QString> &detail) {
  if (failure.kind<Kind>() == Kind::cancelled) return;
  auto *box = new QMessageBox;
  box->setAttribute(Qt::WA_DeleteOnClose);
  useWarningSymbol(*box);
  // Messages carry file names and error texts from outside: never read them as markup.
  box->setTextFormat(Qt::PlainText);
  box->setText(message);
  box->setInformativeText(informativeText(failure, detail));
  if (auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
    informative->setTextFormat(Qt::PlainText);
  box->addButton(QCoreApplication::translate("FailureAlert", "OK"), QMessageBox::AcceptRole);
  AlertSizing::fit(*box);
  box->setWindowModality(Qt::ApplicationModal);
  box->show();
  box->activateWindow();
}

void useWarningSymbol(QMessageBox &box) {
  const qreal ratio = box.devicePixelRatioF();
  QPixmap symbol = SymbolImage::icon(QStringLiteral("exclamationmark.triangle.fill"), Palette::warning().resolve(&box))
                       .pixmap(QSize(48, 48), ratio);
  box.setIconPixmap(symbol);
}

}  // namespace FailureAlert
