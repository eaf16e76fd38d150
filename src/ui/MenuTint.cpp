#include "MenuTint.h"

#include "ui/Palette.h"
#include "ui/SymbolImage.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPalette>

namespace MenuTint {

namespace {

// The label colour of the appearance the menu shows in (its palette can lag
// behind a change of appearance by one event).
QColor menuInk(const QMenu *menu) { return Palette::label().resolve(menu); }

void tint(QMenu *menu) {
  const QColor ink = menuInk(menu);
  for (QAction *action : menu->actions()) {
    const QString name = action->property(kSymbolProperty).toString();
    if (!name.isEmpty()) action->setIcon(SymbolImage::icon(name, ink));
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
  action->setIcon(SymbolImage::icon(name, menuInk(menu)));
}

void follow(QMenu *menu) {
  static constexpr char kFollowed[] = "glimmoraMenuTintFollowed";
  if (!menu || menu->property(kFollowed).toBool()) return;
  menu->setProperty(kFollowed, true);
  new MenuTintFilter(menu);
}

}  // namespace MenuTint
