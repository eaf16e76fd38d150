#include "InspectorFieldPair.h"

#include <QEvent>

#include <algorithm>

namespace {

// The height a control asks for at `width`, within its own limits.
int preferredHeight(const QWidget *w, int width) {
  const int wanted = w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
  return std::clamp(wanted, w->minimumHeight(), w->maximumHeight());
}

}  // namespace

InspectorFieldPair::InspectorFieldPair(QWidget *leading, QWidget *trailing, QWidget *parent)
    : QWidget(parent), m_leading(leading), m_trailing(trailing) {
  m_leading->setParent(this);
  m_trailing->setParent(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  place();
}

QSize InspectorFieldPair::sizeHint() const {
  const QSize a = m_leading->sizeHint().expandedTo(m_leading->minimumSize());
  const QSize b = m_trailing->sizeHint().expandedTo(m_trailing->minimumSize());
  return QSize(2 * std::max(a.width(), b.width()) + kSpacing, std::max(a.height(), b.height()));
}

QSize InspectorFieldPair::minimumSizeHint() const {
  const QSize a = m_leading->minimumSizeHint();
  const QSize b = m_trailing->minimumSizeHint();
  return QSize(2 * std::max(a.width(), b.width()) + kSpacing, std::max(sizeHint().height(), 0));
}

void InspectorFieldPair::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  place();
}

bool InspectorFieldPair::event(QEvent *event) {
  if (event->type() == QEvent::LayoutRequest) {
    updateGeometry();
    place();
  }
  return QWidget::event(event);
}

void InspectorFieldPair::place() {
  const int half = std::max(0, (width() - kSpacing) / 2);
  const auto put = [this](QWidget *w, int x, int width) {
    const int h = std::min(height(), preferredHeight(w, width));
    w->setGeometry(x, (height() - h) / 2, width, h);
  };
  put(m_leading, 0, half);
  put(m_trailing, width() - half, half);
}

InspectorHalfField::InspectorHalfField(QWidget *content, QWidget *parent) : QWidget(parent), m_content(content) {
  m_content->setParent(this);
  setSizePolicy(QSizePolicy::Expanding, content->sizePolicy().verticalPolicy());
}

QSize InspectorHalfField::sizeHint() const { return m_content->sizeHint(); }

QSize InspectorHalfField::minimumSizeHint() const { return m_content->minimumSizeHint(); }

void InspectorHalfField::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const int h = std::min(height(), preferredHeight(m_content, width()));
  m_content->setGeometry(0, (height() - h) / 2, width(), h);
}
