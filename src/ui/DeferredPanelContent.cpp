#include "DeferredPanelContent.h"

#include <QTimer>
#include <QVBoxLayout>

#include <utility>

DeferredPanelContent::DeferredPanelContent(std::function<QWidget *()> build, QWidget *parent)
    : QWidget(parent), m_build(std::move(build)) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

QWidget *DeferredPanelContent::content() {
  if (m_built || !m_build) return m_built;
  m_built = std::exchange(m_build, {})();
  layout()->addWidget(m_built);
  // Added to a shown parent, the controls would otherwise wait a turn to show.
  if (isVisible()) m_built->show();
  Q_EMIT built(m_built);
  return m_built;
}

void DeferredPanelContent::paintEvent(QPaintEvent *) {
  if (m_built || m_scheduled) return;
  m_scheduled = true;
  // A timer, not a queued call: a call queued from a paint may run in the
  // same pass over the posted events, and the window would wait for both.
  QTimer::singleShot(1, Qt::PreciseTimer, this, [this] { (void)content(); });
}
