#include "StudioDeferredContent.h"

#include <QVBoxLayout>

#include <utility>

StudioDeferredContent::StudioDeferredContent(std::function<QWidget *()> build, QWidget *parent)
    : QWidget(parent), m_build(std::move(build)) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

void StudioDeferredContent::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (m_built || !m_build) return;
  m_built = std::exchange(m_build, {})();
  layout()->addWidget(m_built);
  // Added to a shown parent, the controls would otherwise wait a turn of the event loop.
  m_built->show();
}
