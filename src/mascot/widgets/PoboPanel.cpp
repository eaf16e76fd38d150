#include "PoboPanel.h"

#include "platform/AppWindowSharing.h"
#include "mascot/PoboClock.h"
#include "ui/GlassSurface.h"
#include "ui/Motion.h"

#include <QBitmap>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {
// Fades are short; 60 steps a second keep them smooth.
constexpr int kPanelFadeStepMs = 16;
}  // namespace

PoboPanel::PoboPanel(QSize contentSize, Mouse mouse, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::X11BypassWindowManagerHint),
      m_fadeTimer(new QTimer(this)) {
  if (mouse == Mouse::passesThrough) setWindowFlag(Qt::WindowTransparentForInput, true);
  setAttribute(Qt::WA_ShowWithoutActivating);
  GlassSurface::configureWindow(this);
  m_translucent = testAttribute(Qt::WA_TranslucentBackground);
  resize(contentSize);
  m_fadeTimer->setTimerType(Qt::PreciseTimer);
  m_fadeTimer->setInterval(kPanelFadeStepMs);
  connect(m_fadeTimer, &QTimer::timeout, this, &PoboPanel::stepFade);
  // Whatever the user lets captures show, the mascot never stands in one.
  AppWindowSharing::markNeverShared(this);
}

PoboPanel::~PoboPanel() = default;

void PoboPanel::setTakesKey(bool takesKey) {
  if (takesKey == m_takesKey) return;
  m_takesKey = takesKey;
  // On a created window the flag changes on the native window alone: changing
  // the widget's flags would hide and re-create it.
  if (QWindow *window = windowHandle())
    window->setFlag(Qt::WindowDoesNotAcceptFocus, !takesKey);
  else
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, !takesKey);
}

void PoboPanel::orderFront() {
  if (!isVisible()) show();
  raise();
}

void PoboPanel::orderOut() { setVisible(false); }

void PoboPanel::setFrameOrigin(QPointF origin) {
  const QPoint rounded = origin.toPoint();
  if (rounded != pos()) move(rounded);
}

void PoboPanel::setContentSize(QSize size) {
  if (size != this->size()) resize(size);
}

void PoboPanel::setAlpha(double alpha) {
  m_alpha = std::clamp(alpha, 0.0, 1.0);
  setWindowOpacity(m_alpha);
}

void PoboPanel::fade(double alpha, double seconds, std::function<void()> done) {
  m_fadeTimer->stop();
  m_fadeDone = std::move(done);
  if (seconds <= 0 || Motion::reduced() || alpha == m_alpha) {
    setAlpha(alpha);
    if (std::function<void()> finished = std::exchange(m_fadeDone, {})) finished();
    return;
  }
  m_fadeFrom = m_alpha;
  m_fadeTo = alpha;
  m_fadeSeconds = seconds;
  m_fadeStart = PoboClock::uptime();
  m_fadeTimer->start();
}

bool PoboPanel::fading() const { return m_fadeTimer->isActive(); }

void PoboPanel::stepFade() {
  const double t = std::min(1.0, (PoboClock::uptime() - m_fadeStart) / m_fadeSeconds);
  setAlpha(m_fadeFrom + (m_fadeTo - m_fadeFrom) * t);
  if (t < 1) return;
  m_fadeTimer->stop();
  if (std::function<void()> finished = std::exchange(m_fadeDone, {})) finished();
}

void PoboPanel::setShape(const QRegion &region) {
  if (m_translucent) return;
  // An empty mask lifts the shape and would show the whole window as a
  // solid block (the side panel's first frames are fully transparent); a
  // pixel outside the window shows nothing instead.
  const QRegion shape = region.isEmpty() ? QRegion(-1, -1, 1, 1) : region;
  if (shape != mask()) setMask(shape);
}

void PoboPanel::setShapeFromAlpha(const QImage &rendered) {
  if (m_translucent || rendered.isNull()) return;
  // Half-transparent edges and shadows are left out: a shape has no alpha.
  QImage alpha = rendered.convertToFormat(QImage::Format_ARGB32);
  QImage bits(alpha.size(), QImage::Format_MonoLSB);
  bits.setColorCount(2);
  bits.setColor(0, qRgb(255, 255, 255));
  bits.setColor(1, qRgb(0, 0, 0));
  bits.fill(0);
  for (int y = 0; y < alpha.height(); ++y) {
    const QRgb *row = reinterpret_cast<const QRgb *>(alpha.constScanLine(y));
    for (int x = 0; x < alpha.width(); ++x)
      if (qAlpha(row[x]) >= 0x80) bits.setPixel(x, y, 1);
  }
  setShape(QRegion(QBitmap::fromImage(bits)));
}
