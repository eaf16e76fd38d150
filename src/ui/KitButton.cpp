#include "KitButton.h"

#include "ui/AppearanceScope.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>

KitButton::KitButton(QWidget *parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_Hover);
  AppearanceScope::repaintOnChange(this);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (m_action) m_action();
  });
}

bool KitButton::isDark() const { return AppearanceScope::isDark(this); }

void KitButton::enterEvent(QEnterEvent *event) {
  m_hovering = true;
  update();
  QAbstractButton::enterEvent(event);
}

void KitButton::leaveEvent(QEvent *event) {
  m_hovering = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void KitButton::mousePressEvent(QMouseEvent *event) {
  if (!acceptsClicks()) {
    event->ignore();
    return;
  }
  QAbstractButton::mousePressEvent(event);
}

void KitButton::keyPressEvent(QKeyEvent *event) {
  if (!acceptsClicks()) {
    event->ignore();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void KitButton::changeEvent(QEvent *event) {
  if (event->type() == QEvent::EnabledChange) update();
  QAbstractButton::changeEvent(event);
}
