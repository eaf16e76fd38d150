#include "SettingsWindowController.h"

#include <QPointer>
#include <QWidget>

namespace SettingsWindowController {

namespace {
QPointer<QWidget> g_window;
SettingsTab g_tab = SettingsTab::general;
}  // namespace

void show(std::optional<SettingsTab> tab) {
  if (tab) g_tab = *tab;
  if (!g_window) {
    g_window = new QWidget;
    g_window->setAttribute(Qt::WA_DeleteOnClose);
    g_window->setObjectName(QStringLiteral("SettingsWindow"));
    g_window->setWindowTitle(QObject::tr("Settings"));
    g_window->setMinimumSize(700, 480);
    g_window->resize(900, 720);
  }
  g_window->show();
  g_window->raise();
  g_window->activateWindow();
}

QWidget *window() { return g_window; }

}  // namespace SettingsWindowController
