#include "MenuBarExtra.h"

#include "library/CaptureLibraryModel.h"
#include "settings/SettingsWindowController.h"

#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

MenuBarExtra::MenuBarExtra(QObject *parent) : QObject(parent), m_menu(new QMenu) {
  QAction *library = m_menu->addAction(tr("Open Library"), [] { CaptureLibraryModel::shared().show(); });
  library->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
  QAction *settings = m_menu->addAction(tr("Settings…"), [] { SettingsWindowController::show(SettingsTab::general); });
  settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
  m_menu->addSeparator();
  QAction *quit = m_menu->addAction(tr("Quit Glimmora"), this, [this] { Q_EMIT quitRequested(); });
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

MenuBarExtra::~MenuBarExtra() { delete m_menu; }

void MenuBarExtra::setInserted(bool inserted) {
  if (inserted == isInserted()) return;
  if (!inserted) {
    delete m_tray;
    m_tray = nullptr;
    return;
  }
  m_tray = new QSystemTrayIcon(QIcon(QStringLiteral(":/icons/glimmora.svg")), this);
  m_tray->setToolTip(QStringLiteral("Glimmora"));
  m_tray->setContextMenu(m_menu);
  m_tray->show();
}

bool MenuBarExtra::isInserted() const { return m_tray != nullptr; }
