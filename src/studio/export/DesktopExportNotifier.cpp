#include "DesktopExportNotifier.h"

#include "platform/FileManager.h"

#include <QCoreApplication>
#include <QFileInfo>

DesktopExportNotifier::DesktopExportNotifier(QObject *parent)
    : QObject(parent), m_notifications(QStringLiteral("Glimmora")) {
  connect(&m_notifications, &DesktopNotifications::activated, this, [this](const QString &path) { reveal(path); });
}

QString DesktopExportNotifier::title() { return QCoreApplication::translate("StudioExport", "Export Complete"); }

QString DesktopExportNotifier::body(const QUrl &fileURL) {
  return QCoreApplication::translate("StudioExport", "%1 has been saved.").arg(QFileInfo(fileURL.toLocalFile()).fileName());
}

void DesktopExportNotifier::notifySuccess(const QUrl &fileURL) {
  m_notifications.notify(title(), body(fileURL), fileURL.toLocalFile());
}

void DesktopExportNotifier::reveal(const QString &path) { FileManager::reveal(path); }
