#include "StudioInspector.h"

#include "annotation/AnnotationWallpaperStore.h"
#include "platform/UserDefaults.h"
#include "studio/inspector/RecordingStudioLookInspector.h"
#include "studio/inspector/StudioActionFooter.h"
#include "studio/inspector/StudioCameraLayoutPicker.h"
#include "studio/inspector/StudioCaptionsControls.h"
#include "studio/inspector/StudioFeatureSections.h"
#include "studio/inspector/StudioInspectorBackButton.h"
#include "studio/inspector/StudioInspectorFade.h"
#include "studio/inspector/panes/StudioAudioClipInspectorControls.h"
#include "studio/inspector/panes/StudioImageInspectorControls.h"
#include "studio/inspector/panes/StudioRedactionInspectorControls.h"
#include "studio/inspector/panes/StudioTextInspectorControls.h"
#include "studio/inspector/StudioInspectorKit.h"
#include "studio/inspector/StudioInspectorSummaries.h"
#include "studio/inspector/StudioZoomControls.h"
#include "studio/model/RecordingStudioModel.h"
#include "ui/EditorSection.h"
#include "ui/Font.h"
#include "ui/InspectorActionButton.h"
#include "ui/InspectorHint.h"
#include "ui/InspectorIconButton.h"
#include "ui/InspectorToggle.h"
#include "ui/KitLabel.h"
#include "ui/Motion.h"
#include "ui/Palette.h"
#include "ui/PlainToolTip.h"
#include "ui/ProgressSpinner.h"
#include "ui/SymbolImage.h"

#include <QFileDialog>
#include <QGraphicsOpacityEffect>
#include <QImageReader>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// Where the scroll area's fade begins, as a share of its height.
constexpr qreal kScrollFadeStart = 0.94;

// A page's symbol, drawn like a glyph of the title beside it.
class InspectorPageSymbol final : public QWidget {
public:
  explicit InspectorPageSymbol(QString name) {
    setObjectName(QStringLiteral("StudioInspectorPageSymbol"));
    const int side = int(std::ceil(SymbolImage::boxSide(13)));
    setFixedSize(side, side);
    setName(std::move(name));
  }

  void setName(QString name) {
    m_name = std::move(name);
    setProperty("systemName", m_name);
    update();
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolImage::paint(painter, m_name, rect().center() + QPointF(0.5, 0.5), 13, Palette::label().resolve(this),
                       QFont::DemiBold);
  }

private:
  QString m_name;
};

}  // namespace

using StudioInspectorKit::column;

StudioInspector::StudioInspector(RecordingStudioModel &model, MotionTransaction &motion, UserDefaults &defaults,
                                 RecordingStudioStylePresetStore &presetStore,
                                 const AnnotationBackgroundPickerCollaborators &background,
                                 StudioExportController &exportController, QWidget *parent)
    : QWidget(parent), m_model(model), m_motion(motion), m_defaults(defaults), m_presetStore(presetStore),
      m_background(background), m_exportController(exportController) {
  setObjectName(QStringLiteral("StudioInspector"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_scroll = new QScrollArea;
  m_scroll->setObjectName(QStringLiteral("StudioInspectorScroll"));
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(true);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->viewport()->setAutoFillBackground(false);
  m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  // The last 6 % of the scroll area fades out, so that a page cut off at the footer shows it goes on.
  m_scroll->setGraphicsEffect(new StudioInspectorFade(*m_scroll, kScrollFadeStart));
  layout->addWidget(m_scroll, 1);
  m_footer = new StudioActionFooter(exportController, defaults, true);
  layout->addWidget(m_footer);

  m_hadCaptions = StudioInspectorContent::hasCaptions(model);
  for (auto signal : {&RecordingStudioModel::selectedCueIDChanged, &RecordingStudioModel::selectedLayoutCueIDChanged,
                      &RecordingStudioModel::selectedTextIDChanged, &RecordingStudioModel::selectedRedactionIDChanged,
                      &RecordingStudioModel::selectedImageIDChanged, &RecordingStudioModel::selectedAudioClipIDChanged,
                      &RecordingStudioModel::zoomCuesChanged, &RecordingStudioModel::cameraLayoutCuesChanged,
                      &RecordingStudioModel::textOverlaysChanged, &RecordingStudioModel::redactionsChanged,
                      &RecordingStudioModel::imageOverlaysChanged, &RecordingStudioModel::audioClipsChanged,
                      &RecordingStudioModel::manifestChanged, &RecordingStudioModel::subtitleCuesChanged,
                      &RecordingStudioModel::subtitleTimelineChanged, &RecordingStudioModel::zoomEnabledChanged})
    connect(&m_model, signal, this, &StudioInspector::refresh);
  connect(&m_model, &RecordingStudioModel::isCroppingVideoChanged, this, &StudioInspector::updateBackShortcut);
  // The page is built once the inspector has painted without it (paintEvent):
  // a window opened with the inspector hidden builds none.
  m_content = StudioInspectorContent::choose(m_model, m_page);
}

void StudioInspector::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Wallpapers added or removed elsewhere while the column was away show up in the look page.
  if (!event->spontaneous()) m_background.wallpapers.reload();
}

void StudioInspector::animated(const std::function<void()> &change) { m_motion.run(Animation::morph(), change); }

void StudioInspector::paintEvent(QPaintEvent *) {
  if (m_hasBuiltPage || m_pageComing) return;
  // The window's first frame holds enough: the page is built, and first
  // painted, on the turns after it, over the empty panel.
  m_pageComing = true;
  // A call posted from the paint can still be sent in the same pass of the
  // event loop, right after the window's events; posted again from there,
  // it waits for a pass of its own.
  QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, &StudioInspector::prepareLookTop); });
}

void StudioInspector::prepareLookTop() {
  // The look page's top is about half of the page's making: it is made on a
  // turn of its own, and the rest of the page, laid out and shown, on the next.
  if (!m_hasBuiltPage && !m_comingLookInspector &&
      StudioInspectorContent::choose(m_model, m_page).kind == StudioInspectorContent::Kind::look)
    m_comingLookInspector = makeLookInspector(this);
  // Not a posted call: the event loop can send two passes of posted calls
  // before it reads input and timers again, so both halves would hold it as
  // one turn (22 ms on two busy processors). A timer comes after those.
  QTimer::singleShot(1, this, &StudioInspector::buildPage);
}

RecordingStudioLookInspector *StudioInspector::makeLookInspector(QWidget *parent) {
  return new RecordingStudioLookInspector(m_model, m_presetStore, m_background, [this] { pickWallpaper(); }, parent);
}

void StudioInspector::buildPage() {
  m_pageComing = false;
  if (!m_hasBuiltPage) rebuild();
}

void StudioInspector::setPage(std::optional<StudioInspectorPage> page) {
  if (page == m_page) return;
  m_page = page;
  refresh();
}

void StudioInspector::refresh() {
  if (!m_hasBuiltPage) {
    m_content = StudioInspectorContent::choose(m_model, m_page);
    return;
  }
  // A page that is no longer available closes once the availability changes.
  const bool hasCaptions = StudioInspectorContent::hasCaptions(m_model);
  if (hasCaptions != m_hadCaptions) {
    m_hadCaptions = hasCaptions;
    if (m_page == StudioInspectorPage::captions && !hasCaptions) m_page.reset();
  }
  const StudioInspectorContent content = StudioInspectorContent::choose(m_model, m_page);
  // Another page, or another item, starts afresh at the top; edits to the shown item keep the place.
  // A zoom page whose switch, focus mode or zoom state changed is built again in place.
  const bool zoomShapeChanged = content.kind == StudioInspectorContent::Kind::zoom && m_model.selectedCue() &&
                                m_zoomPageShape !=
                                    std::tuple(m_model.selectedCue()->isEnabled, m_model.selectedCue()->anchorMode == ZoomAnchorMode::pinnedAnchor,
                                               m_model.zoomEnabled());
  if (content == m_content && m_pageWidget && !zoomShapeChanged) {
    if (content.kind == StudioInspectorContent::Kind::layout)
      if (auto *picker = m_pageWidget->findChild<StudioCameraLayoutPicker *>())
        if (const auto cue = m_model.selectedLayoutCue()) picker->setCameraLayout(cue->layout);
    // A box switched between pixelate and blur is named after its new style.
    if (content.kind == StudioInspectorContent::Kind::redaction)
      if (const auto box = m_model.selectedRedaction()) showRedactionHeader(box->style);
    return;
  }
  const int scrolled = m_scroll->verticalScrollBar()->value();
  const bool samePage = content == m_content;
  m_content = content;
  rebuild();
  if (samePage) m_scroll->verticalScrollBar()->setValue(scrolled);
}

void StudioInspector::rebuild() {
  m_hasBuiltPage = true;
  m_content = StudioInspectorContent::choose(m_model, m_page);
  m_backButton = nullptr;
  m_lookInspector = nullptr;
  m_featureSections = nullptr;
  m_zoomPageShape.reset();
  QWidget *page = nullptr;
  switch (m_content.kind) {
  case StudioInspectorContent::Kind::look: page = lookPage(); break;
  case StudioInspectorContent::Kind::page: page = captionsPage(); break;
  default: page = itemPage(); break;
  }
  // Made for a look page that another page came before.
  delete std::exchange(m_comingLookInspector, nullptr);
  auto *stack = new QWidget;
  auto *layout = new QVBoxLayout(stack);
  layout->setContentsMargins(0, 0, 0, 20);
  layout->setSpacing(0);
  if (page) layout->addWidget(page);
  layout->addStretch(1);
  m_pageWidget = page;
  // The control that caused the change may still be on the stack: the old page
  // goes later, and stays the inspector's own meanwhile, so that a window
  // closed first takes it along with the model its controls read.
  if (QWidget *old = m_scroll->takeWidget()) {
    old->hide();
    old->setParent(this);
    old->deleteLater();
  }
  m_scroll->setWidget(stack);
  // The scroll area fills its page with the window colour; an opaque page
  // keeps the column from painting under it, and its faded bottom then
  // shows black through.
  stack->setAutoFillBackground(false);
  m_scroll->verticalScrollBar()->setValue(0);
  updateBackShortcut();
}

void StudioInspector::updateBackShortcut() {
  // Escape belongs to the crop while the video is being cropped.
  if (m_backButton) m_backButton->setEscapeEnabled(!m_model.isCroppingVideo());
}

bool StudioInspector::isExpanded(const QString &section) const {
  return !StudioFoldedSections::decode(m_defaults.string(QLatin1String(StudioFoldedSections::kKey)).value_or(QString()))
              .contains(section);
}

void StudioInspector::setExpanded(const QString &section, bool expanded) {
  const QString key = QLatin1String(StudioFoldedSections::kKey);
  m_defaults.setString(key, StudioFoldedSections::setExpanded(m_defaults.string(key).value_or(QString()), section, expanded));
}

EditorSection *StudioInspector::section(const QString &name, const QString &title, std::optional<QString> summary,
                                        std::optional<bool> isOn, const QString &toggleTitle, QWidget *content) {
  auto *folding = new EditorSection(title, std::move(summary), std::nullopt, true, 8, 30, 8, isOn, toggleTitle,
                                    isExpanded(name), content);
  connect(folding, &EditorSection::expansionToggled, this, [this, folding, name](bool expanded) {
    setExpanded(name, expanded);
    folding->setExpanded(expanded);
  });
  return folding;
}

EditorSection *StudioInspector::section(const QString &title, std::optional<QString> summary, QWidget *content) {
  auto *folding = new EditorSection(title, std::move(summary), std::nullopt, true, 8, 30, 8, std::nullopt, QString(),
                                    isExpanded(title), content);
  connect(folding, &EditorSection::expansionToggled, this, [this, folding, title](bool expanded) {
    setExpanded(title, expanded);
    folding->setExpanded(expanded);
  });
  return folding;
}

QWidget *StudioInspector::lookPage() {
  m_lookInspector = m_comingLookInspector ? std::exchange(m_comingLookInspector, nullptr) : makeLookInspector(nullptr);
  auto *sections = new QWidget;
  auto *inset = new QVBoxLayout(sections);
  inset->setContentsMargins(14, 0, 14, 0);
  m_featureSections = new StudioFeatureSections(m_model, *this, m_lookInspector->cameraControls());
  inset->addWidget(m_featureSections);
  return column(0, {m_lookInspector, sections});
}

QFileDialog *StudioInspector::wallpaperPanel() const { return m_wallpaperPanel.data(); }

void StudioInspector::pickWallpaper() {
  // Not blocking the window; the choice arrives when the panel closes.
  delete m_wallpaperPanel.data();
  auto *panel = new QFileDialog(window(), tr("Choose Video Background Wallpaper"));
  panel->setObjectName(QStringLiteral("StudioWallpaperPanel"));
  panel->setAttribute(Qt::WA_DeleteOnClose);
  panel->setFileMode(QFileDialog::ExistingFile);
  panel->setAcceptMode(QFileDialog::AcceptOpen);
  QStringList patterns;
  for (const QByteArray &format : QImageReader::supportedImageFormats())
    patterns << QStringLiteral("*.") + QString::fromLatin1(format);
  panel->setNameFilter(tr("Images (%1)").arg(patterns.join(QLatin1Char(' '))));
  connect(panel, &QFileDialog::finished, this, [this, panel](int result) {
    const QList<QUrl> urls = panel->selectedUrls();
    if (result != QDialog::Accepted || urls.isEmpty() || !urls.first().isLocalFile()) return;
    const QUrl url = urls.first();
    // Listed only when the store takes it as an image; it becomes the background either way.
    m_background.wallpapers.addRecentWallpaper(url.toLocalFile());
    RecordingStudioStyle style = m_model.style();
    style.background = AnnotationBackgroundStyle::customWallpaper({url});
    m_model.setStyle(style);
  });
  m_wallpaperPanel = panel;
  panel->open();
}

QWidget *StudioInspector::captionsPage() {
  auto *toggle = new InspectorToggle(tr("Show subtitles"), m_model.showsSubtitles());
  toggle->setObjectName(QStringLiteral("StudioShowSubtitles"));
  connect(toggle, &InspectorToggle::flipped, this, [this](bool on) { m_model.setShowsSubtitles(on); });
  auto *spinner = new ProgressSpinner(12);
  spinner->setObjectName(QStringLiteral("StudioTranscribingIndicator"));
  QWidget *header = pageHeader(tr("Captions"), QStringLiteral("captions.bubble"), tr("Look"),
                               [this] { setPage(std::nullopt); }, spinner);
  qobject_cast<QHBoxLayout *>(header->findChild<QWidget *>(QStringLiteral("StudioInspectorTitleRow"))->layout())
      ->addWidget(toggle);
  QWidget *content = column(8, {StudioCaptionsControls::pageContent(m_model, *this)});
  QWidget *body = pageBody(true, content);
  using M = RecordingStudioModel;
  StudioInspectorKit::follow(body, m_model,
                             {&M::showsSubtitlesChanged, &M::transcriptionStateChanged, &M::subtitleTimelineChanged},
                             [this, toggle, spinner, content] {
                               const bool hasToggle = StudioInspectorSummaries::hasCaptionsToggle(m_model);
                               toggle->setVisible(hasToggle);
                               toggle->setOn(m_model.showsSubtitles());
                               spinner->setVisible(m_model.transcriptionState().kind ==
                                                   RecordingTranscriptionState::Kind::transcribing);
                               setBodyActive(content, !hasToggle || m_model.showsSubtitles());
                             });
  return column(0, {header, body});
}

QString StudioInspector::itemBackTitle() const { return m_page ? tr("Captions") : tr("Look"); }

QWidget *StudioInspector::itemPage() {
  using Kind = StudioInspectorContent::Kind;
  const QUuid id = m_content.id;
  QString title;
  QString symbol;
  QString removeHelp;
  std::function<void()> back;
  std::function<void()> remove;
  QWidget *body = nullptr;
  bool active = true;
  QWidget *headerSwitch = nullptr;
  switch (m_content.kind) {
  case Kind::zoom: {
    const auto cue = m_model.selectedCue();
    if (!cue) return nullptr;
    title = tr("Zoom");
    symbol = cue->anchorMode == ZoomAnchorMode::pinnedAnchor ? QStringLiteral("scope")
                                                             : QStringLiteral("plus.magnifyingglass");
    removeHelp = tr("Remove Zoom");
    back = [this] { m_model.zoomLane().setSelectedID(std::nullopt); };
    remove = [this, id] { m_model.removeZoomCue(id); };
    auto *use = new InspectorToggle(tr("Use this zoom"), cue->isEnabled);
    connect(use, &InspectorToggle::flipped, this, [this](bool on) {
      if (auto edited = m_model.selectedCue()) {
        edited->isEnabled = on;
        m_model.updateZoomCue(*edited);
      }
    });
    headerSwitch = use;
    m_zoomPageShape = std::tuple(cue->isEnabled, cue->anchorMode == ZoomAnchorMode::pinnedAnchor, m_model.zoomEnabled());
    if (m_model.zoomEnabled()) {
      active = cue->isEnabled;
      body = new StudioZoomControls(m_model, cue->id);
    } else {
      body = new QWidget;
      auto *row = new QHBoxLayout(body);
      row->setContentsMargins(0, 0, 0, 0);
      row->setSpacing(8);
      row->addWidget(new InspectorHint(tr("Zooms are off for this recording.")), 1);
      auto *turnOn = new InspectorActionButton(tr("Turn On"), QString(), std::nullopt, false,
                                               [this] { m_model.setZoomEnabled(true); });
      turnOn->setObjectName(QStringLiteral("StudioZoomTurnOn"));
      row->addWidget(turnOn);
    }
    break;
  }
  case Kind::layout: {
    const auto cue = m_model.selectedLayoutCue();
    if (!cue) return nullptr;
    title = tr("Layout");
    symbol = cue->layout.systemImage();
    removeHelp = tr("Remove Layout");
    back = [this] { m_model.layoutLane().setSelectedID(std::nullopt); };
    remove = [this, id] { m_model.removeLayoutCue(id); };
    active = m_model.hasCameraVideo() && m_model.style().camera.isVisible;
    body = layoutBody(id);
    break;
  }
  case Kind::text:
    if (!m_model.selectedText()) return nullptr;
    body = new StudioTextInspectorControls(m_model, *m_model.selectedText(), m_background.colorPanel);
    title = tr("Text");
    symbol = QStringLiteral("textformat");
    removeHelp = tr("Remove Text");
    back = [this] { m_model.textLane().setSelectedID(std::nullopt); };
    remove = [this, id] { m_model.removeText(id); };
    break;
  case Kind::redaction: {
    const auto box = m_model.selectedRedaction();
    if (!box) return nullptr;
    title = RecordingRedaction::title(box->style);
    symbol = redactionSymbol(box->style);
    removeHelp = tr("Remove %1").arg(title);
    body = new StudioRedactionInspectorControls(m_model, *box);
    back = [this] { m_model.redactionLane().setSelectedID(std::nullopt); };
    remove = [this, id] { m_model.removeRedaction(id); };
    break;
  }
  case Kind::image: {
    const auto picture = m_model.selectedImage();
    if (!picture) return nullptr;
    title = picture->isAnimated ? QStringLiteral("GIF") : tr("Image");
    symbol = picture->isAnimated ? QStringLiteral("photo.stack") : QStringLiteral("photo");
    removeHelp = tr("Remove Image");
    body = new StudioImageInspectorControls(m_model, *picture);
    back = [this] { m_model.imageLane().setSelectedID(std::nullopt); };
    remove = [this, id] { m_model.removeImage(id); };
    break;
  }
  case Kind::audio: {
    const auto clip = m_model.selectedAudioClip();
    if (!clip) return nullptr;
    title = clip->displayName;
    symbol = QStringLiteral("music.note");
    removeHelp = tr("Remove Audio");
    body = new StudioAudioClipInspectorControls(m_model, *clip);
    back = [this] { m_model.audioLane().setSelectedID(std::nullopt); };
    remove = [this, id] { m_model.removeAudioClip(id); };
    break;
  }
  case Kind::look:
  case Kind::page: return nullptr;
  }
  // The item leaves its lane along the window spring.
  auto *trash = new InspectorIconButton(QStringLiteral("trash"), removeHelp, [this, remove] { animated(remove); });
  trash->setObjectName(QStringLiteral("StudioInspectorRemove"));
  QWidget *header = pageHeader(title, symbol, itemBackTitle(), back, trash);
  if (headerSwitch)
    qobject_cast<QHBoxLayout *>(header->findChild<QWidget *>(QStringLiteral("StudioInspectorTitleRow"))->layout())
        ->addWidget(headerSwitch);
  return column(0, {header, pageBody(active, body ? body : new QWidget)});
}

QString StudioInspector::redactionSymbol(RecordingRedaction::Style style) {
  return style == RecordingRedaction::Style::blur ? QStringLiteral("drop.halffull")
                                                  : QStringLiteral("squareshape.split.3x3");
}

void StudioInspector::showRedactionHeader(RecordingRedaction::Style style) {
  const QString title = RecordingRedaction::title(style);
  if (auto *label = m_pageWidget->findChild<KitLabel *>(QStringLiteral("StudioInspectorPageTitle")))
    label->setText(title);
  if (auto *symbol = m_pageWidget->findChild<InspectorPageSymbol *>(QStringLiteral("StudioInspectorPageSymbol")))
    symbol->setName(redactionSymbol(style));
  if (auto *trash = m_pageWidget->findChild<InspectorIconButton *>(QStringLiteral("StudioInspectorRemove"))) {
    setPlainToolTip(trash, tr("Remove %1").arg(title));
    trash->setAccessibleName(tr("Remove %1").arg(title));
  }
}

QWidget *StudioInspector::layoutBody(const QUuid &id) {
  std::vector<QWidget *> parts;
  if (!m_model.hasCameraVideo() || !m_model.style().camera.isVisible)
    parts.push_back(new InspectorHint(tr("The camera is turned off for this recording.")));
  const auto cue = m_model.selectedLayoutCue();
  auto *picker = new StudioCameraLayoutPicker(
      m_model.lookModel(), cue ? cue->layout : RecordingCameraLayout(),
      [this, id](const RecordingCameraLayout &layout, bool live) {
        auto edited = m_model.selectedLayoutCue();
        if (!edited || edited->id != id) return;
        edited->layout = layout;
        if (live) {
          m_model.resizeLayoutCue(*edited);
          return;
        }
        // A finished choice is one undo step from where the pending edit began.
        m_model.layoutLane().beginEdit();
        m_model.resizeLayoutCue(*edited);
        m_model.layoutLane().commitEdit(tr("Change Layout"));
      },
      3);
  parts.push_back(picker);
  parts.push_back(new InspectorHint(tr("Morphs in at the start of this stretch and back to the default at its end.")));
  return column(8, parts);
}

QWidget *StudioInspector::pageHeader(const QString &title, const QString &systemImage, const QString &backTitle,
                                     std::function<void()> onBack, QWidget *accessory) {
  auto *header = new QWidget;
  header->setObjectName(QStringLiteral("StudioInspectorPageHeader"));
  auto *layout = new QVBoxLayout(header);
  layout->setContentsMargins(14, 14, 14, 4);
  layout->setSpacing(6);

  auto *backRow = new QHBoxLayout;
  backRow->setSpacing(4);
  m_backButton = new StudioInspectorBackButton(backTitle);
  m_backButton->setAction(std::move(onBack));
  backRow->addWidget(m_backButton);
  backRow->addStretch(1);
  if (accessory) backRow->addWidget(accessory);
  layout->addLayout(backRow);

  auto *titleRow = new QWidget;
  titleRow->setObjectName(QStringLiteral("StudioInspectorTitleRow"));
  auto *row = new QHBoxLayout(titleRow);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(new InspectorPageSymbol(systemImage));
  auto *titleLabel = new KitLabel(title, Font::system(15, QFont::DemiBold), Palette::label());
  titleLabel->setObjectName(QStringLiteral("StudioInspectorPageTitle"));
  row->addWidget(titleLabel);
  row->addStretch(1);
  layout->addWidget(titleRow);
  return header;
}

QWidget *StudioInspector::pageBody(bool isActive, QWidget *content) {
  auto *body = new QWidget;
  body->setObjectName(QStringLiteral("StudioInspectorPageBody"));
  auto *layout = new QVBoxLayout(body);
  layout->setContentsMargins(14, 10, 14, 0);
  layout->addWidget(content);
  setBodyActive(content, isActive);
  return body;
}

void StudioInspector::setBodyActive(QWidget *content, bool isActive) {
  content->setEnabled(isActive);
  auto *dim = qobject_cast<QGraphicsOpacityEffect *>(content->graphicsEffect());
  if (!isActive && !dim) {
    dim = new QGraphicsOpacityEffect(content);
    dim->setOpacity(0.45);
    content->setGraphicsEffect(dim);
  } else if (isActive && dim) {
    content->setGraphicsEffect(nullptr);
  }
}
