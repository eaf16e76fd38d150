#include "StudioPaneControls.h"

#include "ui/SpringAnimator.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

InspectorValueFormat StudioPaneControls::percent() {
  return InspectorValueFormat{100, 0, QStringLiteral("%"), false, 0.01, {QStringLiteral("%")}};
}

QWidget *StudioPaneControls::column(int spacing, const std::vector<QWidget *> &children) {
  auto *widget = new QWidget;
  auto *layout = new QVBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (QWidget *child : children) layout->addWidget(child);
  return widget;
}

void StudioPaneControls::setShownFading(QWidget *widget, bool shown) {
  const bool wasShown = widget->parentWidget() ? widget->isVisibleTo(widget->parentWidget()) : widget->isVisible();
  widget->setVisible(shown);
  if (!shown || wasShown || Motion::reduced()) return;
  auto *effect = new QGraphicsOpacityEffect(widget);
  effect->setOpacity(0);
  widget->setGraphicsEffect(effect);
  auto *fade = new SpringAnimator(0, widget);
  QObject::connect(fade, &SpringAnimator::valueChanged, effect,
                   [effect](double value) { effect->setOpacity(std::clamp(value, 0.0, 1.0)); });
  // The effect goes once the group is fully there, so that nothing stays composited.
  QObject::connect(fade, &SpringAnimator::finished, widget, [widget, fade, effect = QPointer<QGraphicsEffect>(effect)] {
    if (effect && widget->graphicsEffect() == effect) widget->setGraphicsEffect(nullptr);
    fade->deleteLater();
  });
  fade->animateTo(1, Animation::fold());
}
