#include "CaptureShelfHeader.h"

#include "shelf/CaptureShelfMetrics.h"
#include "ui/GlassCapsuleButton.h"
#include "ui/GlassIconButton.h"

namespace {
constexpr int kHeaderRowSpacing = 8;
}  // namespace

CaptureShelfHeader::CaptureShelfHeader(std::function<void()> onTuck, std::function<void()> onClearAll, QWidget *parent)
    : QWidget(parent),
      m_clear(new GlassCapsuleButton(tr("Clear All"), QString(), kHeight, false, std::nullopt, std::move(onClearAll), this)),
      m_tuck(new GlassIconButton(QStringLiteral("chevron.right"), tr("Tuck into the edge"), kHeight, 10, false,
                                 std::nullopt, std::move(onTuck), this)) {
  m_clear->setObjectName(QStringLiteral("clearAll"));
  m_tuck->setObjectName(QStringLiteral("tuck"));
  setFixedHeight(kHeight);
  setCount(0);
  arrange();
}

int CaptureShelfHeader::rowWidth() const {
  return m_clear->sizeHint().width() + kHeaderRowSpacing + m_tuck->sizeHint().width();
}

void CaptureShelfHeader::setCount(qsizetype count) {
  m_clear->setToolTip(CaptureShelfTexts::clearHelp(count));
  setAccessibleName(CaptureShelfTexts::headerLabel(count));
}

void CaptureShelfHeader::setLeft(bool isLeft) {
  m_isLeft = isLeft;
  // The chevron points at the screen edge.
  m_tuck->setSystemImage(isLeft ? QStringLiteral("chevron.left") : QStringLiteral("chevron.right"));
  arrange();
}

void CaptureShelfHeader::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  arrange();
}

void CaptureShelfHeader::arrange() {
  const QSize clear = m_clear->sizeHint();
  const QSize tuck = m_tuck->sizeHint();
  const int top = (height() - clear.height()) / 2;
  if (m_isLeft) {
    m_tuck->setGeometry(0, (height() - tuck.height()) / 2, tuck.width(), tuck.height());
    m_clear->setGeometry(tuck.width() + kHeaderRowSpacing, top, clear.width(), clear.height());
  } else {
    const int right = width();
    m_tuck->setGeometry(right - tuck.width(), (height() - tuck.height()) / 2, tuck.width(), tuck.height());
    m_clear->setGeometry(right - tuck.width() - kHeaderRowSpacing - clear.width(), top, clear.width(), clear.height());
  }
}
