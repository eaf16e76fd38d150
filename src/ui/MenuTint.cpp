#include "MenuTint.h"

#include "ui/Palette.h"
#include "ui/SymbolImage.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QIconEngine>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace MenuTint {

namespace {

// The label colour of the appearance the menu shows in (its palette can lag
// behind a change of appearance by one event).
QColor menuInk(const QMenu *menu) { return Palette::label().resolve(menu); }

// A symbol as an icon that draws itself at the size (and pixel ratio) a menu
// asks for, once each, when it is first painted or exported: a menu built at
// launch draws nothing until it shows, and then only the sizes it shows.
class SymbolIconEngine final : public QIconEngine {
public:
  SymbolIconEngine(QString name, QColor ink) : m_name(std::move(name)), m_ink(ink) {}

  void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, ratio));
  }
  QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }
  QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override {
    const QSize pixels = size * scale;
    const QString key = QStringLiteral("%1x%2|%3").arg(pixels.width()).arg(pixels.height()).arg(int(mode));
    if (const auto hit = m_drawn.constFind(key); hit != m_drawn.constEnd()) return *hit;
    QPixmap drawn(pixels);
    drawn.setDevicePixelRatio(scale);
    drawn.fill(Qt::transparent);
    {
      QPainter painter(&drawn);
      const qreal side = std::min(size.width(), size.height());
      SymbolImage::paint(painter, m_name, QPointF(size.width() / 2.0, size.height() / 2.0), side / 1.25, m_ink);
    }
    if (mode != QIcon::Normal && qApp) {
      QStyleOption option;
      option.palette = QApplication::palette();
      drawn = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
    }
    return *m_drawn.insert(key, drawn);
  }
  QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {{16, 16}, {24, 24}, {32, 32}, {48, 48}}; }
  QIconEngine *clone() const override { return new SymbolIconEngine(*this); }
  QString key() const override { return QStringLiteral("glimmora-symbol"); }
  bool isNull() override { return false; }

private:
  QString m_name;
  QColor m_ink;
  QHash<QString, QPixmap> m_drawn;
};

// One icon per symbol and colour, kept: menus are rebuilt and shown often,
// and the labels take two colours at most, one per appearance.
QIcon symbolIcon(const QString &name, const QColor &ink) {
  if (!SymbolImage::contains(name)) return {};
  static QHash<QString, QIcon> made;
  const QString key = name + QLatin1Char('|') + QString::number(ink.rgba(), 16);
  if (const auto hit = made.constFind(key); hit != made.constEnd()) return *hit;
  return *made.insert(key, QIcon(new SymbolIconEngine(name, ink)));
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
