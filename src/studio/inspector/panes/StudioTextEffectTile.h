#pragma once

#include "studio/motion/RecordingTextOverlay.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

class InspectorTile;
class KitLabel;

// One choice of the text animation's effect grid: the word "Text" in the
// overlay's own font and settings with this effect, a still frame at rest and
// a loop while the pointer is over it, above the effect's title.
class StudioTextEffectTile final : public QWidget {
  Q_OBJECT
public:
  using Effect = RecordingTextAnimation::Effect;

  StudioTextEffectTile(const RecordingTextOverlay &text, bool isExit, Effect effect, bool isSelected,
                       std::function<void()> onPick, QWidget *parent = nullptr);

  void setState(const RecordingTextOverlay &text, bool isExit, bool isSelected);
  [[nodiscard]] Effect effect() const { return m_effect; }
  [[nodiscard]] bool isSelected() const;
  [[nodiscard]] bool isHovering() const { return m_isHovering; }
  [[nodiscard]] InspectorTile *tile() const { return m_tile; }

  // What the preview draws: the overlay to draw and its local time, out of an
  // overlay 100 seconds long.
  struct Preview {
    RecordingTextOverlay overlay;
    double local = 0;
  };
  [[nodiscard]] static Preview preview(const RecordingTextOverlay &text, bool isExit, Effect effect, bool isHovering,
                                       double elapsed, bool isDark);
  // Seconds of one hovered loop: the animation, then 1.2 s at rest.
  [[nodiscard]] static double loopLength(const RecordingTextOverlay &text, bool isExit, Effect effect);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  RecordingTextOverlay m_text;
  bool m_isExit;
  Effect m_effect;
  bool m_isHovering = false;
  QElapsedTimer m_hoverStart;
  QTimer m_frames;
  InspectorTile *m_tile;
  KitLabel *m_title;
};
