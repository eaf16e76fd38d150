#include "GlassConfirmButton.h"

namespace {
const QString kCheckmark = QStringLiteral("checkmark");
}

GlassConfirmButton::GlassConfirmButton(QString systemImage, QString help, QString confirmation, qreal size,
                                       std::function<void()> action, QWidget *parent)
    : GlassIconButton(systemImage, help, size, 12, false, std::nullopt, {}, parent),
      m_restImage(std::move(systemImage)),
      m_help(std::move(help)),
      m_confirmation(std::move(confirmation)),
      m_confirmAction(std::move(action)) {
  m_reset.setSingleShot(true);
  m_reset.setTimerType(Qt::PreciseTimer);
  m_reset.setInterval(kConfirmationMs);
  connect(&m_reset, &QTimer::timeout, this, [this] { setConfirmed(false); });
  // Every click runs the action, then (re)starts the confirmation period.
  setAction([this] {
    if (m_confirmAction) m_confirmAction();
    setConfirmed(true);
    m_reset.start();
  });
}

void GlassConfirmButton::setConfirmed(bool confirmed) {
  if (m_confirmed == confirmed) return;
  m_confirmed = confirmed;
  setSystemImage(confirmed ? kCheckmark : m_restImage, true);
  setHelp(confirmed ? m_confirmation : m_help);
}

void GlassConfirmButton::hideEvent(QHideEvent *event) {
  m_reset.stop();
  if (m_confirmed) {
    m_confirmed = false;
    setSystemImage(m_restImage, false);
    setHelp(m_help);
  }
  GlassIconButton::hideEvent(event);
}
