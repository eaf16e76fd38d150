#include "RecordingStudioWindow.h"

#include "annotation/AnnotationEditorLabels.h"
#include "annotation/CropRectEditor.h"
#include "annotation/widgets/AnnotationEditorWorkspaceBackground.h"
#include "desktop/AppActivationPolicy.h"
#include "library/widgets/CaptureLibraryEditorRegistration.h"
#include "platform/BackingStoreMemory.h"
#include "studio/inspector/RecordingStudioLookInspector.h"
#include "studio/inspector/StudioInspector.h"
#include "studio/inspector/StudioActionFooter.h"
#include "studio/canvas/StudioCanvas.h"
#include "studio/StudioModelExport.h"
#include "studio/render/StudioFrameOpsModule.h"
#include "studio/look/RecordingStudioLookModel.h"
#include "studio/model/RecordingStudioModel.h"
#include "studio/model/StudioProjectHousekeeping.h"
#include "studio/timeline/StudioTimelineDock.h"
#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"
#include "ui/EditorCloseGuard.h"
#include "ui/EditorHeader.h"
#include "ui/EditorMark.h"
#include "ui/EditorPanel.h"
#include "ui/Font.h"
#include "ui/GlassCapsuleButton.h"
#include "ui/GlassCropBar.h"
#include "ui/GlassIconButton.h"
#include "ui/GlassSurface.h"
#include "ui/GlimmoraGlass.h"
#include "ui/KitLabel.h"
#include "ui/MotionTransition.h"
#include "ui/Palette.h"
#include "ui/SpringAnimator.h"
#include "ui/WindowAccessor.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QShortcut>
#include <QTextEdit>
#include <QThreadPool>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The window's keys never act while the user types into a field.
bool isTyping() {
  QWidget *focus = QApplication::focusWidget();
  return qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) ||
         qobject_cast<QPlainTextEdit *>(focus) || qobject_cast<QAbstractSpinBox *>(focus);
}

// The title says " - Edited" in words; the modified flag, which the close
// guard keeps for the quit and update checks, adds no "*" beside it.
class UnmarkedTitleStyle final : public QProxyStyle {
public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                QStyleHintReturn *returnData) const override {
    if (hint == QStyle::SH_TitleBar_ModifyNotification) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// Laid over the inspector while it slides: the window's ground at the
// strength the panel has yet to gain, so the panel fades in and out of the
// ground it stands on. (An effect over the panel would draw the effects of
// its own controls out of place while it moves.)
class PanelVeil final : public QWidget {
public:
  explicit PanelVeil(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StudioInspectorVeil"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
  }
  [[nodiscard]] double cover() const { return m_cover; }
  void setCover(double cover) {
    const double clamped = std::clamp(cover, 0.0, 1.0);
    setVisible(clamped > 0.001);
    if (clamped == m_cover) return;
    m_cover = clamped;
    update();
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    QColor ground = Palette::editorGround().resolve(AppearanceScope::isDark(this));
    ground.setAlphaF(ground.alphaF() * m_cover);
    painter.fillRect(rect(), ground);
  }

private:
  double m_cover = 0;
};

// Overlays come up from, and sink back by, this many points.
constexpr double kOverlayTravel = 10;

// The widest the document notice grows; its text wraps within.
constexpr int kDocumentNoticeWidth = 560;

// A few sentences on glass over the top of the stage, marked with the
// editor's mark; a click anywhere on it dismisses it.
class DocumentNotice final : public QWidget {
public:
  DocumentNotice(const QString &text, std::function<void()> dismiss, QWidget *parent)
      : QWidget(parent), m_dismiss(std::move(dismiss)) {
    setObjectName(QStringLiteral("StudioDocumentNotice"));
    AppearanceScope::repaintOnChange(this);
    setToolTip(RecordingStudioWindow::tr("Click to dismiss"));
    setCursor(Qt::PointingHandCursor);
    m_mark = new EditorMark(14, Palette::dot(), std::nullopt, this);
    m_text = new KitLabel(text, Font::system(12, QFont::DemiBold), Palette::label(), this);
    m_text->setObjectName(QStringLiteral("StudioDocumentNoticeText"));
    m_text->setWraps(true);
  }
  void setText(const QString &text) { m_text->setText(text); }
  // The notice's size for a stage `width` wide.
  [[nodiscard]] QSize sizeFor(int width) const {
    const int outer = std::clamp(width - 40, 160, kDocumentNoticeWidth);
    const int textWidth = std::min(m_text->sizeHint().width(), outer - kInsetLeading - kInsetTrailing);
    return {textWidth + kInsetLeading + kInsetTrailing,
            std::max(30, m_text->heightForWidth(textWidth) + 2 * kInsetVertical)};
  }

protected:
  void resizeEvent(QResizeEvent *) override {
    m_mark->setGeometry(12, (height() - 14) / 2, 14, 14);
    m_text->setGeometry(kInsetLeading, kInsetVertical, width() - kInsetLeading - kInsetTrailing,
                        height() - 2 * kInsetVertical);
  }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = Drawing::continuousRoundedRect(QRectF(rect()), 14);
    GlassSurface::paintBackground(painter, shape, GlimmoraGlass{}, this);
    GlassSurface::paintOutline(painter, shape, this);
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_dismiss) m_dismiss();
  }

private:
  static constexpr int kInsetLeading = 33;
  static constexpr int kInsetTrailing = 14;
  static constexpr int kInsetVertical = 7;
  std::function<void()> m_dismiss;
  EditorMark *m_mark;
  KitLabel *m_text;
};

}  // namespace

RecordingStudioWindow::RecordingStudioWindow(const QUrl &url, const RecordingStudioServices &services,
                                             AppActivationPolicy &policy, QWidget *parent)
    : QWidget(parent), m_url(url), m_services(services), m_model(new RecordingStudioModel(url, services, this)),
      m_policy(std::make_unique<AppActivationPolicyGuard>(policy, true)), m_closeGuard(new EditorCloseGuard(this)),
      m_registration(new CaptureLibraryEditorRegistration(this, url)) {
  setObjectName(QStringLiteral("RecordingStudioWindow"));
  setMinimumSize(1308, 720);
  // Its paint covers every pixel with the opaque ground: Qt need not clear
  // the whole window first (a tenth of its first paint).
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The window holds the keyboard unless the user clicks into a field.
  setFocusPolicy(Qt::ClickFocus);
  m_column = new QWidget(this);
  buildHeader();

  m_stage = new QWidget(m_column);
  m_workspace = new AnnotationEditorWorkspaceBackground(18, 1.15, m_stage);
  m_workspace->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_canvas = new StudioCanvas(*m_model, services.loading, m_stage);
  m_failure = new QLabel(m_column);
  m_failure->setObjectName(QStringLiteral("StudioFailure"));
  m_failure->setTextFormat(Qt::RichText);
  m_failure->setWordWrap(true);
  m_failure->setAlignment(Qt::AlignCenter);
  m_dock = new StudioTimelineDock(*m_model, services.defaults, m_column);

  m_export = new StudioModelExport(*m_model, services.notifier, this);
  // With the inspector shown the footer, with its status line, stands at the
  // inspector's foot; hidden, a compact one floats over the stage.
  m_inspector = new StudioInspector(
      *m_model, m_dock->motion(), services.defaults, services.presetStore,
      {services.wallpaperStore, services.unsplash, services.wallpaperPreviews, services.colorPanel}, *m_export);
  m_panel = new EditorPanel(kInspectorWidth, 8, m_inspector, this);
  m_panelVeil = new PanelVeil(this);
  m_stageFooter = new StudioActionFooter(*m_export, services.defaults, false, m_stage);
  m_inspectorReveal = new SpringAnimator(1.0, this);
  m_bottomReserve = new SpringAnimator(0.0, this);
  m_cropBarPresence = new SpringAnimator(0.0, this);
  m_footerPresence = new SpringAnimator(0.0, this);
  for (SpringAnimator *spring : {m_inspectorReveal, m_bottomReserve, m_footerPresence})
    connect(spring, &SpringAnimator::valueChanged, this, &RecordingStudioWindow::layoutStage);
  connect(m_cropBarPresence, &SpringAnimator::valueChanged, this, &RecordingStudioWindow::layoutStage);
  // A crop bar that has sunk away goes; one that came back meanwhile stays.
  connect(m_cropBarPresence, &SpringAnimator::finished, this, [this] {
    if (m_cropBar && m_cropBarPresence->target() <= 0) {
      m_cropBar->deleteLater();
      m_cropBar = nullptr;
    }
    layoutStage();
  });
  connect(m_footerPresence, &SpringAnimator::finished, this, &RecordingStudioWindow::layoutStage);

  for (auto signal : {&RecordingStudioModel::isLoadedChanged, &RecordingStudioModel::loadErrorChanged,
                      &RecordingStudioModel::documentNoticeChanged})
    connect(m_model, signal, this, &RecordingStudioWindow::showState);
  for (auto signal : {&RecordingStudioModel::hasUnsavedChangesChanged, &RecordingStudioModel::saveFlashChanged,
                      &RecordingStudioModel::durationChanged, &RecordingStudioModel::videoSizeChanged,
                      &RecordingStudioModel::sessionChanged, &RecordingStudioModel::exportStateChanged,
                      &RecordingStudioModel::isCroppingVideoChanged})
    connect(m_model, signal, this, &RecordingStudioWindow::refreshHeader);
  connect(m_model, &RecordingStudioModel::hasUnsavedChangesChanged, m_closeGuard,
          &EditorCloseGuard::refreshDocumentEdited);
  connect(m_model, &RecordingStudioModel::isCroppingVideoChanged, this, &RecordingStudioWindow::refreshCrop);
  connect(m_model, &RecordingStudioModel::videoCropAspectChanged, this, &RecordingStudioWindow::refreshCrop);
  connect(m_dock, &StudioTimelineDock::viewChanged, this, [this] {
    if (m_dock->height() != m_dock->minimumHeight()) layoutStage();
  });
  m_accessor = new WindowAccessor(this, [this](QWidget *window) { windowChanged(window); });
  installShortcuts();
  showState();
  m_model->load();
}

RecordingStudioWindow::~RecordingStudioWindow() {
  m_closeGuard->detach();
  m_model->teardown();
}

RecordingStudioLookInspector *RecordingStudioWindow::lookInspector() const { return m_inspector->lookInspector(); }

RecordingStudioLookModel &RecordingStudioWindow::lookModel() const { return m_model->lookModel(); }

StudioActionFooter *RecordingStudioWindow::actionFooter() const {
  return m_isInspectorPresented ? m_inspector->footer() : m_stageFooter;
}

void RecordingStudioWindow::buildHeader() {
  m_header = new EditorHeader({}, {}, m_column);
  m_crop = new GlassCapsuleButton(tr("Crop"), QStringLiteral("crop"), 32, false, std::nullopt,
                                  [this] { m_model->beginVideoCrop(); }, m_header);
  m_crop->setObjectName(QStringLiteral("StudioCrop"));
  m_crop->setToolTip(tr("Crop the finished video canvas"));
  m_crop->setFocusPolicy(Qt::NoFocus);
  m_header->addTrailing(m_crop);
  m_save = new GlassIconButton(QStringLiteral("square.and.arrow.down"), tr("All changes saved"), 32, 12, false,
                               std::nullopt, [this] { m_model->saveProject(); }, m_header);
  m_save->setObjectName(QStringLiteral("StudioSave"));
  m_save->setFocusPolicy(Qt::NoFocus);
  m_header->addTrailing(m_save);
  m_inspectorToggle = new GlassIconButton(QStringLiteral("sidebar.right"), tr("Hide Inspector"), 32, 12, false,
                                          std::nullopt, [this] { setInspectorPresented(!m_isInspectorPresented); },
                                          m_header);
  m_inspectorToggle->setObjectName(QStringLiteral("StudioInspectorToggle"));
  m_inspectorToggle->setFocusPolicy(Qt::NoFocus);
  m_header->addTrailing(m_inspectorToggle);
  refreshHeader();
}

void RecordingStudioWindow::installShortcuts() {
  auto key = [this](const QKeySequence &sequence, std::function<void()> action) {
    auto *shortcut = new QShortcut(sequence, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [action = std::move(action)] {
      if (!isTyping()) action();
    });
  };
  key(QKeySequence(Qt::Key_Space), [this] {
    if (!m_model->isLoaded()) return;
    m_model->isPlaying() ? m_model->pause() : m_model->play();
  });
  key(QKeySequence(Qt::Key_Delete), [this] { deleteSelection(); });
  key(QKeySequence(Qt::Key_Backspace), [this] { deleteSelection(); });
  key(QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { m_model->undo(); });
  key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { m_model->redo(); });
  // The split button's key: the clip lane shows the split along the window spring.
  key(QKeySequence(Qt::CTRL | Qt::Key_B), [this] {
    if (m_model->isLoaded()) m_dock->animated([this] { m_model->splitClip(m_model->currentTime()); });
  });
  key(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
  key(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { m_dock->fitTimeline(); });
  key(QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { m_dock->applyZoom(0.625, m_dock->buttonZoomAnchor()); });
  key(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { m_dock->applyZoom(1.6, m_dock->buttonZoomAnchor()); });
}

void RecordingStudioWindow::save() {
  if (m_model->saveFlash() || !m_model->hasUnsavedChanges() || !m_model->session()) return;
  m_model->saveProject();
}

void RecordingStudioWindow::deleteSelection() { m_dock->deleteSelection(); }

void RecordingStudioWindow::setInspectorPresented(bool presented) {
  if (presented == m_isInspectorPresented) return;
  m_isInspectorPresented = presented;
  setMinimumWidth(presented ? 1308 : 980);
  m_inspectorToggle->setHelp(presented ? tr("Hide Inspector") : tr("Show Inspector"));
  // Motion is read now: reduced, the layout changes at once; so it does off screen.
  if (isVisible())
    m_inspectorReveal->animateTo(presented ? 1.0 : 0.0, Animation::morph());
  else
    m_inspectorReveal->jumpTo(presented ? 1.0 : 0.0);
  followStage();
  layoutStage();
}

double RecordingStudioWindow::inspectorReveal() const { return m_inspectorReveal->value(); }
double RecordingStudioWindow::inspectorOpacity() const {
  return m_panel->isVisible() ? 1 - static_cast<const PanelVeil *>(m_panelVeil)->cover() : 0.0;
}
double RecordingStudioWindow::shownBottomReserve() const { return m_bottomReserve->value(); }
double RecordingStudioWindow::cropBarPresence() const { return m_cropBar ? m_cropBarPresence->value() : 0.0; }
double RecordingStudioWindow::floatingFooterPresence() const { return m_footerPresence->value(); }

void RecordingStudioWindow::followStage() {
  const bool cropping = m_model->isLoaded() && m_model->isCroppingVideo();
  const double reserve = cropping || !m_isInspectorPresented ? 72 : 0;
  const double footer = !m_isInspectorPresented && !cropping && m_model->isLoaded() ? 1 : 0;
  const double bar = cropping ? 1 : 0;
  // Before the window is on screen nothing is seen moving: the stage starts as it stands.
  const bool moves = isVisible();
  for (auto [spring, target] : {std::pair{m_bottomReserve, reserve}, std::pair{m_footerPresence, footer},
                                std::pair{m_cropBarPresence, bar}}) {
    if (spring->target() == target && (spring->isRunning() || spring->value() == target)) continue;
    if (moves)
      spring->animateTo(target, Animation::morph());
    else
      spring->jumpTo(target);
  }
}

QString RecordingStudioWindow::friendlyTitle(const QString &displayName) {
  const QStringList pieces = displayName.split(QLatin1Char('_'), Qt::SkipEmptyParts);
  if (pieces.size() >= 2 && pieces.first() == QLatin1String("Glimmora")) {
    QDateTime date = QLocale::c().toDateTime(pieces[1], QStringLiteral("yyyy-MM-dd-HH-mm-ss"));
    if (date.isValid()) {
      date.setTimeZone(QTimeZone::systemTimeZone());
      const QLocale locale;
      return tr("Recording · %1").arg(locale.toString(date.date(), QLocale::ShortFormat) + QStringLiteral(", ") +
                                      locale.toString(date.time(), QLocale::ShortFormat));
    }
  }
  return displayName;
}

QString RecordingStudioWindow::windowTitleText() const {
  const QString title = friendlyTitle(m_model->projectDisplayName());
  return m_model->hasUnsavedChanges() ? tr("%1 - Edited").arg(title) : title;
}

QString RecordingStudioWindow::windowSubtitle() const {
  if (!m_model->isLoaded()) return {};
  // Rounded half away from zero; minutes are not wrapped into hours.
  const auto seconds = qint64(std::round(std::max(0.0, m_model->duration())));
  const QString time = QString::asprintf("%lld:%02lld", seconds / 60, seconds % 60);
  return tr("Recording · %1 · %2 × %3")
      .arg(time)
      .arg(qint64(m_model->videoSize().width()))
      .arg(qint64(m_model->videoSize().height()));
}

void RecordingStudioWindow::refreshHeader() {
  m_header->setTitle(friendlyTitle(m_model->projectDisplayName()));
  m_header->setSubtitle(windowSubtitle());
  // The placeholder keeps Qt from warning about the modified flag; the
  // window's style shows no mark for it, so the edited state shows once.
  setWindowTitle(windowTitleText() + QStringLiteral("[*]"));
  m_crop->setEnabled(m_model->isLoaded() && !m_model->isCroppingVideo() &&
                     !m_model->exportState().isExporting());
  m_save->setVisible(m_model->session().has_value());
  if (m_model->saveFlash()) {
    m_save->setSystemImage(QStringLiteral("checkmark"), true);
    m_save->setHelp(tr("Saved"));
    m_save->setEnabled(true);
  } else {
    m_save->setSystemImage(QStringLiteral("square.and.arrow.down"), true);
    m_save->setHelp(m_model->hasUnsavedChanges() ? tr("Save this project (Ctrl+S)") : tr("All changes saved"));
    m_save->setEnabled(m_model->hasUnsavedChanges());
  }
}

void RecordingStudioWindow::refreshCrop() {
  const bool cropping = m_model->isLoaded() && m_model->isCroppingVideo();
  if (cropping && !m_cropBar) {
    QList<GlassCropBar::Aspect> aspects;
    for (const CropAspectRatio aspect : enumCases<CropAspectRatio>())
      aspects.append({QVariant::fromValue(aspect), AnnotationEditorLabels::cropAspectTitle(aspect)});
    m_cropBar = new GlassCropBar(
        aspects, QVariant::fromValue(m_model->videoCropAspect()),
        [this](const QVariant &aspect) { m_model->setVideoCropAspect(aspect.value<CropAspectRatio>()); },
        [this] { m_model->resetVideoCrop(); }, [this] { m_model->cancelVideoCrop(); },
        [this] { m_model->applyVideoCrop(); }, tr("Reset the selection to the whole video"), m_stage);
    const QSignalBlocker quiet(m_cropBarPresence);
    m_cropBarPresence->jumpTo(0.0);
    MotionTransition::barBlurReplace().apply(*m_cropBar, 0.0);
    m_cropBar->show();
  }
  if (m_cropBar) {
    // A bar on its way out takes no more clicks.
    m_cropBar->setAttribute(Qt::WA_TransparentForMouseEvents, !cropping);
    m_cropBar->setAspect(QVariant::fromValue(m_model->videoCropAspect()));
  }
  followStage();
  layoutStage();
}

void RecordingStudioWindow::showState() {
  const bool failed = m_model->loadError().has_value();
  if (failed)
    m_failure->setText(QStringLiteral("<p style=\"font-size:17pt; font-weight:600\">%1</p><p>%2</p>")
                           .arg(tr("Couldn't open recording"), m_model->loadError()->toHtmlEscaped()));
  m_failure->setVisible(failed);
  m_stage->setVisible(!failed);
  m_dock->setVisible(!failed);
  if (m_model->isLoaded() && !m_dismissedShelf) {
    // Once open here, the recording's shelf cards are done with.
    m_dismissedShelf = true;
    m_services.housekeeping.dismissShelfVideo(m_model->sessionURL());
  }
  refreshHeader();
  refreshDocumentNotice();
  refreshCrop();
}

void RecordingStudioWindow::refreshDocumentNotice() {
  // Told once the editor stands, over it; a failed opening says why instead.
  const std::optional<QString> notice =
      m_model->isLoaded() && !m_model->loadError() ? m_model->documentNotice() : std::nullopt;
  if (!notice) {
    // It may be the notice's own click that dismissed it.
    if (m_documentNotice) {
      m_documentNotice->hide();
      m_documentNotice->deleteLater();
    }
    m_documentNotice = nullptr;
    return;
  }
  if (auto *shown = static_cast<DocumentNotice *>(m_documentNotice)) {
    shown->setText(*notice);
    return;
  }
  QPointer<RecordingStudioModel> model(m_model);
  m_documentNotice = new DocumentNotice(*notice, [model] {
    if (model) model->clearDocumentNotice();
  }, m_stage);
  m_documentNotice->show();
}

void RecordingStudioWindow::layoutStage() {
  // The panel slides in from the trailing edge at its own width, fading in, while the column gives way.
  const int fullWidth = kInspectorWidth + 2 * EditorPanel::kMargin;
  const double reveal = m_inspectorReveal->value();
  const int panelWidth = std::max(0, int(std::round(fullWidth * reveal)));
  m_panel->setVisible(panelWidth > 0);
  m_panel->setGeometry(width() - panelWidth, 0, std::max(fullWidth, panelWidth), height());
  auto *veil = static_cast<PanelVeil *>(m_panelVeil);
  veil->setGeometry(m_panel->geometry());
  veil->setCover(panelWidth > 0 ? 1 - MotionTransition::fade().opacityAt(reveal) : 0);
  veil->raise();
  m_column->setGeometry(0, 0, width() - panelWidth, height());
  const int w = m_column->width();
  m_header->setGeometry(0, 0, w, EditorHeader::kHeight);
  const int dockHeight = m_dock->isVisible() ? m_dock->minimumHeight() : 0;
  const int stageTop = EditorHeader::kHeight;
  const int stageHeight = std::max(0, m_column->height() - stageTop - dockHeight);
  m_stage->setGeometry(0, stageTop, w, stageHeight);
  m_failure->setGeometry(0, stageTop, w, m_column->height() - stageTop);
  m_dock->setGeometry(0, stageTop + stageHeight, w, m_dock->minimumHeight());
  m_workspace->setGeometry(m_stage->rect());
  m_canvas->setGeometry(m_stage->rect());
  m_canvas->setBottomReserve(std::max(0.0, m_bottomReserve->value()));
  const double footer = m_footerPresence->value();
  const bool footerShown = !m_isInspectorPresented && !m_model->isCroppingVideo() && m_model->isLoaded();
  m_stageFooter->setVisible(footerShown || footer > 0.001);
  // A footer on its way out takes no more clicks.
  m_stageFooter->setAttribute(Qt::WA_TransparentForMouseEvents, !footerShown);
  if (m_stageFooter->isVisible()) {
    const int footerHeight = m_stageFooter->sizeHint().height();
    const int sink = int(std::round((1 - std::clamp(footer, 0.0, 1.0)) * kOverlayTravel));
    m_stageFooter->setGeometry(w - kFloatingFooterWidth - 6, stageHeight - footerHeight - 6 + sink,
                               kFloatingFooterWidth, footerHeight);
    MotionTransition::barBlurReplace().apply(*m_stageFooter, footer);
    m_stageFooter->raise();
  }
  if (m_documentNotice) {
    const QSize size = static_cast<const DocumentNotice *>(m_documentNotice)->sizeFor(w);
    m_documentNotice->setGeometry((w - size.width()) / 2, 14, size.width(), size.height());
    m_documentNotice->raise();
  }
  if (m_cropBar) {
    const double bar = m_cropBarPresence->value();
    const QSize size = m_cropBar->sizeHint();
    const int sink = int(std::round((1 - std::clamp(bar, 0.0, 1.0)) * kOverlayTravel));
    m_cropBar->setGeometry((w - size.width()) / 2, stageHeight - 18 - size.height() + sink, size.width(),
                           size.height());
    MotionTransition::barBlurReplace().apply(*m_cropBar, bar);
    m_cropBar->raise();
  }
}

void RecordingStudioWindow::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layoutStage();
}

void RecordingStudioWindow::paintEvent(QPaintEvent *) {
  if (!m_askedForFrameOps) {
    // The compositor's pixel module (OpenCV) loads on the pool while the
    // project opens, not inside the first composed frame; but only once the
    // window stands: while the library loads, every new thread of the process
    // waits for it (the loader's lock), and showing the window starts some.
    m_askedForFrameOps = true;
    QTimer::singleShot(0, this, [this] { m_services.loading.start([] { (void)studioFrameOps(); }); });
  }
  QPainter painter(this);
  const bool isDark = AppearanceScope::isDark(this);
  painter.fillRect(rect(), Palette::editorGround().resolve(isDark));
  QColor band = Palette::band().resolve(isDark);
  band.setAlphaF(band.alphaF() * 0.7);
  painter.fillRect(QRect(0, 0, m_column->width(), EditorHeader::kHeight), band);
  painter.fillRect(QRect(0, EditorHeader::kHeight - 1, m_column->width(), 1), Palette::hairline().resolve(isDark));
}

void RecordingStudioWindow::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  BackingStoreMemory::prepare(window()->backingStore(), window()->size());
  m_policy->enter();
  layoutStage();
  setFocus(Qt::OtherFocusReason);
}

void RecordingStudioWindow::closeEvent(QCloseEvent *event) {
  QWidget::closeEvent(event);
  if (!event->isAccepted()) return;
  m_closeGuard->detach();
  m_policy->leave();
}

void RecordingStudioWindow::windowChanged(QWidget *window) {
  if (!window) {
    m_closeGuard->detach();
    return;
  }
  configureCloseGuard();
  if (!dynamic_cast<UnmarkedTitleStyle *>(window->style())) {
    auto *style = new UnmarkedTitleStyle;
    style->setParent(window);
    window->setStyle(style);
  }
  m_closeGuard->attach(window);
  m_closeGuard->refreshDocumentEdited();
}

void RecordingStudioWindow::configureCloseGuard() {
  QPointer<RecordingStudioModel> model(m_model);
  m_closeGuard->setHasUnsavedChanges([model] { return model && model->hasUnsavedChanges(); });
  m_closeGuard->setOffersDelete([model] { return model && model->hasNeverBeenSaved(); });
  m_closeGuard->setProjectName([model] { return model ? model->projectDisplayName() : tr("this recording"); });
  m_closeGuard->setOnDecision([model](EditorCloseGuard::Decision decision, const EditorCloseGuard::Proceed &proceed) {
    if (!model) return;
    switch (decision) {
    case EditorCloseGuard::Decision::save:
      if (model->saveProject()) proceed();
      return;
    case EditorCloseGuard::Decision::discard:
      model->discardChanges();
      proceed();
      return;
    case EditorCloseGuard::Decision::deleteProject:
      model->deleteProject();
      proceed();
      return;
    case EditorCloseGuard::Decision::cancel: return;
    }
  });
}
