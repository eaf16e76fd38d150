#include "MenuTint.h"

#include "ui/Palette.h"
#include "ui/SymbolImage.h"

#include <QAction>
#include <QEvent>
#include <QHash>
#include <QMenu>
#include <QPalette>

namespace MenuTint {

namespace {

// The label colour of the appearance the menu shows in (its palette can lag
// behind a change of appearance by one event).
QColor menuInk(const QMenu *menu) { return Palette::label().resolve(menu); }

// A symbol's icon is drawn once per colour (its pixmaps do not depend on the
// screen's pixel ratio) and kept: menus are rebuilt and shown often, and the
// labels take two colours at most, one per appearance.
QIcon symbolIcon(const QString &name, const QColor &ink) {
  static QHash<QString, QIcon> drawn;
  const QString key = name + QLatin1Char('|') + QString::number(ink.rgba(), 16);
  if (const auto hit = drawn.constFind(key); hit != drawn.constEnd()) return *hit;
  return *drawn.insert(key, SymbolImage::icon(name, ink));
}

// Setting an icon makes the menu measure its items again: only a new one is set.
void setIcon(QAction *action, const QIcon &icon) {
  if (action->icon().cacheKey() != icon.cacheKey()) action->setIcon(icon);
}

void tint(QMenu *menu) {
  const QColor ink = menuInk(menu);
  for (QAction *action : menu->actions()) {
    const QString name = action->property(kSymbolProperty).toString();
    if (!name.isEmpty()) setIcon(action, symbolIcon(name, ink));
  }
}

// Re-tints its menu before it is drawn.
class MenuTintFilter final : public QObject {
public:
  explicit MenuTintFilter(QMenu *menu) : QObject(menu) {
    menu->installEventFilter(this);
    connect(menu, &QMenu::aboutToShow, this, [menu] { tint(menu); });
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange || event->type() == QEvent::Show)
      tint(static_cast<QMenu *>(watched));
    return false;
  }
};

}  // namespace

void setSymbol(QAction *action, const QString &name, const QMenu *menu) {
  action->setProperty(kSymbolProperty, name);
  setIcon(action, symbolIcon(name, menuInk(menu)));
}

void redraw(QMenu *menu) {
  tint(menu);
  for (QAction *action : menu->actions())
    if (QMenu *submenu = action->menu()) redraw(submenu);
}

void follow(QMenu *menu) {
  static constexpr char kFollowed[] = "glimmoraMenuTintFollowed";
  if (!menu || menu->property(kFollowed).toBool()) return;
  menu->setProperty(kFollowed, true);
  new MenuTintFilter(menu);
}

}  // namespace MenuTint
