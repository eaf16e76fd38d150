#include "AppNotices.h"

#include "app/AppLog.h"

#include <utility>

void AppNotices::show(const Notice &notice) {
  if (m_presenter) return m_presenter->show(notice);
  if (!m_ended) {
    m_held.append(notice);
    return;
  }
  logLine(lcApp, notice.detail ? notice.title + QStringLiteral(" ") + *notice.detail : notice.title);
}

void AppNotices::present(NoticeSink &presenter) {
  m_presenter = &presenter;
  m_ended = false;
  for (const Notice &notice : std::exchange(m_held, {})) presenter.show(notice);
}

void AppNotices::endPresenting() {
  m_presenter = nullptr;
  m_ended = true;
  m_held.clear();
}
