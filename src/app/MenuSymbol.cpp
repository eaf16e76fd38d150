#include "MenuSymbol.h"

#include "ui/SymbolImage.h"

#include <QGuiApplication>
#include <QPalette>

QIcon menuSymbol(const QString &systemSymbolName) {
  // Menus are drawn by the desktop in its own colours: the symbol takes the menu's text colour.
  return SymbolImage::icon(systemSymbolName, QGuiApplication::palette().color(QPalette::WindowText));
}
