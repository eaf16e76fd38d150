#pragma once

#include <QPointer>
#include <QRectF>
#include <QtGlobal>

class RecordingAreaHighlight;

// The one veil around the area being recorded: each area chosen replaces the
// last; the veil goes with its owner.
class RecordingAreaHighlights final {
public:
  RecordingAreaHighlights() = default;
  ~RecordingAreaHighlights();
  RecordingAreaHighlights(const RecordingAreaHighlights &) = delete;
  RecordingAreaHighlights &operator=(const RecordingAreaHighlights &) = delete;

  // Veils the display around `rootArea` (root pixels); the main screen stands in for an unknown display.
  void show(quint32 displayID, const QRectF &rootArea);
  void remove();
  // The veil on the screen, if any.
  [[nodiscard]] RecordingAreaHighlight *veil() const;

private:
  QPointer<RecordingAreaHighlight> m_veil;
};
