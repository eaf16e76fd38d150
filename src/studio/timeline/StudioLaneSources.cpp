#include "StudioLaneSources.h"

#include "studio/model/RecordingStudioModel.h"
#include "studio/timeline/StudioBlockStyle.h"
#include "ui/InspectorValueFormat.h"
#include "ui/Motion.h"
#include "ui/Palette.h"
#include "ui/SymbolImage.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

namespace {

QString laneText(const char *text) { return QCoreApplication::translate("StudioTimeline", text); }

QIcon menuIcon(const QMenu &menu, const QString &symbol) {
  return SymbolImage::icon(symbol, menu.palette().color(QPalette::Text));
}

// Seconds from the lanes' drag rules: shortest zoom or layout, shortest overlay.
constexpr double kShortestCue = 0.5;
constexpr double kShortestItem = 0.1;

template <typename Item>
std::vector<StudioLaneBlock> overlayBlocks(const RecordingStudioModel &model, const std::vector<Item> &items,
                                           const std::function<StudioLaneBlock(const Item &)> &describe) {
  std::vector<StudioLaneBlock> blocks;
  for (const Item &item : items) {
    const auto span = StudioLaneSources::editorSpan(model, item.start, item.end);
    if (!span) continue;
    StudioLaneBlock block = describe(item);
    block.id = item.id;
    block.editorStart = span->first;
    block.editorEnd = span->second;
    blocks.push_back(std::move(block));
  }
  return blocks;
}

// A move or trim of an item kept in source seconds, from where the drag began.
std::pair<double, double> movedRange(const RecordingStudioModel &model, StudioLaneEdit kind, double seconds,
                                     double start, double end, double editorStart, double editorEnd, double shortest) {
  using StudioLaneSources::sourceTimeAt;
  switch (kind) {
  case StudioLaneEdit::move: {
    const double length = std::max(end - start, 0.0);
    const double editorLength = editorEnd - editorStart;
    const double t = std::min(std::max(editorStart + seconds, 0.0), std::max(model.duration() - editorLength, 0.0));
    const double s = sourceTimeAt(model, t);
    const double newStart = std::min(std::max(s, 0.0), std::max(model.sourceDuration() - length, 0.0));
    return {newStart, newStart + length};
  }
  case StudioLaneEdit::leading:
    return {std::min(std::max(sourceTimeAt(model, editorStart + seconds), 0.0), end - shortest), end};
  case StudioLaneEdit::trailing:
    return {start, std::max(std::min(sourceTimeAt(model, editorEnd + seconds), model.sourceDuration()), start + shortest)};
  }
  return {start, end};
}

QString editName(StudioLaneEdit kind, const char *move, const char *resize) {
  return kind == StudioLaneEdit::move ? laneText(move) : laneText(resize);
}

// Neighbour limits of a range dragged out from `from` among spans on the lane.
std::pair<double, double> boundedRange(double from, double to, double duration,
                                       const std::vector<std::pair<double, double>> &spans) {
  double lowerLimit = 0;
  double upperLimit = duration;
  for (const auto &[start, end] : spans) {
    if (end <= from) lowerLimit = std::max(lowerLimit, end);
    if (start >= from) upperLimit = std::min(upperLimit, start);
  }
  const double lower = std::max(std::min(from, to), lowerLimit);
  const double upper = std::max(std::min(std::max(from, to), upperLimit), lower);
  return {lower, upper};
}

class ZoomSource final : public StudioLaneSource {
public:
  ZoomSource(RecordingStudioModel &model, MotionTransaction &motion) : m_model(model), m_motion(motion) {}
  StudioTrack track() const override { return StudioTrack::zooms; }
  double minimumWidth() const override { return 24; }
  double symbolWidth() const override { return 62; }
  double titleWidth() const override { return 44; }
  // The zoom's symbol is as strong as its scale.
  double symbolOpacity() const override { return 1; }
  double dragThreshold(StudioLaneEdit) const override { return 10; }
  // Still edited while zooms are off.
  double opacity() const override { return m_model.zoomEnabled() ? 1 : 0.45; }

  std::vector<StudioLaneBlock> blocks() const override {
    std::vector<StudioLaneBlock> blocks;
    for (const RecordingZoomTimelineBlock &each : m_model.zoomTimelineBlocks()) {
      StudioLaneBlock block;
      block.id = each.cue.id;
      block.editorStart = each.editorStart;
      block.editorEnd = each.editorEnd;
      block.style = &StudioBlockStyle::zoom();
      block.systemImage = each.cue.anchorMode == ZoomAnchorMode::pinnedAnchor ? QStringLiteral("scope")
                                                                              : QStringLiteral("magnifyingglass");
      block.title = each.cue.isEnabled ? StudioLaneSources::zoomLabel(each.cue.zoom) : laneText("Off");
      block.isMuted = !each.cue.isEnabled;
      if (each.cue.isEnabled && each.cue.anchorMode != ZoomAnchorMode::pointerAnchor)
        block.detail = each.cue.anchorMode == ZoomAnchorMode::smartAnchor ? laneText("Smart") : laneText("Fixed");
      block.isSelected = m_model.zoomLane().selectedID() == each.cue.id;
      block.help = each.cue.isEnabled ? laneText("Drag to move, drag an edge to resize, right-click for options")
                                      : laneText("Turned off. Right-click to turn it back on.");
      blocks.push_back(block);
    }
    return blocks;
  }

  void select(const QUuid &id) override { m_model.selectZoomCue(id); }

  void beginEdit(const QUuid &id) override {
    m_base.reset();
    for (const RecordingZoomTimelineBlock &block : m_model.zoomTimelineBlocks())
      if (block.cue.id == id) m_base = block;
    m_model.zoomLane().beginEdit();
    m_model.selectZoomCue(id);
  }

  void edit(StudioLaneEdit kind, double seconds) override {
    if (!m_base) return;
    ZoomCue cue = m_base->cue;
    const double S = m_model.sourceDuration();
    switch (kind) {
    case StudioLaneEdit::move: {
      const auto [start, end] = movedRange(m_model, kind, seconds, cue.start, cue.end, m_base->editorStart,
                                           m_base->editorEnd, kShortestCue);
      cue.start = start;
      cue.end = std::min(end, S);
      m_model.moveZoomCue(cue);
      return;
    }
    case StudioLaneEdit::trailing:
      cue.end = std::max(m_base->cue.start + kShortestCue,
                         std::min(StudioLaneSources::sourceTimeAt(m_model, m_base->editorEnd + seconds), S));
      break;
    case StudioLaneEdit::leading:
      cue.start = std::min(m_base->cue.end - kShortestCue,
                           std::max(StudioLaneSources::sourceTimeAt(m_model, m_base->editorStart + seconds), 0.0));
      break;
    }
    m_model.updateZoomCue(cue);
  }

  void endEdit(StudioLaneEdit kind) override {
    m_base.reset();
    m_model.zoomLane().commitEdit(editName(kind, "Move Zoom", "Resize Zoom"));
  }

  void fillMenu(QMenu &menu, const QUuid &id) override {
    std::optional<ZoomCue> found;
    for (const ZoomCue &cue : m_model.zoomCues())
      if (cue.id == id) found = cue;
    if (!found) return;
    const ZoomCue cue = *found;
    QMenu *levels = menu.addMenu(laneText("Zoom Level"));
    for (double level : {1.25, 1.5, 2.0, 2.5, 3.0}) {
      QAction *action = levels->addAction(QString::asprintf("%g×", level));
      action->setCheckable(true);
      action->setChecked(std::abs(cue.zoom - level) < 0.01);
      QObject::connect(action, &QAction::triggered, [this, cue, level] {
        editCue(cue, laneText("Change Zoom Level"), [level](ZoomCue &c) { c.zoom = level; });
      });
    }
    QMenu *focus = menu.addMenu(laneText("Camera Focus"));
    const std::pair<ZoomAnchorMode, QString> modes[] = {{ZoomAnchorMode::pointerAnchor, laneText("Pointer")},
                                                        {ZoomAnchorMode::smartAnchor, laneText("Smart")},
                                                        {ZoomAnchorMode::pinnedAnchor, laneText("Fixed")}};
    for (const auto &[mode, title] : modes) {
      QAction *action = focus->addAction(title);
      action->setCheckable(true);
      action->setChecked(cue.anchorMode == mode);
      QObject::connect(action, &QAction::triggered, [this, cue, mode = mode] {
        const std::optional<QPointF> pointer = m_model.pointerLocation(m_model.currentTime());
        editCue(cue, laneText("Change Camera Focus"), [mode, pointer](ZoomCue &c) {
          c.anchorMode = mode;
          if (mode == ZoomAnchorMode::pinnedAnchor && pointer) c.pinnedPoint = *pointer;
        });
      });
    }
    menu.addSeparator();
    const bool enabled = cue.isEnabled;
    QObject::connect(menu.addAction(menuIcon(menu, enabled ? QStringLiteral("eye.slash") : QStringLiteral("eye")),
                                    enabled ? laneText("Turn Off This Zoom") : laneText("Turn On This Zoom")),
                     &QAction::triggered,
                     [this, cue, enabled] {
                       editCue(cue, enabled ? laneText("Turn Off Zoom") : laneText("Turn On Zoom"),
                               [enabled](ZoomCue &c) { c.isEnabled = !enabled; });
                     });
    QObject::connect(menu.addAction(menuIcon(menu, QStringLiteral("trash")), laneText("Remove Zoom")), &QAction::triggered,
                     [this, id] { morph([&] { m_model.removeZoomCue(id); }); });
  }

  bool addsByDragging() const override { return true; }
  std::pair<double, double> pendingRange(double from, double to) const override {
    std::vector<std::pair<double, double>> spans;
    for (const RecordingZoomTimelineBlock &block : m_model.zoomTimelineBlocks())
      spans.emplace_back(block.editorStart, block.editorEnd);
    return boundedRange(from, to, m_model.duration(), spans);
  }
  void add(double from, double to) override {
    morph([&] { m_model.addZoomCue(from, to); });
  }
  void fillLaneMenu(QMenu &menu) override {
    QObject::connect(menu.addAction(laneText("Add Zoom at Playhead")), &QAction::triggered,
                     [this] { morph([this] { m_model.addZoomCue(m_model.currentTime()); }); });
  }

  std::size_t decorationKey() const override {
    std::size_t key = 0;
    for (double pressed : m_model.recordedPressTimes())
      key = qHashMulti(key, m_model.clipTimeline().editorTime(pressed).value_or(-1));
    return key;
  }

  void paintLane(QPainter &painter, const StudioTimelineScale &scale, const QRectF &dirty, bool isDark) const override {
    QColor mark = Palette::label().resolve(isDark);
    mark.setAlphaF(0.28);
    painter.setPen(Qt::NoPen);
    painter.setBrush(mark);
    for (double pressed : m_model.recordedPressTimes()) {
      const std::optional<double> t = m_model.clipTimeline().editorTime(pressed);
      if (!t) continue;
      const double x = scale.x(*t);
      if (x < dirty.left() - 2 || x > dirty.right() + 2) continue;
      painter.drawEllipse(QRectF(x - 1.5, 23, 3, 3));
    }
  }

private:
  void editCue(ZoomCue cue, const QString &name, const std::function<void(ZoomCue &)> &change) {
    change(cue);
    m_motion.run(Animation::morphQuick(), [&] {
      m_model.zoomLane().beginEdit();
      m_model.updateZoomCue(cue);
      m_model.zoomLane().commitEdit(name);
    });
  }

  // An add or remove: its block comes or goes along the window spring.
  void morph(const std::function<void()> &change) { m_motion.run(Animation::morph(), change); }

  RecordingStudioModel &m_model;
  MotionTransaction &m_motion;
  std::optional<RecordingZoomTimelineBlock> m_base;
};

class LayoutSource final : public StudioLaneSource {
public:
  LayoutSource(RecordingStudioModel &model, MotionTransaction &motion) : m_model(model), m_motion(motion) {}
  StudioTrack track() const override { return StudioTrack::layouts; }
  double minimumWidth() const override { return 24; }
  double symbolWidth() const override { return 44; }
  double titleWidth() const override { return 74; }
  bool centresLabel() const override { return true; }
  // The layout's icon is as strong as its title.
  double symbolOpacity() const override { return 1; }
  // The longest span over which a change of camera layout blends in.
  double blendSeconds() const override { return 0.6; }
  double dragThreshold(StudioLaneEdit) const override { return 10; }
  // Still edited while the camera is hidden.
  double opacity() const override { return m_model.hasCameraVideo() && m_model.style().camera.isVisible ? 1 : 0.45; }

  std::vector<StudioLaneBlock> blocks() const override {
    std::vector<StudioLaneBlock> blocks;
    for (const RecordingCameraLayoutTimelineBlock &each :
         RecordingCameraLayoutTimeline::blocks(m_model.cameraLayoutCues(), m_model.clipTimeline())) {
      StudioLaneBlock block;
      block.id = each.cue.id;
      block.editorStart = each.editorStart;
      block.editorEnd = each.editorEnd;
      block.style = &StudioBlockStyle::layout();
      block.systemImage = each.cue.layout.systemImage();
      block.title = each.cue.layout.title();
      block.isSelected = m_model.layoutLane().selectedID() == each.cue.id;
      block.help = each.cue.layout.detailedTitle() + laneText(". Drag to move, drag an edge to resize, right-click to change.");
      blocks.push_back(block);
    }
    return blocks;
  }

  void select(const QUuid &id) override { m_model.selectLayoutCue(id); }

  void beginEdit(const QUuid &id) override {
    m_base.reset();
    for (const RecordingCameraLayoutTimelineBlock &block :
         RecordingCameraLayoutTimeline::blocks(m_model.cameraLayoutCues(), m_model.clipTimeline()))
      if (block.cue.id == id) m_base = block;
    m_model.layoutLane().beginEdit();
    m_model.selectLayoutCue(id);
  }

  void edit(StudioLaneEdit kind, double seconds) override {
    if (!m_base) return;
    RecordingCameraLayoutCue cue = m_base->cue;
    const auto [start, end] = movedRange(m_model, kind, seconds, cue.start, cue.end, m_base->editorStart,
                                         m_base->editorEnd, kShortestCue);
    cue.start = start;
    cue.end = end;
    if (kind == StudioLaneEdit::move)
      m_model.moveLayoutCue(cue);
    else
      m_model.resizeLayoutCue(cue);
  }

  void endEdit(StudioLaneEdit kind) override {
    m_base.reset();
    m_model.layoutLane().commitEdit(editName(kind, "Move Layout", "Resize Layout"));
  }

  void fillMenu(QMenu &menu, const QUuid &id) override {
    std::optional<RecordingCameraLayoutCue> found;
    for (const RecordingCameraLayoutCue &cue : m_model.cameraLayoutCues())
      if (cue.id == id) found = cue;
    if (!found) return;
    QMenu *layouts = menu.addMenu(laneText("Layout"));
    const RecordingCameraLayoutCue cue = *found;
    for (const RecordingCameraLayout &preset : RecordingCameraLayout::presets()) {
      QAction *action = layouts->addAction(menuIcon(*layouts, preset.systemImage()), preset.detailedTitle());
      action->setCheckable(true);
      action->setChecked(cue.layout.matches(preset));
      QObject::connect(action, &QAction::triggered, [this, cue, preset] {
        RecordingCameraLayoutCue changed = cue;
        changed.layout = cue.layout.adopting(preset);
        // The checked entry changes nothing, so it leaves no undo step.
        if (changed.layout == cue.layout) return;
        m_model.layoutLane().beginEdit();
        m_model.resizeLayoutCue(changed);
        m_model.layoutLane().commitEdit(laneText("Change Layout"));
      });
    }
    menu.addSeparator();
    QObject::connect(menu.addAction(menuIcon(menu, QStringLiteral("trash")), laneText("Remove Layout")), &QAction::triggered,
                     [this, id] { morph([&] { m_model.removeLayoutCue(id); }); });
  }

  bool addsByDragging() const override { return true; }
  std::pair<double, double> pendingRange(double from, double to) const override {
    std::vector<std::pair<double, double>> spans;
    for (const RecordingCameraLayoutTimelineBlock &block :
         RecordingCameraLayoutTimeline::blocks(m_model.cameraLayoutCues(), m_model.clipTimeline()))
      spans.emplace_back(block.editorStart, block.editorEnd);
    return boundedRange(from, to, m_model.duration(), spans);
  }
  void add(double from, double to) override {
    morph([&] { m_model.addLayoutCue(from, to); });
  }
  DynamicColor pendingTint() const override { return Palette::layoutCue(); }
  void fillLaneMenu(QMenu &menu) override {
    QMenu *presets = menu.addMenu(laneText("Add Layout at Playhead"));
    for (const RecordingCameraLayout &preset : RecordingCameraLayout::presets())
      QObject::connect(presets->addAction(menuIcon(*presets, preset.systemImage()), preset.detailedTitle()), &QAction::triggered,
                       [this, preset] {
                         morph([&] { m_model.addLayoutCue(m_model.currentTime(), m_model.style().camera.layout.adopting(preset)); });
                       });
  }

private:
  // An add or remove: its block comes or goes along the window spring.
  void morph(const std::function<void()> &change) { m_motion.run(Animation::morph(), change); }

  RecordingStudioModel &m_model;
  MotionTransaction &m_motion;
  std::optional<RecordingCameraLayoutTimelineBlock> m_base;
};

class TextSource final : public StudioLaneSource {
public:
  TextSource(RecordingStudioModel &model, MotionTransaction &motion) : m_model(model), m_motion(motion) {}
  StudioTrack track() const override { return StudioTrack::text; }

  std::vector<StudioLaneBlock> blocks() const override {
    return overlayBlocks<RecordingTextOverlay>(m_model, m_model.textOverlays(), [this](const RecordingTextOverlay &text) {
      StudioLaneBlock block;
      block.style = &StudioBlockStyle::text();
      block.systemImage = QStringLiteral("textformat");
      block.title = text.text.isEmpty() ? laneText("Text") : QString(text.text).replace(QLatin1Char('\n'), QLatin1Char(' '));
      block.isSelected = m_model.textLane().selectedID() == text.id;
      block.help = block.title + laneText(". Drag to move, drag an edge to resize, right-click for options.");
      return block;
    });
  }

  void select(const QUuid &id) override { m_model.selectText(id); }
  void beginEdit(const QUuid &id) override {
    m_base.reset();
    for (const StudioLaneBlock &block : blocks())
      if (block.id == id)
        for (const RecordingTextOverlay &text : m_model.textOverlays())
          if (text.id == id) m_base = Base{text, block.editorStart, block.editorEnd};
    m_model.textLane().beginEdit();
    m_model.selectText(id);
  }
  void edit(StudioLaneEdit kind, double seconds) override {
    if (!m_base) return;
    RecordingTextOverlay text = m_base->item;
    std::tie(text.start, text.end) = movedRange(m_model, kind, seconds, text.start, text.end, m_base->editorStart,
                                                m_base->editorEnd, kShortestItem);
    m_model.setText(text);
  }
  void endEdit(StudioLaneEdit kind) override {
    m_base.reset();
    m_model.textLane().commitEdit(editName(kind, "Move Text", "Resize Text"));
  }
  void fillMenu(QMenu &menu, const QUuid &id) override {
    QObject::connect(menu.addAction(laneText("Delete Text")), &QAction::triggered, [this, id] { morph([&] { m_model.removeText(id); }); });
  }
  // A range dragged out this short (editor seconds) was meant as a click.
  double shortestAdd() const override { return 0.05; }
  bool addsByDragging() const override { return true; }
  void add(double from, double to) override {
    morph([&] { m_model.addText(from, to); });
  }
  DynamicColor pendingTint() const override { return Palette::textCue(); }
  void fillLaneMenu(QMenu &menu) override {
    QObject::connect(menu.addAction(laneText("Add Text at Playhead")), &QAction::triggered,
                     [this] { morph([this] { m_model.addText(m_model.currentTime()); }); });
  }

private:
  struct Base {
    RecordingTextOverlay item;
    double editorStart;
    double editorEnd;
  };
  // An add or remove: its block comes or goes along the window spring.
  void morph(const std::function<void()> &change) { m_motion.run(Animation::morph(), change); }

  RecordingStudioModel &m_model;
  MotionTransaction &m_motion;
  std::optional<Base> m_base;
};

class OverlaySource final : public StudioLaneSource {
public:
  OverlaySource(RecordingStudioModel &model, MotionTransaction &motion) : m_model(model), m_motion(motion) {}
  StudioTrack track() const override { return StudioTrack::overlay; }

  std::vector<StudioLaneBlock> blocks() const override {
    std::vector<StudioLaneBlock> blocks =
        overlayBlocks<RecordingImageOverlay>(m_model, m_model.imageOverlays(), [this](const RecordingImageOverlay &image) {
          StudioLaneBlock block;
          block.style = &StudioBlockStyle::image();
          block.systemImage = image.isAnimated ? QStringLiteral("photo.stack") : QStringLiteral("photo");
          block.title = image.isAnimated ? image.displayName + QStringLiteral(" · GIF") : image.displayName;
          block.isSelected = m_model.imageLane().selectedID() == image.id;
          block.help = block.title + laneText(". Drag to move, drag an edge to resize, right-click for options.");
          return block;
        });
    std::vector<StudioLaneBlock> effects =
        overlayBlocks<RecordingRedaction>(m_model, m_model.redactions(), [this](const RecordingRedaction &redaction) {
          StudioLaneBlock block;
          block.style = &StudioBlockStyle::effect();
          block.systemImage = redaction.style == RecordingRedaction::Style::blur ? QStringLiteral("drop.halffull")
                                                                                 : QStringLiteral("squareshape.split.3x3");
          block.title = RecordingRedaction::title(redaction.style);
          block.isHatched = true;
          block.isSelected = m_model.redactionLane().selectedID() == redaction.id;
          block.help = block.title + laneText(". Drag to move, drag an edge to resize, right-click for options.");
          return block;
        });
    blocks.insert(blocks.end(), effects.begin(), effects.end());
    return blocks;
  }

  void select(const QUuid &id) override {
    if (isImage(id))
      m_model.selectImage(id);
    else
      m_model.selectRedaction(id);
  }
  void beginEdit(const QUuid &id) override {
    m_base.reset();
    for (const StudioLaneBlock &block : blocks())
      if (block.id == id) m_base = Base{id, block.editorStart, block.editorEnd, {}, {}};
    if (!m_base) return;
    for (const RecordingImageOverlay &image : m_model.imageOverlays())
      if (image.id == id) m_base->image = image;
    for (const RecordingRedaction &redaction : m_model.redactions())
      if (redaction.id == id) m_base->redaction = redaction;
    if (m_base->image) m_model.imageLane().beginEdit();
    if (m_base->redaction) m_model.redactionLane().beginEdit();
    select(id);
  }
  void edit(StudioLaneEdit kind, double seconds) override {
    if (!m_base) return;
    if (m_base->image) {
      RecordingImageOverlay image = *m_base->image;
      std::tie(image.start, image.end) = movedRange(m_model, kind, seconds, image.start, image.end,
                                                    m_base->editorStart, m_base->editorEnd, kShortestItem);
      m_model.setImage(image);
    } else if (m_base->redaction) {
      RecordingRedaction redaction = *m_base->redaction;
      std::tie(redaction.start, redaction.end) = movedRange(m_model, kind, seconds, redaction.start, redaction.end,
                                                            m_base->editorStart, m_base->editorEnd, kShortestItem);
      m_model.setRedaction(redaction);
    }
  }
  void endEdit(StudioLaneEdit kind) override {
    if (!m_base) return;
    const bool image = m_base->image.has_value();
    m_base.reset();
    if (image)
      m_model.imageLane().commitEdit(editName(kind, "Move Image", "Resize Image"));
    else
      m_model.redactionLane().commitEdit(editName(kind, "Move Pixelate", "Resize Pixelate"));
  }
  void fillMenu(QMenu &menu, const QUuid &id) override {
    if (isImage(id)) {
      QObject::connect(menu.addAction(menuIcon(menu, QStringLiteral("trash")), laneText("Delete Image")), &QAction::triggered,
                       [this, id] { morph([&] { m_model.removeImage(id); }); });
      return;
    }
    std::optional<RecordingRedaction> found;
    for (const RecordingRedaction &redaction : m_model.redactions())
      if (redaction.id == id) found = redaction;
    if (!found) return;
    QMenu *styles = menu.addMenu(laneText("Style"));
    for (auto style : {RecordingRedaction::Style::pixelate, RecordingRedaction::Style::blur}) {
      QAction *action = styles->addAction(RecordingRedaction::title(style));
      action->setCheckable(true);
      action->setChecked(found->style == style);
      QObject::connect(action, &QAction::triggered, [this, redaction = *found, style] {
        // The style it already has changes nothing and leaves no undo step.
        if (redaction.style == style) return;
        RecordingRedaction changed = redaction;
        changed.style = style;
        m_model.redactionLane().beginEdit();
        m_model.setRedaction(changed);
        m_model.redactionLane().commitEdit(laneText("Change Pixelate Style"));
      });
    }
    menu.addSeparator();
    QObject::connect(menu.addAction(menuIcon(menu, QStringLiteral("trash")),
                                    laneText("Delete %1").arg(RecordingRedaction::title(found->style))),
                     &QAction::triggered, [this, id] { morph([&] { m_model.removeRedaction(id); }); });
  }

  void fillLaneMenu(QMenu &menu) override {
    QObject::connect(menu.addAction(menuIcon(menu, QStringLiteral("squareshape.split.3x3")), laneText("Pixelate at Playhead")),
                     &QAction::triggered,
                     [this] { morph([this] { m_model.addRedaction(m_model.currentTime(), RecordingRedaction::Style::pixelate); }); });
    QObject::connect(menu.addAction(menuIcon(menu, QStringLiteral("drop.halffull")), laneText("Blur at Playhead")),
                     &QAction::triggered,
                     [this] { morph([this] { m_model.addRedaction(m_model.currentTime(), RecordingRedaction::Style::blur); }); });
  }

private:
  bool isImage(const QUuid &id) const {
    return std::any_of(m_model.imageOverlays().begin(), m_model.imageOverlays().end(),
                       [&](const RecordingImageOverlay &image) { return image.id == id; });
  }
  struct Base {
    QUuid id;
    double editorStart;
    double editorEnd;
    std::optional<RecordingImageOverlay> image;
    std::optional<RecordingRedaction> redaction;
  };
  // An add or remove: its block comes or goes along the window spring.
  void morph(const std::function<void()> &change) { m_motion.run(Animation::morph(), change); }

  RecordingStudioModel &m_model;
  MotionTransaction &m_motion;
  std::optional<Base> m_base;
};

class AudioSource final : public StudioLaneSource {
public:
  AudioSource(RecordingStudioModel &model, MotionTransaction &motion) : m_model(model), m_motion(motion) {}
  StudioTrack track() const override { return StudioTrack::audio; }
  double blockHeight() const override { return 28; }
  double symbolWidth() const override { return 40; }
  double titleWidth() const override { return 40; }
  bool keepsBlocksInContent() const override { return false; }

  std::vector<StudioLaneBlock> blocks() const override {
    std::vector<StudioLaneBlock> blocks;
    for (const RecordingAudioClip &clip : m_model.audioClips()) {
      StudioLaneBlock block;
      block.id = clip.id;
      block.editorStart = clip.start;
      block.editorEnd = clip.start + (clip.trimEnd - clip.trimStart);
      block.style = &StudioBlockStyle::audio();
      block.systemImage = QStringLiteral("music.note");
      block.title = clip.displayName;
      block.isSelected = m_model.audioLane().selectedID() == clip.id;
      block.help = clip.displayName + laneText(". Drag to move, drag an edge to trim, right-click for options.");
      blocks.push_back(block);
    }
    return blocks;
  }

  void select(const QUuid &id) override { m_model.selectAudioClip(id); }
  void beginEdit(const QUuid &id) override {
    m_base.reset();
    for (const RecordingAudioClip &clip : m_model.audioClips())
      if (clip.id == id) m_base = clip;
    m_model.selectAudioClip(id);
    m_model.audioLane().beginEdit();
  }
  void edit(StudioLaneEdit kind, double seconds) override {
    if (!m_base) return;
    m_model.setAudioClip(StudioLaneSources::draggedAudioClip(*m_base, kind, seconds));
  }
  void endEdit(StudioLaneEdit kind) override {
    m_base.reset();
    m_model.audioLane().commitEdit(editName(kind, "Move Audio", "Trim Audio"));
  }
  void fillMenu(QMenu &menu, const QUuid &id) override {
    QObject::connect(menu.addAction(laneText("Delete Audio")), &QAction::triggered, [this, id] { morph([&] { m_model.removeAudioClip(id); }); });
  }

  std::size_t decorationKey() const override {
    // Peaks arrive once per file, after the clip is already on the lane.
    std::size_t key = 0;
    for (const RecordingAudioClip &clip : m_model.audioClips()) {
      const auto peaks = m_model.audioPeaks().constFind(clip.fileName);
      key = qHashMulti(key, clip.fileName, peaks == m_model.audioPeaks().constEnd() ? 0 : peaks->size());
    }
    return key;
  }

  bool paintsInBlock() const override { return true; }
  void paintInBlock(QPainter &painter, const StudioLaneBlock &block, const QRectF &rect, const QColor &ink,
                    double pointsPerSecond) const override {
    const RecordingAudioClip *clip = nullptr;
    for (const RecordingAudioClip &each : m_model.audioClips())
      if (each.id == block.id) clip = &each;
    if (!clip) return;
    const auto peaks = m_model.audioPeaks().constFind(clip->fileName);
    if (peaks == m_model.audioPeaks().constEnd() || peaks->empty()) return;
    // The timeline's own scale: a block cut at the end of the content shows less of the file, not a squeezed one.
    const double p = pointsPerSecond;
    const QRectF area = rect.adjusted(2, 13, -2, -3);
    const double from = clip->trimStart;
    const double to = clip->trimStart + rect.width() / std::max(p, 1e-9);
    if (!(to > from) || area.width() <= 4) return;
    const double span = to - from;
    QPainterPath bars;
    const auto count = qint64(peaks->size());
    for (double x = 2; x < area.width() - 2; x += 4) {
      const auto lo = std::max<qint64>(0, qint64((from + x / area.width() * span) * 40));
      const auto hi = std::min<qint64>(count, std::max<qint64>(lo + 1, qint64((from + (x + 2) / area.width() * span) * 40)));
      float m = 0;
      for (qint64 i = lo; i < hi; ++i) m = std::max(m, (*peaks)[std::size_t(i)]);
      const double h = std::max(2.0, double(m) * area.height());
      bars.addRoundedRect(QRectF(area.left() + x, area.top() + (area.height() - h) * 0.5, 2, h), 1, 1);
    }
    QColor color = ink;
    color.setAlphaF(0.75);
    painter.fillPath(bars, color);
  }

private:
  // An add or remove: its block comes or goes along the window spring.
  void morph(const std::function<void()> &change) { m_motion.run(Animation::morph(), change); }

  RecordingStudioModel &m_model;
  MotionTransaction &m_motion;
  std::optional<RecordingAudioClip> m_base;
};

}  // namespace

namespace StudioLaneSources {

std::unique_ptr<StudioLaneSource> zooms(RecordingStudioModel &model, MotionTransaction &motion) {
  return std::make_unique<ZoomSource>(model, motion);
}
std::unique_ptr<StudioLaneSource> layouts(RecordingStudioModel &model, MotionTransaction &motion) {
  return std::make_unique<LayoutSource>(model, motion);
}
std::unique_ptr<StudioLaneSource> texts(RecordingStudioModel &model, MotionTransaction &motion) {
  return std::make_unique<TextSource>(model, motion);
}
std::unique_ptr<StudioLaneSource> overlays(RecordingStudioModel &model, MotionTransaction &motion) {
  return std::make_unique<OverlaySource>(model, motion);
}
std::unique_ptr<StudioLaneSource> audio(RecordingStudioModel &model, MotionTransaction &motion) {
  return std::make_unique<AudioSource>(model, motion);
}

std::optional<std::pair<double, double>> editorSpan(const RecordingStudioModel &model, double start, double end) {
  if (!(start < end)) return std::nullopt;
  const auto slices = model.clipTimeline().slices(start, end);
  if (slices.empty()) return std::nullopt;
  return std::pair(slices.front().editorStart, slices.back().editorEnd);
}

double sourceTimeAt(const RecordingStudioModel &model, double editorTime) {
  const auto location = model.clipTimeline().location(editorTime);
  return location ? location->sourceTime : 0;
}

QString zoomLabel(double zoom) {
  InspectorValueFormat format;
  format.fractionDigits = 1;
  return format.formattedNumber(zoom) + QStringLiteral("×");
}

RecordingAudioClip draggedAudioClip(const RecordingAudioClip &base, StudioLaneEdit kind, double seconds) {
  RecordingAudioClip clip = base;
  switch (kind) {
  case StudioLaneEdit::move:
    // Past the end of the recording it is simply not heard, and has no block.
    clip.start = std::max(0.0, base.start + seconds);
    break;
  case StudioLaneEdit::leading: {
    const double offset = std::min(base.trimEnd - base.trimStart - kShortestItem,
                                   std::max({seconds, -base.trimStart, -base.start}));
    clip.start = base.start + offset;
    clip.trimStart = base.trimStart + offset;
    break;
  }
  case StudioLaneEdit::trailing:
    clip.trimEnd = std::min(base.fileDuration, std::max(base.trimEnd + seconds, base.trimStart + kShortestItem));
    break;
  }
  return clip;
}

}  // namespace StudioLaneSources
