#pragma once

#include <QUuid>
#include <QWidget>

class InspectorSegmented;
class InspectorSlider;
class KitLabel;
class RecordingStudioModel;

// The controls of one selected zoom: where the camera aims, how far it zooms
// and how much of the frame's edge stays in view. Every change is a live edit
// of the cue in the model.
class StudioZoomControls final : public QWidget {
  Q_OBJECT
public:
  StudioZoomControls(RecordingStudioModel &model, QUuid cueID, QWidget *parent = nullptr);

  [[nodiscard]] InspectorSegmented *anchorControl() const { return m_anchor; }
  [[nodiscard]] InspectorSlider *zoomSlider() const { return m_zoom; }
  // The Edge slider; none while the zoom aims at a fixed target.
  [[nodiscard]] InspectorSlider *edgeSlider() const { return m_edge; }
  [[nodiscard]] KitLabel *targetReadout() const { return m_readout; }
  // Where the focus pad of a fixed target goes.
  [[nodiscard]] QWidget *focusPadSlot() const { return m_padSlot; }

  // "Fixed" starts where the pointer is at the playhead.
  void chooseAnchor(int mode);
  void targetPointer();

private:
  void rebuildBlock();
  void refresh();

  RecordingStudioModel &m_model;
  QUuid m_cueID;
  InspectorSegmented *m_anchor;
  QWidget *m_block;
  int m_blockMode = -1;
  InspectorSlider *m_zoom = nullptr;
  InspectorSlider *m_edge = nullptr;
  KitLabel *m_readout = nullptr;
  QWidget *m_padSlot = nullptr;
};
