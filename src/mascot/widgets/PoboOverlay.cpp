#include "PoboOverlay.h"

#include "mascot/widgets/PoboPanel.h"

#include <QTimer>

namespace {
constexpr double kOverlayFadeSeconds = 0.17;
constexpr int kOverlayOrderOutMs = 190;
}  // namespace

PoboOverlay::PoboOverlay(QSize size)
    : m_panel(new PoboPanel(size, PoboPanel::Mouse::passesThrough)), m_hideTimer(new QTimer(this)) {
  m_panel->setAlpha(0);
  m_hideTimer->setSingleShot(true);
  m_hideTimer->setInterval(kOverlayOrderOutMs);
  connect(m_hideTimer, &QTimer::timeout, this, [this] {
    if (!m_isShown) m_panel->orderOut();
  });
}

PoboOverlay::~PoboOverlay() { delete m_panel; }

void PoboOverlay::appear() {
  m_hideTimer->stop();
  m_isShown = true;
  if (!m_panel->isVisible()) m_panel->orderFront();
  m_panel->fade(1, kOverlayFadeSeconds);
}

void PoboOverlay::disappear() {
  if (!m_isShown) return;
  m_isShown = false;
  if (!m_panel->isVisible()) return;
  m_panel->fade(0, kOverlayFadeSeconds);
  m_hideTimer->start();
}

void PoboOverlay::close() {
  m_hideTimer->stop();
  m_isShown = false;
  m_panel->orderOut();
}
