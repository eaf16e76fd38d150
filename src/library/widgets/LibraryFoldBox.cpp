#include "LibraryFoldBox.h"

#include "ui/SpringAnimator.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

LibraryFoldBox::LibraryFoldBox(QWidget *content, QWidget *parent)
    : QWidget(parent), m_content(content), m_progress(new SpringAnimator(1.0, this)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  m_content->setParent(this);
  m_content->installEventFilter(this);
  m_content->show();
  const auto moved = [this] {
    updateGeometry();
    place();
  };
  connect(m_progress, &SpringAnimator::valueChanged, this, moved);
  connect(m_progress, &SpringAnimator::finished, this, moved);
}

void LibraryFoldBox::foldFrom(int height, const SpringAnimation &spring) {
  m_from = std::max(0, height);
  m_progress->jumpTo(0.0);
  m_progress->animateTo(1.0, spring);
  updateGeometry();
  place();
}

bool LibraryFoldBox::isFolding() const { return m_progress->isRunning(); }

int LibraryFoldBox::naturalHeight(int width) const {
  const int wanted = m_content->hasHeightForWidth()
                         ? m_content->heightForWidth(width)
                         : std::max(m_content->sizeHint().height(), m_content->minimumSizeHint().height());
  return std::clamp(wanted, m_content->minimumHeight(), m_content->maximumHeight());
}

int LibraryFoldBox::heightForWidth(int width) const {
  const int natural = naturalHeight(width);
  if (!m_progress->isRunning()) return natural;
  // The spring may overshoot; the box never grows past the widget nor below nothing.
  const double value = m_from + (natural - m_from) * m_progress->value();
  return std::clamp(int(std::lround(value)), 0, std::max(natural, m_from));
}

QSize LibraryFoldBox::sizeHint() const {
  const int width = m_content->sizeHint().width();
  return QSize(width, heightForWidth(this->width() > 0 ? this->width() : width));
}

QSize LibraryFoldBox::minimumSizeHint() const { return QSize(m_content->minimumSizeHint().width(), 0); }

bool LibraryFoldBox::eventFilter(QObject *watched, QEvent *event) {
  if (watched == m_content && event->type() == QEvent::LayoutRequest) {
    updateGeometry();
    place();
  }
  return QWidget::eventFilter(watched, event);
}

void LibraryFoldBox::resizeEvent(QResizeEvent *) { place(); }

void LibraryFoldBox::place() { m_content->setGeometry(0, 0, width(), naturalHeight(width())); }
