#include "SettingsTab.h"

#include <QCoreApplication>

QString title(SettingsTab tab) {
  switch (tab) {
  case SettingsTab::general: return QCoreApplication::translate("SettingsTab", "General");
  case SettingsTab::screenshots: return QCoreApplication::translate("SettingsTab", "Captures");
  case SettingsTab::video: return QCoreApplication::translate("SettingsTab", "Recordings");
  case SettingsTab::about: return QCoreApplication::translate("SettingsTab", "About");
  }
  return {};
}

QString symbolName(SettingsTab tab) {
  switch (tab) {
  case SettingsTab::general: return QStringLiteral("sun.max");
  case SettingsTab::screenshots: return QStringLiteral("dot.viewfinder");
  case SettingsTab::video: return QStringLiteral("record.circle");
  case SettingsTab::about: return QStringLiteral("info.circle");
  }
  return {};
}
