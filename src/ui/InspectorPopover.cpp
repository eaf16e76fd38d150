#include "InspectorPopover.h"

#include "ui/AppearanceScope.h"
#include "ui/Font.h"
#include "ui/GlassCapsuleButton.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

InspectorPopover::InspectorPopover(QString title, std::optional<QString> message, QString confirmTitle,
                                   bool isConfirmDisabled, qreal width, std::function<void()> onCancel,
                                   std::function<void()> onConfirm, QWidget *content, QWidget *parent)
    : QWidget(parent),
      m_confirmDisabled(isConfirmDisabled),
      m_onCancel(std::move(onCancel)),
      m_onConfirm(std::move(onConfirm)),
      m_cancel(new GlassCapsuleButton(tr("Cancel"), {}, 30, false, std::nullopt, {}, this)),
      m_confirm(new GlassCapsuleButton(std::move(confirmTitle), {}, 30, true, std::nullopt, {}, this)) {
  AppearanceScope::repaintOnChange(this);
  setFixedWidth(int(std::ceil(width)));

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(14, 14, 14, 14);
  column->setSpacing(12);

  auto *heading = new QVBoxLayout;
  heading->setSpacing(4);
  heading->addWidget(new KitLabel(std::move(title), Font::dsHeadline(), Palette::label(), this));
  if (message) {
    auto *explanation = new KitLabel(*message, Font::inspectorLabel(), Palette::secondaryLabel(), this);
    explanation->setWraps(true);
    heading->addWidget(explanation);
  }
  column->addLayout(heading);
  if (content) column->addWidget(content);

  auto *buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 4, 0, 0);
  buttons->setSpacing(8);
  buttons->addStretch(1);
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_confirm);
  column->addLayout(buttons);

  connect(m_cancel, &QAbstractButton::clicked, this, [this] {
    if (m_onCancel) m_onCancel();
  });
  connect(m_confirm, &QAbstractButton::clicked, this, [this] {
    if (m_onConfirm && !m_confirmDisabled) m_onConfirm();
  });
  setConfirmDisabled(isConfirmDisabled);
}

QSize InspectorPopover::sizeHint() const {
  // The width is fixed; a long message wraps and the height follows it.
  const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                   : layout()->totalSizeHint().height();
  return QSize(width(), height);
}

void InspectorPopover::setConfirmDisabled(bool disabled) {
  m_confirmDisabled = disabled;
  m_confirm->setEnabled(!disabled);
}

void InspectorPopover::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), Palette::panel().resolve(this));
}

void InspectorPopover::keyPressEvent(QKeyEvent *event) {
  switch (event->key()) {
  case Qt::Key_Escape:
    if (m_onCancel) m_onCancel();
    return;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (!m_confirmDisabled && m_onConfirm) m_onConfirm();
    return;
  default:
    QWidget::keyPressEvent(event);
  }
}
