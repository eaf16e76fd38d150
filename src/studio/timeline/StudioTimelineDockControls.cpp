// The dock's control row: transport, timecode, zoom and the add menu.
#include "StudioTimelineDockParts.h"

void StudioTimelineDock::buildControls() {
  m_controlRow = new QWidget(this);
  auto makeButton = [this](const QString &name, const QString &symbol, const QString &help, qreal size, qreal symbolSize,
                           std::function<void()> action, QWidget *parent) {
    auto *button = new GlassIconButton(symbol, help, size, symbolSize, false, std::nullopt, std::move(action), parent);
    button->setObjectName(QStringLiteral("StudioTimeline.") + name);
    button->setFocusPolicy(Qt::NoFocus);
    m_buttons[name] = button;
    return button;
  };

  m_editCluster = new StudioGlideRow(StudioGlideRow::Edge::leading, 8, m_controlRow);
  m_editCluster->setObjectName(QStringLiteral("StudioTimelineEditControls"));
  StudioGlideRow *edit = m_editCluster;
  edit->addControl(makeButton(QStringLiteral("split"), QStringLiteral("scissors"), timelinedock::dockText("Split at Playhead (Ctrl+B)"), 30,
                              12, [this] { animated([this] { m_model.splitClip(m_model.currentTime()); }); }, m_editCluster));
  edit->addControl(makeButton(QStringLiteral("add"), QStringLiteral("plus"), timelinedock::dockText("Add Text, Pixelate or Media"), 30, 12,
                              [this] { animated([this] { setAddOpen(!m_isAddOpen); }); }, m_editCluster));
  auto addTool = [&](const QString &name, const QString &title, const QString &symbol, const QString &help,
                     std::function<void()> action) {
    auto run = [this, action] {
      m_model.pause();
      animated([&] {
        setAddOpen(false);
        action();
      });
    };
    auto *capsule = new GlassCapsuleButton(title, symbol, 30, false, std::nullopt, run, m_editCluster);
    capsule->setObjectName(QStringLiteral("StudioTimeline.") + name);
    capsule->setToolTip(help);
    capsule->setFocusPolicy(Qt::NoFocus);
    auto *icon = makeButton(name + QStringLiteral(".icon"), symbol, help, 30, 12, run, m_editCluster);
    m_buttons[name] = capsule;
    m_addTools.push_back(capsule);
    m_addTools.push_back(icon);
    edit->addControl(capsule);
    edit->addControl(icon);
  };
  addTool(QStringLiteral("text"), timelinedock::dockText("Text"), QStringLiteral("textformat"), timelinedock::dockText("Add Text at Playhead"),
          [this] { m_model.addText(m_model.currentTime()); });
  addTool(QStringLiteral("pixelate"), timelinedock::dockText("Pixelate"), QStringLiteral("squareshape.split.3x3"),
          timelinedock::dockText("Pixelate Part of the Picture"),
          [this] { m_model.addRedaction(m_model.currentTime(), RecordingRedaction::Style::pixelate); });
  addTool(QStringLiteral("media"), timelinedock::dockText("Media"), QStringLiteral("photo.badge.plus"),
          timelinedock::dockText("Add Images, GIFs or Audio at Playhead"), [this] {
            const double at = m_model.currentTime();
            const QList<QUrl> files = QFileDialog::getOpenFileUrls(
                window(), timelinedock::dockText("Images and GIFs go over the video; audio plays under it."), QUrl(),
                timelinedock::dockText("Images and audio (*.png *.jpg *.jpeg *.gif *.heic *.webp *.tiff *.bmp *.mp3 *.m4a *.aac *.wav "
                         "*.aiff *.aif *.flac *.ogg *.caf)"));
            if (!files.isEmpty()) m_model.importMedia(files, at);
          });
  auto *deleteButton = makeButton(QStringLiteral("delete"), QStringLiteral("trash"), timelinedock::dockText("Delete Selection (Del)"), 30,
                                  12, [this] { deleteSelection(); }, m_editCluster);
  edit->addControl(deleteButton);
  edit->addControl(makeButton(QStringLiteral("undo"), QStringLiteral("arrow.uturn.backward"), timelinedock::dockText("Undo (Ctrl+Z)"), 30,
                              12, [this] { m_model.undo(); }, m_editCluster),
                   6);
  edit->addControl(makeButton(QStringLiteral("redo"), QStringLiteral("arrow.uturn.forward"), timelinedock::dockText("Redo (Shift+Ctrl+Z)"),
                              30, 12, [this] { m_model.redo(); }, m_editCluster));

  m_transport = new QWidget(m_controlRow);
  auto *transport = new QHBoxLayout(m_transport);
  transport->setContentsMargins(0, 0, 0, 0);
  transport->setSpacing(14);
  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addWidget(makeButton(QStringLiteral("back"), QStringLiteral("backward.end.fill"), timelinedock::dockText("Back to Start"), 30,
                                12, [this] {
                                  m_model.pause();
                                  m_model.seek(0);
                                }, m_transport));
  auto *play = makeButton(QStringLiteral("play"), QStringLiteral("play.fill"), timelinedock::dockText("Play (Space)"), 42, 15,
                          [this] { m_model.isPlaying() ? m_model.pause() : m_model.play(); }, m_transport);
  play->setOn(true);
  buttons->addWidget(play);
  buttons->addWidget(makeButton(QStringLiteral("end"), QStringLiteral("forward.end.fill"), timelinedock::dockText("Skip to End"), 30, 12,
                                [this] {
                                  m_model.pause();
                                  m_model.seek(m_model.duration());
                                }, m_transport));
  transport->addLayout(buttons);
  m_timecode = new Timecode(m_transport);
  transport->addWidget(m_timecode);

  m_zoomCluster = new StudioGlideRow(StudioGlideRow::Edge::trailing, 8, m_controlRow);
  m_zoomCluster->setObjectName(QStringLiteral("StudioTimelineZoomControls"));
  StudioGlideRow *zoom = m_zoomCluster;
  m_fit = new GlassCapsuleButton(QStringLiteral("1.0×"), QStringLiteral("arrow.left.and.right"), 30, false, std::nullopt,
                                 [this] { fitTimeline(); }, m_zoomCluster);
  m_fit->setObjectName(QStringLiteral("StudioTimeline.fit"));
  m_fit->setToolTip(timelinedock::dockText("Fit Timeline (Ctrl+0)"));
  m_fit->setFocusPolicy(Qt::NoFocus);
  zoom->addControl(m_fit);
  zoom->addControl(makeButton(QStringLiteral("zoomOut"), QStringLiteral("minus.magnifyingglass"), timelinedock::dockText("Zoom Out (Ctrl+-)"),
                              30, 12, [this] { applyZoom(0.625, buttonZoomAnchor()); }, m_zoomCluster));
  zoom->addControl(makeButton(QStringLiteral("zoomIn"), QStringLiteral("plus.magnifyingglass"), timelinedock::dockText("Zoom In (Ctrl+=)"),
                              30, 12, [this] { applyZoom(1.6, buttonZoomAnchor()); }, m_zoomCluster));
  for (StudioGlideRow *row : {m_editCluster, m_zoomCluster})
    connect(row, &StudioGlideRow::moved, this, [this] { placeClusters(); });
}

void StudioTimelineDock::refreshControls() {
  const bool loaded = m_model.isLoaded();
  auto enable = [this](const QString &name, bool enabled) {
    if (QWidget *widget = m_buttons[name]) widget->setEnabled(enabled);
  };
  enable(QStringLiteral("split"), loaded);
  enable(QStringLiteral("add"), loaded);
  enable(QStringLiteral("undo"), m_model.editUndoManager().canUndo());
  enable(QStringLiteral("redo"), m_model.editUndoManager().canRedo());
  for (const char *name : {"back", "play", "end"}) enable(QString::fromLatin1(name), loaded);
  const bool hasProject = m_model.session().has_value();
  enable(QStringLiteral("media"), hasProject && loaded);
  enable(QStringLiteral("media.icon"), hasProject && loaded);
  const QString mediaHelp = hasProject ? timelinedock::dockText("Add Images, GIFs or Audio at Playhead")
                                       : timelinedock::dockText("Save this recording as a project to add images and audio");
  m_buttons[QStringLiteral("media")]->setToolTip(mediaHelp);
  if (auto *icon = button(QStringLiteral("media.icon"))) icon->setHelp(mediaHelp);
  if (auto *add = button(QStringLiteral("add"))) {
    add->setSystemImage(m_isAddOpen ? QStringLiteral("xmark") : QStringLiteral("plus"), m_motion.current().has_value());
    add->setHelp(m_isAddOpen ? timelinedock::dockText("Close") : timelinedock::dockText("Add Text, Pixelate or Media"));
  }
  const bool titled = m_view.viewportWidth() >= 820;
  for (std::size_t i = 0; i < m_addTools.size(); ++i)
    m_addTools[i]->setVisible(m_isAddOpen && (i % 2 == 0) == titled);
  if (QWidget *del = m_buttons[QStringLiteral("delete")]) del->setVisible(canDeleteSelection());
  const bool zoomed = m_view.zoom() > 1.0001;
  m_fit->setVisible(zoomed);
  m_fit->setTitle(QString::asprintf("%.1f×", m_view.zoom()));
  enable(QStringLiteral("zoomOut"), zoomed);
  enable(QStringLiteral("zoomIn"),
         m_view.zoom() < StudioTimelineViewState::largestZoom(m_model.duration(), m_view.viewportWidth()) - 0.0001);
  refreshTransport();
  // Controls that come or go make the others glide, unless motion is reduced.
  const std::vector<bool> key = clusterKey();
  const bool glides = !m_shownClusterKey.empty() && key != m_shownClusterKey && !Motion::reduced();
  if (key != m_shownClusterKey || !glides) {
    for (StudioGlideRow *row : {m_editCluster, m_zoomCluster})
      if (glides || !row->isGliding()) row->arrange(glides ? std::optional(Animation::morph()) : std::nullopt);
  }
  m_shownClusterKey = key;
  layoutParts();
}

std::vector<bool> StudioTimelineDock::clusterKey() const {
  return {canDeleteSelection(), m_isAddOpen, m_model.editUndoManager().canUndo(), m_model.editUndoManager().canRedo(),
          m_view.zoom() > 1.0001, m_view.viewportWidth() >= 820};
}

void StudioTimelineDock::refreshTransport() {
  const bool playing = m_model.isPlaying();
  if (auto *play = button(QStringLiteral("play"))) {
    const QString symbol = playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
    if (play->systemImage() != symbol) play->setSystemImage(symbol, true);
    play->setHelp(playing ? timelinedock::dockText("Pause (Space)") : timelinedock::dockText("Play (Space)"));
  }
  m_timecode->setTimes(studioTimecode(m_model.displayTime()), studioTimecode(m_model.duration()));
}
