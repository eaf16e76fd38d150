#pragma once

#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QUuid>

#include <functional>
#include <map>
#include <optional>

class QObject;
class SpringAnimator;
struct SpringAnimation;

// The blocks of a timeline lane gliding, under one spring, from where they were
// drawn when an animated change began to where they now belong: a block that
// comes grows in at its place, one that goes fades out. It keeps the region
// painted at the last step, so that each step repaints only what moved. The
// lane owns its blocks and says what one covers; this keeps their ways. GUI thread.
class StudioLaneTransition {
public:
  struct Place {
    QRectF rect;
    double presence = 1;  // 0 gone … 1 fully there
  };
  struct Lane {
    // What the block `id` covers drawn where it is now (none: not drawn).
    std::function<std::optional<QRect>(const QUuid &id)> area;
    // Paints `region` again.
    std::function<void(const QRegion &region)> redraw;
    // The glide is over: the blocks that were leaving are gone.
    std::function<void()> ended;
  };

  StudioLaneTransition(QObject &owner, Lane lane);

  [[nodiscard]] bool isRunning() const { return !m_ways.empty(); }
  // Where the block `id` is drawn now on its way to `to`; a block with no place
  // to go (it is leaving) stays where its way began. None: neither.
  [[nodiscard]] std::optional<Place> place(const QUuid &id, const std::optional<QRectF> &to) const;

  // A new change begins from the places drawn now: the ways so far end there,
  // and what they painted is cleared at the next step.
  void restart();
  // The block `id` goes from `from` (none: it comes, at its place) to `to`;
  // a block already there fully needs no way.
  void glide(const QUuid &id, const std::optional<Place> &from, const QRectF &to);
  // The block `id` fades out where it is drawn.
  void fade(const QUuid &id, const Place &from);
  // Sets the ways going along `spring`; false when there are none.
  bool run(const SpringAnimation &spring);
  // After a change that did not animate: the ways of blocks no longer drawn
  // end, and those of blocks that stay come fully.
  void prune(const std::function<bool(const QUuid &)> &drawn, const std::function<bool(const QUuid &)> &stays);
  // Paints again what the ways cover now and what they covered at the last
  // step: each step of the spring, and when the blocks' places change.
  void moved();
  // Every block at its place at once.
  void end();

private:
  struct Way {
    QRectF from;
    double presenceFrom = 1;
    double presenceTo = 1;
  };

  [[nodiscard]] QRegion region() const;

  Lane m_lane;
  std::map<QUuid, Way> m_ways;
  SpringAnimator *m_spring;
  QRegion m_painted;
};
