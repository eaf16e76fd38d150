// The dock: its lanes, scroll and zoom, the playhead and the hints.
#include "StudioTimelineDockParts.h"

#include <QPushButton>

StudioTimelineDock::StudioTimelineDock(RecordingStudioModel &model, UserDefaults &defaults, QWidget *parent)
    : QWidget(parent), m_model(model), m_defaults(defaults) {
  setObjectName(QStringLiteral("StudioTimelineDock"));
  // Its paint covers it whole: the window's ground is not filled under it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  buildControls();
  m_gutter = new Gutter(*this);
  m_ruler = new Ruler(*this);
  m_viewport = new Viewport(*this);
  m_content = new QWidget(m_viewport);
  m_content->setObjectName(QStringLiteral("StudioTimelineLaneContent"));
  m_lanes[StudioTrack::text] = new StudioTimelineLane(model, StudioLaneSources::texts(model, m_motion), m_motion, m_content);
  m_lanes[StudioTrack::overlay] = new StudioTimelineLane(model, StudioLaneSources::overlays(model, m_motion), m_motion, m_content);
  m_lanes[StudioTrack::zooms] = new StudioTimelineLane(model, StudioLaneSources::zooms(model, m_motion), m_motion, m_content);
  m_lanes[StudioTrack::layouts] = new StudioTimelineLane(model, StudioLaneSources::layouts(model, m_motion), m_motion, m_content);
  m_lanes[StudioTrack::audio] = new StudioTimelineLane(model, StudioLaneSources::audio(model, m_motion), m_motion, m_content);
  for (auto &[track, lane] : m_lanes)
    connect(lane, &StudioTimelineLane::scrubbingChanged, this, [this](bool value) { setScrubbing(value); });

  m_clips = new RecordingClipTimelineControl(m_content);
  m_clips->selectionDidChange = [this](QUuid id) { m_model.selectClip(id); };
  m_clips->playheadDidChange = [this](double time) { m_model.seek(time); };
  m_clips->hoverTimeDidChange = [this](std::optional<double> time) {
    m_model.setTimelineHoverTime(time);
    m_model.setHoverPreviewTime(time);
  };
  m_clips->splitRequested = [this](double time) { animated([&] { m_model.splitClip(time); }); };
  m_clips->deleteRequested = [this] { animated([this] { m_model.deleteSelectedClip(); }); };
  m_clips->trimDidCommit = [this](const RecordingClipSegment &segment) { m_model.trimClip(segment); };
  m_clips->zoomRequested = [this](double factor, double anchor) { applyZoom(factor, anchor); };
  m_clips->stepRequested = [this](double seconds) {
    m_model.pause();
    m_model.seek(m_model.currentTime() + seconds);
  };
  m_clips->speedRequested = [this](QUuid id, double speed) { m_model.setClipSpeed(speed, id); };
  m_clips->scrubbingDidChange = [this](bool value) {
    if (value) m_model.pause();
    setScrubbing(value);
  };
  // Offered only once a clip was edited (refreshLanes).
  m_clips->resetRequested = nullptr;

  m_horizontal = new QScrollBar(Qt::Horizontal, m_viewport);
  m_horizontal->setObjectName(QStringLiteral("StudioTimelineScroll"));
  connect(m_horizontal, &QScrollBar::valueChanged, this, [this](int value) { scrollTo(value); });
  m_playhead = new Playhead(*this);
  m_playheadHandle = new PlayheadHandle(*this, *m_playhead);
  connect(this, &StudioTimelineDock::playheadPlaced, m_playheadHandle, [this] { m_playheadHandle->place(); });
  m_resizeHandle = new ResizeHandle(*this);

  for (QWidget *watched : {static_cast<QWidget *>(m_ruler), static_cast<QWidget *>(m_viewport), m_content,
                           static_cast<QWidget *>(m_clips)})
    watched->installEventFilter(this);
  for (auto &[track, lane] : m_lanes) lane->installEventFilter(this);
  for (QWidget *watched : {static_cast<QWidget *>(m_ruler), static_cast<QWidget *>(m_viewport), m_content})
    watched->setMouseTracking(true);

  const auto lanesChanged = [this] { refreshLanes(); };
  for (auto signal : {&RecordingStudioModel::zoomCuesChanged, &RecordingStudioModel::cameraLayoutCuesChanged,
                      &RecordingStudioModel::textOverlaysChanged, &RecordingStudioModel::redactionsChanged,
                      &RecordingStudioModel::imageOverlaysChanged, &RecordingStudioModel::audioClipsChanged,
                      &RecordingStudioModel::audioPeaksChanged, &RecordingStudioModel::selectedCueIDChanged,
                      &RecordingStudioModel::selectedLayoutCueIDChanged, &RecordingStudioModel::selectedTextIDChanged,
                      &RecordingStudioModel::selectedRedactionIDChanged, &RecordingStudioModel::selectedImageIDChanged,
                      &RecordingStudioModel::selectedAudioClipIDChanged, &RecordingStudioModel::selectedClipIDChanged,
                      &RecordingStudioModel::clipTimelineChanged, &RecordingStudioModel::zoomEnabledChanged,
                      &RecordingStudioModel::recordedPressTimesChanged, &RecordingStudioModel::undoRevisionChanged,
                      &RecordingStudioModel::styleChanged, &RecordingStudioModel::hasCameraVideoChanged})
    connect(&m_model, signal, this, lanesChanged);
  connect(&m_model, &RecordingStudioModel::durationChanged, this, [this] {
    m_view.clampZoom(m_model.duration());
    layoutLanes();
    refreshLanes();
  });
  connect(&m_model, &RecordingStudioModel::hasCameraVideoChanged, this, [this] { layoutParts(); });
  connect(&m_model, &RecordingStudioModel::currentTimeChanged, this, [this] { playheadMoved(); });
  connect(&m_model, &RecordingStudioModel::isPlayingChanged, this, [this] {
    refreshTransport();
    m_playhead->moved();
  });
  connect(&m_model, &RecordingStudioModel::hoverPreviewTimeChanged, this, [this] { refreshTransport(); });
  connect(&m_model, &RecordingStudioModel::isLoadedChanged, this, [this] {
    refreshControls();
    refreshLanes();
  });
  connect(&m_model, &RecordingStudioModel::mediaImportErrorChanged, this, &StudioTimelineDock::showImportError);
  setAcceptDrops(true);
  connect(&m_defaults, &UserDefaults::valueChanged, this, [this](const QString &key) {
    if (key == kTracksHeightKey) layoutParts();
  });
  layoutParts();
  refreshControls();
  refreshLanes();
}

StudioTimelineDock::~StudioTimelineDock() = default;

StudioTimelineScale StudioTimelineDock::scale() const { return m_view.scale(m_model.duration()); }

std::vector<StudioTrack> StudioTimelineDock::tracks() const { return StudioTracks::visible(m_model.hasCameraVideo()); }

double StudioTimelineDock::fullTracksHeight() const { return StudioTracks::fullHeight(tracks()); }

double StudioTimelineDock::tracksHeight() const {
  return StudioTracks::tracksHeight(m_defaults.doubleValue(kTracksHeightKey), fullTracksHeight());
}

StudioTimelineLane *StudioTimelineDock::lane(StudioTrack track) const {
  auto it = m_lanes.find(track);
  return it == m_lanes.end() ? nullptr : it->second;
}

QWidget *StudioTimelineDock::lanesViewport() const { return m_viewport; }
QWidget *StudioTimelineDock::ruler() const { return m_ruler; }
QWidget *StudioTimelineDock::resizeHandle() const { return m_resizeHandle; }
QWidget *StudioTimelineDock::playheadHandle() const { return m_playheadHandle; }
bool StudioTimelineDock::isPlayheadActive() const { return m_playhead->isActive(); }
QRectF StudioTimelineDock::playheadPinFrame() const {
  const StudioPlayheadPin pin = m_playhead->pin();
  return pin.frame(m_playhead->height()).translated(m_playhead->pos());
}

GlassIconButton *StudioTimelineDock::button(const QString &name) const {
  auto it = m_buttons.find(name);
  return it == m_buttons.end() ? nullptr : qobject_cast<GlassIconButton *>(it->second.data());
}

QString StudioTimelineDock::timecodeText() const { return m_timecode->text(); }

bool StudioTimelineDock::canDeleteSelection() const {
  return m_model.zoomLane().selectedID() || m_model.layoutLane().selectedID() || m_model.textLane().selectedID() ||
         m_model.redactionLane().selectedID() || m_model.imageLane().selectedID() || m_model.audioLane().selectedID() ||
         m_model.canDeleteSelectedClip();
}

std::optional<QString> StudioTimelineDock::hint(StudioTrack track) const {
  switch (track) {
  case StudioTrack::text:
    if (m_model.textOverlays().empty()) return timelinedock::dockText("Drag across to add text");
    break;
  case StudioTrack::overlay:
    if (m_model.redactions().empty() && m_model.imageOverlays().empty())
      return timelinedock::dockText("Add images and GIFs, or pixelate part of the picture, with +");
    break;
  case StudioTrack::clips: break;
  case StudioTrack::zooms:
    if (m_model.zoomEnabled() && m_model.zoomTimelineBlocks().empty()) return timelinedock::dockText("Drag across to add a zoom");
    break;
  case StudioTrack::layouts:
    if (m_model.cameraLayoutCues().empty()) return timelinedock::dockText("Drag across to change the camera layout");
    break;
  case StudioTrack::audio:
    if (m_model.audioClips().empty()) return timelinedock::dockText("Drop music or sound here, or add it with +");
    break;
  }
  return std::nullopt;
}

double StudioTimelineDock::hintPresence(StudioTrack track) const {
  const auto shown = m_hints.find(track);
  if (shown == m_hints.end() || !shown->second.presence) return hint(track) ? 1.0 : 0.0;
  return std::clamp(shown->second.presence->value(), 0.0, 1.0);
}

QRect StudioTimelineDock::hintRect(StudioTrack track, const QString &text) const {
  const auto top = StudioTracks::top(tracks(), track);
  if (!top || text.isEmpty()) return {};
  const double width = QFontMetricsF(Font::system(11)).horizontalAdvance(text);
  return QRectF(10, *top - m_scrollY, std::min(width + 2, std::max(0.0, m_viewport->width() - 20.0)),
                StudioTracks::height(track))
      .adjusted(-1, 0, 1, 0)
      .toAlignedRect();
}

void StudioTimelineDock::followHints() {
  // Off screen, or for a change of no action, a hint comes or goes at once.
  const bool moves = m_motion.current().has_value() && isVisible();
  for (StudioTrack track : tracks()) {
    const std::optional<QString> wanted = hint(track);
    ShownHint &shown = m_hints[track];
    if (!shown.presence) {
      shown.presence = new SpringAnimator(wanted ? 1.0 : 0.0, this);
      shown.text = wanted.value_or(QString());
      connect(shown.presence, &SpringAnimator::valueChanged, this,
              [this, track] { m_viewport->update(hintRect(track, m_hints[track].text)); });
      continue;
    }
    if (wanted && *wanted != shown.text) {
      m_viewport->update(hintRect(track, shown.text));
      shown.text = *wanted;
      m_viewport->update(hintRect(track, shown.text));
    }
    const double target = wanted ? 1.0 : 0.0;
    if (shown.presence->target() == target) continue;
    if (moves)
      shown.presence->animateTo(target, Animation::morph());
    else
      shown.presence->jumpTo(target);
    m_viewport->update(hintRect(track, shown.text));
  }
}

void StudioTimelineDock::animated(const std::function<void()> &change) { m_motion.run(Animation::morph(), change); }

void StudioTimelineDock::deleteSelection() {
  animated([this] {
    if (const auto id = m_model.textLane().selectedID()) return m_model.removeText(*id);
    if (const auto id = m_model.imageLane().selectedID()) return m_model.removeImage(*id);
    if (const auto id = m_model.audioLane().selectedID()) return m_model.removeAudioClip(*id);
    if (const auto id = m_model.redactionLane().selectedID()) return m_model.removeRedaction(*id);
    if (const auto id = m_model.zoomLane().selectedID()) return m_model.removeZoomCue(*id);
    if (const auto id = m_model.layoutLane().selectedID()) return m_model.removeLayoutCue(*id);
    if (m_model.selectedClipID()) m_model.deleteSelectedClip();
  });
}

double StudioTimelineDock::timeAtViewportX(double x) const { return scale().time(x + m_view.scrollX()); }

double StudioTimelineDock::buttonZoomAnchor() const {
  const StudioTimelineScale current = scale();
  const double w = m_view.viewportWidth();
  const double t = m_model.currentTime();
  const double x = current.x(t);
  if (m_view.scrollX() <= x && x <= m_view.scrollX() + w) return t;
  if (!(current.duration > 0) || !(current.pointsPerSecond() > 0)) return 0;
  return std::clamp((m_view.scrollX() + w * 0.5) / current.pointsPerSecond(), 0.0, current.duration);
}

void StudioTimelineDock::applyZoom(double factor, std::optional<double> anchorTime) {
  const double d = m_model.duration();
  if (!(d > 0) || !std::isfinite(factor) || !(factor > 0)) return;
  const StudioTimelineScale before = scale();
  const double p = before.pointsPerSecond();
  const double anchor =
      std::clamp(anchorTime.value_or(p > 0 ? (m_view.scrollX() + m_view.viewportWidth() * 0.5) / p : 0.0), 0.0, d);
  const double offset = before.x(anchor) - m_view.scrollX();
  if (!m_view.setZoom(factor * m_view.zoom(), d)) return;
  // The filmstrip keeps its level while the zoom moves and settles after it.
  m_model.timelineThumbnails().deferSampling(0.22);
  m_view.scroll(scale().x(anchor) - offset, scale());
  layoutLanes();
}

void StudioTimelineDock::fitTimeline() {
  if (m_view.zoom() <= 1) return;
  m_view.setZoom(1, m_model.duration());
  m_view.scroll(0, scale());
  layoutLanes();
}

void StudioTimelineDock::resizeTracks(double height) {
  const double full = fullTracksHeight();
  const double h = std::clamp(height, timelinedock::kShortestTracksHeight, std::max(full, timelinedock::kShortestTracksHeight));
  m_defaults.setDouble(kTracksHeightKey, h >= full - 0.5 ? 0.0 : h);
  keepClipsInView(h);
  layoutParts();
}

void StudioTimelineDock::keepClipsInView(double height) {
  const double clipsTop = StudioTracks::top(tracks(), StudioTrack::clips).value_or(0);
  if (m_scrollY > clipsTop)
    setScrollY(clipsTop);
  else if (clipsTop + 52 > m_scrollY + height)
    setScrollY(clipsTop + 52 - height);
}

void StudioTimelineDock::setAddOpen(bool open) {
  if (open == m_isAddOpen) return;
  m_isAddOpen = open;
  refreshControls();
}

void StudioTimelineDock::setSkimX(std::optional<double> x) {
  if (x == m_skimX) return;
  m_skimX = x;
  const std::optional<double> time = x ? std::optional(timeAtViewportX(*x)) : std::nullopt;
  m_model.setTimelineHoverTime(time);
  m_model.setHoverPreviewTime(time);
  m_playhead->moved();
}

void StudioTimelineDock::setScrubbing(bool value) {
  if (value == m_isScrubbing) return;
  m_isScrubbing = value;
  m_playhead->activeChanged();
}

void StudioTimelineDock::scrollTo(double contentX) {
  const double before = m_view.scrollX();
  m_view.scroll(contentX, scale());
  if (before != m_view.scrollX()) layoutLanes();
}

void StudioTimelineDock::setScrollY(double y) {
  const double limit = std::max(0.0, fullTracksHeight() - tracksHeight());
  const double next = std::clamp(y, 0.0, limit);
  if (std::abs(next - m_scrollY) <= 0.01) return;
  m_scrollY = next;
  layoutLanes();
  m_gutter->update();
}

void StudioTimelineDock::playheadMoved() {
  if (m_view.followPlayhead(m_model.currentTime(), m_model.duration(), m_model.isPlaying())) layoutLanes();
  m_playhead->moved();
  refreshTransport();
}

void StudioTimelineDock::refreshLanes() {
  for (auto &[track, lane] : m_lanes) lane->refresh();
  followHints();
  if (m_model.clipTimeline().isUnedited(m_model.sourceDuration()))
    m_clips->resetRequested = nullptr;
  else if (!m_clips->resetRequested)
    m_clips->resetRequested = [this] { confirmResetClips(); };
  m_clips->update(std::nullopt, m_model.clipTimeline(), m_model.sourceDuration(), &m_model.timelineThumbnails(),
                  m_model.selectedClipID(), m_model.currentTime(), m_motion.current());
  refreshControls();
}

void StudioTimelineDock::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layoutParts();
}

void StudioTimelineDock::placeClusters() {
  const QSize editSize = m_editCluster->sizeHint();
  m_editCluster->setGeometry(0, (38 - editSize.height()) / 2, editSize.width(), editSize.height());
  const QSize zoomSize = m_zoomCluster->sizeHint();
  m_zoomCluster->setGeometry(m_controlRow->width() - zoomSize.width(), (38 - zoomSize.height()) / 2, zoomSize.width(),
                             zoomSize.height());
}

void StudioTimelineDock::layoutParts() {
  const int w = width();
  const double tracks = tracksHeight();
  const int total = timelinedock::kControlRowHeight + 1 + timelinedock::kRulerStripHeight + 4 + int(std::ceil(tracks));
  if (minimumHeight() != total || maximumHeight() != total) setFixedHeight(total);
  m_controlRow->setGeometry(16, 8, std::max(0, w - 32), 38);
  placeClusters();
  const QSize transportSize = m_transport->sizeHint();
  m_transport->setGeometry((m_controlRow->width() - transportSize.width()) / 2, (38 - transportSize.height()) / 2,
                           transportSize.width(), transportSize.height());
  const int top = timelinedock::kControlRowHeight + 1;
  m_gutter->setGeometry(0, top, timelinedock::kGutterWidth, timelinedock::kRulerStripHeight + 4 + int(std::ceil(tracks)));
  const int lanesWidth = std::max(1, w - timelinedock::kGutterWidth);
  m_ruler->setGeometry(timelinedock::kGutterWidth, top, lanesWidth, timelinedock::kRulerStripHeight);
  m_viewport->setGeometry(timelinedock::kGutterWidth, top + timelinedock::kRulerStripHeight + 4, lanesWidth, int(std::ceil(tracks)));
  m_playhead->setGeometry(0, top, w, timelinedock::kRulerStripHeight + 4 + int(std::ceil(tracks)));
  m_resizeHandle->setGeometry(0, 0, w, 4);
  m_playheadHandle->place();
  // The playhead, its handle and the resize strip lie over everything, in this order. Raised
  // again, the playhead would have all the lanes beneath it painted again.
  std::vector<QObject *> uppermost;
  for (auto it = children().crbegin(); it != children().crend() && uppermost.size() < 3; ++it)
    if ((*it)->isWidgetType()) uppermost.push_back(*it);
  if (uppermost != std::vector<QObject *>{m_resizeHandle, m_playheadHandle, m_playhead}) {
    m_playhead->raise();
    m_playheadHandle->raise();
    m_resizeHandle->raise();
  }
  if (std::abs(m_view.viewportWidth() - lanesWidth) > 0.01) {
    m_view.setViewportWidth(lanesWidth);
    m_view.clampZoom(m_model.duration());
  }
  setScrollY(m_scrollY);
  layoutLanes();
  m_gutter->update();
}

void StudioTimelineDock::layoutLanes() {
  const StudioTimelineScale current = scale();
  m_view.scroll(m_view.scrollX(), current);
  const double contentWidth = current.contentWidth();
  const std::vector<StudioTrack> shown = tracks();
  m_content->setGeometry(int(-std::round(m_view.scrollX())), int(-std::round(m_scrollY)), int(std::ceil(contentWidth)),
                         int(std::ceil(fullTracksHeight())));
  for (auto &[track, lane] : m_lanes) {
    const auto top = StudioTracks::top(shown, track);
    lane->setVisible(top.has_value());
    if (!top) continue;
    lane->setGeometry(0, int(*top), int(std::ceil(contentWidth)), int(StudioTracks::height(track)));
    lane->setScale(current, m_view.scrollX());
  }
  if (const auto clipsTop = StudioTracks::top(shown, StudioTrack::clips))
    m_clips->setGeometry(0, int(*clipsTop), int(std::ceil(contentWidth)), 52);
  const bool zoomed = current.isZoomedIn();
  m_horizontal->setVisible(zoomed);
  if (zoomed) {
    const QSignalBlocker block(m_horizontal);
    m_horizontal->setRange(0, int(std::ceil(contentWidth - current.viewportWidth)));
    m_horizontal->setPageStep(int(current.viewportWidth));
    m_horizontal->setValue(int(std::round(m_view.scrollX())));
    m_horizontal->setGeometry(0, m_viewport->height() - 8, m_viewport->width(), 8);
    m_horizontal->raise();
  }
  m_playheadHandle->place();
  // The ruler, the playhead and the lane grounds are painted again only when the view moved:
  // the edits that lay the controls out again leave them be.
  const LaidOut laidOut{current, m_view.scrollX(), m_scrollY, m_viewport->size(), shown};
  if (laidOut != m_laidOut) {
    m_laidOut = laidOut;
    m_ruler->update();
    m_playhead->update();
    m_viewport->update();
  }
  Q_EMIT viewChanged();
}

void StudioTimelineDock::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const bool isDark = AppearanceScope::isDark(this);
  painter.fillRect(rect(), Palette::editorDock().resolve(isDark));
  painter.fillRect(QRect(0, 0, width(), 1), Palette::hairline().resolve(isDark));
  painter.fillRect(QRect(0, timelinedock::kControlRowHeight, width(), 1), Palette::hairline().resolve(isDark));
}

bool StudioTimelineDock::eventFilter(QObject *watched, QEvent *event) {
  // Skimming follows the pointer over the ruler and every lane.
  if (event->type() == QEvent::MouseMove) {
    setSkimX(m_viewport->mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition()).x());
  } else if (event->type() == QEvent::Enter) {
    // The event says where the pointer is; asking the X server would wait on it.
    const auto *enter = dynamic_cast<const QEnterEvent *>(event);
    setSkimX(m_viewport->mapFromGlobal(enter ? enter->globalPosition() : QPointF(QCursor::pos())).x());
  } else if (event->type() == QEvent::Leave) {
    const QPoint inDock = mapFromGlobal(QCursor::pos());
    const QRect lanesArea(timelinedock::kGutterWidth, timelinedock::kControlRowHeight + 1, m_viewport->width(),
                          timelinedock::kRulerStripHeight + 4 + m_viewport->height());
    if (!lanesArea.contains(inDock)) setSkimX(std::nullopt);
  }
  return QWidget::eventFilter(watched, event);
}

void StudioTimelineDock::confirmResetClips() {
  if (m_resetClipsConfirmation) return;
  const QString title = timelinedock::dockText("Reset all clip edits?");
  m_resetClipsConfirmation = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, this);
  m_resetClipsConfirmation->setInformativeText(
      timelinedock::dockText("Every split, trim, deletion and speed change goes back to the original recording. You can undo this."));
  m_resetClipsConfirmation->setObjectName(QStringLiteral("StudioResetClips"));
  // Reset is the only action; Cancel is how the dialog is dismissed.
  QPushButton *reset = m_resetClipsConfirmation->addButton(timelinedock::dockText("Reset Clips"), QMessageBox::DestructiveRole);
  m_resetClipsConfirmation->addButton(QMessageBox::Cancel);
  m_resetClipsConfirmation->setDefaultButton(QMessageBox::Cancel);
  m_resetClipsConfirmation->setWindowModality(Qt::WindowModal);
  connect(m_resetClipsConfirmation, &QMessageBox::finished, this, [this, reset] {
    const bool confirmed = m_resetClipsConfirmation->clickedButton() == reset;
    m_resetClipsConfirmation->deleteLater();
    m_resetClipsConfirmation = nullptr;
    if (confirmed) animated([this] { m_model.resetClips(); });
  });
  m_resetClipsConfirmation->open();
}
