#include "CaptureLibraryEditorRegistration.h"

#include "library/CaptureLibraryFiles.h"

#include <QEvent>
#include <QWidget>

CaptureLibraryEditorRegistration::CaptureLibraryEditorRegistration(QWidget *window, const QUrl &url)
    : QObject(window), m_window(window), m_url(url) {
  window->installEventFilter(this);
  if (window->isVisible()) update(m_url);
}

CaptureLibraryEditorRegistration::~CaptureLibraryEditorRegistration() { update(QUrl()); }

void CaptureLibraryEditorRegistration::setURL(const QUrl &url) {
  m_url = url;
  if (m_window->isVisible()) update(m_url);
}

bool CaptureLibraryEditorRegistration::eventFilter(QObject *watched, QEvent *event) {
  if (watched == m_window) {
    if (event->type() == QEvent::Show) update(m_url);
    else if (event->type() == QEvent::Hide) update(QUrl());
  }
  return QObject::eventFilter(watched, event);
}

void CaptureLibraryEditorRegistration::update(const QUrl &url) {
  if (url == m_registered) return;
  if (!m_registered.isEmpty()) CaptureLibraryOpenEditors::remove(m_registered);
  m_registered = url;
  if (!m_registered.isEmpty()) CaptureLibraryOpenEditors::add(m_registered);
}
