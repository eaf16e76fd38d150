#include "StudioInspectorKit.h"

#include "studio/model/RecordingStudioModel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace StudioInspectorKit {

QWidget *column(int spacing, const std::vector<QWidget *> &children) {
  auto *widget = new QWidget;
  auto *layout = new QVBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (QWidget *child : children)
    if (child) layout->addWidget(child);
  return widget;
}

QWidget *row(int spacing, const std::vector<QWidget *> &children, bool stretchAtEnd) {
  auto *widget = new QWidget;
  auto *layout = new QHBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (QWidget *child : children)
    if (child) layout->addWidget(child, 0, Qt::AlignVCenter);
  if (stretchAtEnd) layout->addStretch(1);
  return widget;
}

void follow(QObject *owner, RecordingStudioModel &model, std::initializer_list<ModelSignal> signals,
            const std::function<void()> &update) {
  for (ModelSignal signal : signals) QObject::connect(&model, signal, owner, update);
  update();
}

Slot::Slot(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this)) {
  m_layout->setContentsMargins(0, 0, 0, 0);
  m_layout->setSpacing(0);
}

void Slot::setContent(QWidget *content) {
  if (m_content) {
    m_content->hide();
    m_content->deleteLater();
  }
  m_content = content;
  if (content) m_layout->addWidget(content);
}

}  // namespace StudioInspectorKit
