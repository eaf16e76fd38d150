#include "RecordingAreaSelectionPresenter.h"

#include "recording/RecordingLog.h"

RecordingAreaSelectionPresenter::RecordingAreaSelectionPresenter(RecordingAreaSelectionView &view, QObject *parent)
    : QObject(parent), m_view(view) {}

RecordingAreaSelectionPresenter::~RecordingAreaSelectionPresenter() { m_view.hide(); }

void RecordingAreaSelectionPresenter::selectArea(quint32 displayID, Completion completion) {
  finish(std::nullopt);
  m_completion = std::move(completion);
  if (!m_view.show(displayID, *this)) {
    logWarning(lcRecording, QStringLiteral("No screen shows display %1: the area selection ends").arg(displayID));
    finish(std::nullopt);
  }
}

void RecordingAreaSelectionPresenter::finish(std::optional<QRectF> rect) {
  Completion completion = std::exchange(m_completion, {});
  m_view.hide();
  if (completion) completion(rect);
}
