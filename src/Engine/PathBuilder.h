#pragma once

#include "Engine/AnnoShapeEnums.h"
#include "Engine/Vec.h"

#include <QList>
#include <QPainterPath>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace Engine {

// Per-command settings of the hand-drawn style; absent means the builder-wide default.
struct CommandOpts {
  std::optional<double> offset;     // largest jitter of the command's point
  std::optional<double> roundness;  // corner radius at the command's point
  bool operator==(const CommandOpts &) const = default;
};

// An outline as a list of commands, turned on demand into a solid path,
// sampled vertices, per-segment dashed paths or a hand-drawn path.
class PathBuilder {
public:
  struct Command {
    enum class Kind { cubic, move, line };
    Kind kind = Kind::move;
    Vec point;
    Vec cp1;  // cubic only
    Vec cp2;  // cubic only
    bool isClose = false;
    CommandOpts opts;
  };

  struct CommandInfo {
    Vec tangentStart;
    Vec tangentEnd;
    double length = 0;
  };

  struct DrawCommand {
    Command command;
    double offsetAmount = 0;
    double roundnessBefore = 0;
    double roundnessAfter = 0;
    std::optional<Vec> tangentToPrev;
    std::optional<Vec> tangentToNext;
  };

  // One drawn piece with a dash pattern (dash, gap) fitted to its own length;
  // lengths in path units, phase negative (half a nominal dash before the start).
  struct DashedSegment {
    QPainterPath path;
    QList<double> dashes;  // empty, or exactly {dash, gap}
    double phase = 0;
  };

  struct DrawOptions {
    double strokeWidth = 1;
    QString randomSeed;
    std::optional<double> offset;
    std::optional<double> roundness;
    int passes = 1;
  };

  struct DrawSegment {
    enum class Kind { move, line, cubic, quad };
    Kind kind = Kind::move;
    Vec point;
    Vec cp1;  // cubic and quad
    Vec cp2;  // cubic only
  };

  PathBuilder &move(Vec to, CommandOpts opts = {});
  PathBuilder &line(Vec to, CommandOpts opts = {});
  // An elliptical arc from the last point to `to` as one line (a zero radius)
  // or one to four cubics; nothing without a last point or when `to` is it.
  PathBuilder &arc(double rx, double ry, bool largeArc, bool sweep, double xAxisRotation, Vec to,
                   CommandOpts opts = {});
  // Closes the subpath begun by the latest move, with a closing line when the
  // last point is not already at its start.
  PathBuilder &close();

  [[nodiscard]] const std::vector<Command> &commands() const { return m_commands; }
  [[nodiscard]] std::optional<std::size_t> lastMoveToIdx() const { return m_lastMoveToIdx; }

  [[nodiscard]] QPainterPath solidPath() const;
  // Moves and lines give their points; a cubic gives `curveResolution` points
  // of the curve (a resolution below 1 counts as 1).
  [[nodiscard]] std::vector<Vec> vertices(int curveResolution) const;
  // One entry per command; absent for command 0 and for moves.
  [[nodiscard]] std::vector<std::optional<CommandInfo>> commandInfo() const;
  [[nodiscard]] std::vector<DashedSegment> dashedSegments(double strokeWidth, DashStyle style) const;
  [[nodiscard]] std::vector<DrawCommand> drawCommands(const DrawOptions &options) const;
  // The hand-drawn outline: every pass jittered by a generator seeded with the
  // seed text followed by the pass number, so equal inputs give equal paths.
  void forEachDrawSegment(const DrawOptions &options, const std::function<void(const DrawSegment &)> &body) const;
  [[nodiscard]] QPainterPath drawPath(const DrawOptions &options) const;

private:
  std::vector<Command> m_commands;
  std::optional<std::size_t> m_lastMoveToIdx;
};

}  // namespace Engine
