#include "SystemPoboDesktop.h"

#include "mascot/PoboClock.h"
#include "mascot/PoboPresence.h"
#include "mascot/widgets/PoboPointerButtons.h"
#include "mascot/widgets/PoboScreens.h"
#include "ui/Motion.h"

#include <QCursor>
#include <QRandomGenerator>

SystemPoboDesktop::SystemPoboDesktop() : m_fullScreen(std::make_unique<PoboPresence::FullScreenCache>()) {}

SystemPoboDesktop::~SystemPoboDesktop() = default;

double SystemPoboDesktop::now() const { return PoboClock::uptime(); }

QPointF SystemPoboDesktop::pointer() const { return QPointF(QCursor::pos()); }

bool SystemPoboDesktop::leftButtonDown() const {
  if (!m_buttons) m_buttons = std::make_unique<PoboPointerButtons>();
  return m_buttons->leftButtonDown();
}

bool SystemPoboDesktop::reducedMotion() const { return Motion::reduced(); }

bool SystemPoboDesktop::fullScreenApp(const QScreen *screen) const { return PoboScreens::fullScreenApp(*m_fullScreen, screen); }

double SystemPoboDesktop::random(double low, double high) const {
  return low + QRandomGenerator::global()->generateDouble() * (high - low);
}
