#include "NoticePill.h"

#include "desktop/ActiveDisplayResolver.h"
#include "mascot/NoticePillModel.h"
#include "mascot/NoticeRouting.h"
#include "mascot/PetRules.h"
#include "mascot/PoboPlacement.h"
#include "mascot/widgets/NoticePillView.h"
#include "mascot/widgets/PoboPanel.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

#include <cmath>

NoticePill::NoticePill(PoboSprites &sprites) : m_sprites(sprites), m_model(new NoticePillModel(this)), m_hideTimer(new QTimer(this)) {
  m_hideTimer->setSingleShot(true);
  // A coarse timer may fire 5 % early: the reading time is a minimum.
  m_hideTimer->setTimerType(Qt::PreciseTimer);
  connect(m_hideTimer, &QTimer::timeout, this, [this] {
    if (!m_panel) return;
    m_panel->fade(0, 0.22, [this] {
      // The order-out follows 0.24 s after the fade began.
      QTimer::singleShot(20, this, [this] {
        if (m_panel && !m_hideTimer->isActive() && m_panel->alpha() == 0) m_panel->orderOut();
      });
    });
  });
}

NoticePill::~NoticePill() { delete m_panel; }

bool NoticePill::isShowing() const { return m_hideTimer->isActive(); }

QPointF NoticePill::origin(double width, std::optional<quint32> displayID) {
  QScreen *screen = ActiveDisplayResolver::screen(displayID);
  if (!screen) screen = ActiveDisplayResolver::activeScreen(ActiveDisplayResolver::Preference::pointer);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRectF visible = screen ? QRectF(screen->availableGeometry()) : QRectF();
  return PoboOverlayLayout::pill(visible, width);
}

void NoticePill::show(NoticeKind kind, const QString &title, const std::optional<QString> &detail,
                      const std::optional<QString> &pose, double seconds, std::optional<quint32> displayID) {
  m_hideTimer->stop();
  m_model->setTitle(title);
  m_model->setDetail(detail);
  m_model->setLook(PetRules::pillLook(kind, pose));
  if (!m_panel) {
    m_panel = new PoboPanel(QSize(378, int(PoboOverlayLayout::kPillHeight)), PoboPanel::Mouse::passesThrough);
    m_panel->setObjectName(QStringLiteral("NoticePill"));
    m_panel->setWindowTitle(QStringLiteral("Glimmora notice"));
    m_view = new NoticePillView(*m_model, m_sprites, m_panel);
  }
  const QSize size = m_view->fittingSize();
  m_view->setGeometry(0, 0, size.width(), size.height());
  m_panel->setContentSize(size);
  QPainterPath capsule;
  capsule.addRoundedRect(NoticePillView::capsuleRect(size), 28, 28);
  m_panel->setShape(QRegion(capsule.toFillPolygon().toPolygon()));
  m_panel->setFrameOrigin(origin(size.width(), displayID));
  m_view->update();
  if (!m_panel->isVisible()) m_panel->setAlpha(0);
  m_panel->orderFront();
  m_panel->fade(1, 0.16);
  const double wait = NoticeRouting::pillSeconds(seconds, detail);
  m_hideTimer->start(int(std::lround(wait * 1000)));
}
