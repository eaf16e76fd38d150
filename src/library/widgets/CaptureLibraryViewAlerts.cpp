// The library window's alerts for the model's actions: the rename of a capture,
// the move to the Trash, and a failure.
#include "CaptureLibraryView.h"
#include "library/widgets/CaptureLibraryViewParts.h"

#include "platform/AppWindowSharing.h"
#include "library/CaptureLibraryModel.h"
#include "ui/AlertSizing.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace libraryview;

void CaptureLibraryView::refreshAlerts() {
  if (m_alert) {
    // The rename field follows the model's text both ways.
    auto *field = m_alert->findChild<QLineEdit *>(QStringLiteral("LibraryRenameField"));
    if (field && field->text() != m_model.renameText()) {
      field->setText(m_model.renameText());
      field->selectAll();
    }
    return;
  }
  QPointer<CaptureLibraryView> self(this);
  if (m_model.renamingItem()) {
    auto *dialog = new QMessageBox(this);
    m_alert = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(viewTr("Rename Capture"));
    dialog->setText(viewTr("Rename Capture"));
    dialog->setTextFormat(Qt::PlainText);
    auto *field = new QLineEdit(m_model.renameText(), dialog);
    field->setObjectName(QStringLiteral("LibraryRenameField"));
    field->selectAll();
    if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout())) grid->addWidget(field, 1, 2);
    connect(field, &QLineEdit::textChanged, this, [this](const QString &text) { m_model.setRenameText(text); });
    QPushButton *rename = dialog->addButton(viewTr("Rename"), QMessageBox::AcceptRole);
    rename->setObjectName(QStringLiteral("LibraryRenameConfirm"));
    dialog->addButton(viewTr("Cancel"), QMessageBox::RejectRole);
    dialog->setDefaultButton(rename);
    const auto enableRename = [rename](const QString &text) { rename->setEnabled(!text.trimmed().isEmpty()); };
    connect(field, &QLineEdit::textChanged, rename, enableRename);
    enableRename(field->text());
    AlertSizing::fit(*dialog, field);
    connect(dialog, &QMessageBox::finished, this, [this, dialog, rename] {
      const bool confirmed = dialog->clickedButton() == rename;
      m_alert.clear();
      if (confirmed)
        m_model.rename();
      else
        m_model.setRenamingItem(std::nullopt);
    });
    AppWindowSharing::markOwnWindow(dialog);
    dialog->open();
    field->setFocus();
    return;
  }
  if (!m_model.pendingTrash().empty()) {
    const auto count = m_model.pendingTrash().size();
    const QString title = count == 1 ? viewTr("Move capture to Trash?")
                                     : viewTr("Move %1 captures to Trash?").arg(qulonglong(count));
    auto *dialog = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, this);
    viewSetPlainInformativeText(
        dialog, viewTr("The local files and their edits will move to Trash. Exported copies will remain available."));
    m_alert = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setTextFormat(Qt::PlainText);
    QPushButton *move = dialog->addButton(viewTr("Move to Trash"), QMessageBox::DestructiveRole);
    QPushButton *cancel = dialog->addButton(viewTr("Cancel"), QMessageBox::RejectRole);
    dialog->setDefaultButton(cancel);
    AlertSizing::fit(*dialog);
    connect(dialog, &QMessageBox::finished, this, [this, dialog, move] {
      const bool confirmed = dialog->clickedButton() == move;
      m_alert.clear();
      if (confirmed)
        m_model.movePendingItemsToTrash();
      else
        m_model.setPendingTrash({});
    });
    AppWindowSharing::markOwnWindow(dialog);
    dialog->open();
    return;
  }
  if (const auto &error = m_model.errorMessage()) {
    const QString title = viewTr("The Library action could not be completed");
    auto *dialog = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::Ok, this);
    viewSetPlainInformativeText(dialog, *error);
    m_alert = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setTextFormat(Qt::PlainText);
    AlertSizing::fit(*dialog);
    connect(dialog, &QMessageBox::finished, this, [this] {
      m_alert.clear();
      m_model.setErrorMessage(std::nullopt);
    });
    AppWindowSharing::markOwnWindow(dialog);
    dialog->open();
  }
}
