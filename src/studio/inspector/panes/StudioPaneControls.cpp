#include "StudioPaneControls.h"

#include "ui/SpringAnimator.h"

#include <QGraphicsOpacityEffect>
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

namespace {

const QString kPaneFadeName = QStringLiteral("StudioPaneFade");

SpringAnimator *paneFade(const QWidget *widget) {
  return widget->findChild<SpringAnimator *>(kPaneFadeName, Qt::FindDirectChildrenOnly);
}

bool isShownToParent(const QWidget *widget) {
  return widget->parentWidget() ? widget->isVisibleTo(widget->parentWidget()) : widget->isVisible();
}

}  // namespace

bool StudioPaneControls::isShown(const QWidget *widget) {
  const SpringAnimator *fade = paneFade(widget);
  return isShownToParent(widget) && !(fade && fade->isRunning() && fade->target() == 0);
}

void StudioPaneControls::setShownFading(QWidget *widget, bool shown) {
  if (shown == isShown(widget)) return;
  SpringAnimator *fade = paneFade(widget);
  const QWidget *parent = widget->parentWidget();
  // Off screen, or with motion reduced, the group comes and goes at once.
  if (Motion::reduced() || !parent || !parent->isVisible()) {
    if (fade) fade->jumpTo(shown ? 1 : 0);
    if (qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect())) widget->setGraphicsEffect(nullptr);
    widget->setVisible(shown);
    return;
  }
  if (!fade) {
    fade = new SpringAnimator(isShownToParent(widget) ? 1 : 0, widget);
    fade->setObjectName(kPaneFadeName);
    QObject::connect(fade, &SpringAnimator::valueChanged, widget, [widget](double value) {
      if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect()))
        effect->setOpacity(std::clamp(value, 0.0, 1.0));
    });
    // A group that faded out leaves the layout; either way the effect goes, so that nothing stays composited.
    QObject::connect(fade, &SpringAnimator::finished, widget, [widget, fade] {
      if (fade->target() <= 0) widget->hide();
      if (qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect())) widget->setGraphicsEffect(nullptr);
    });
  }
  // A fade that is not running starts from what is on screen; a running one turns back from where it is.
  if (!fade->isRunning()) fade->jumpTo(isShownToParent(widget) ? 1 : 0);
  if (!qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect())) {
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(std::clamp(fade->value(), 0.0, 1.0));
    widget->setGraphicsEffect(effect);
  }
  if (shown) widget->show();
  fade->animateTo(shown ? 1 : 0, Animation::fold());
}
