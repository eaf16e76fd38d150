#include "AnnotationEditorWindow.h"

#include "annotation/AnnotationEditorLabels.h"
#include "annotation/AnnotationEditorModel.h"
#include "annotation/AnnotationFileDialogs.h"
#include "annotation/AnnotationOpenEditors.h"
#include "annotation/AnnotationShelf.h"
#include "annotation/AnnotationWallpaperStore.h"
#include "annotation/canvas/AnnotationKeyCommands.h"
#include "annotation/render/AnnotationRenderer.h"
#include "annotation/widgets/AnnotationCanvas.h"
#include "annotation/widgets/AnnotationEditorChrome.h"
#include "annotation/widgets/AnnotationEditorWorkspaceBackground.h"
#include "annotation/widgets/AnnotationKeyCommandHandler.h"
#include "annotation/widgets/AnnotationStyleStrip.h"
#include "annotation/widgets/AnnotationToolDock.h"
#include "annotation/widgets/InspectorBackgroundFillPicker.h"
#include "desktop/AppActivationPolicy.h"
#include "platform/AppWindowSharing.h"
#include "platform/BackingStoreMemory.h"
#include "capture/ScreenshotHistoryStore.h"
#include "platform/FutureContinuation.h"
#include "platform/ShortcutText.h"
#include "platform/UserDefaults.h"
#include "ui/EditorCloseGuard.h"
#include "ui/EditorHeader.h"
#include "ui/EditorPanel.h"
#include "ui/SpringAnimator.h"
#include "ui/EditorToast.h"
#include "ui/EditorToolTip.h"
#include "ui/Font.h"
#include "ui/GlassActionCapsule.h"
#include "ui/GlassCapsuleButton.h"
#include "ui/GlassCropBar.h"
#include "ui/GlassIconButton.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"
#include "ui/WindowAccessor.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QProgressBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using Property = AnnotationEditorModel::Property;

namespace {

constexpr int kColumnMinWidth = 760;
constexpr int kColumnMinHeight = 580;
constexpr int kChromeBottomInset = 14;
constexpr int kStatusRowHeight = 46;
// How far the incoming bar and a leaving toast travel while they fade.
constexpr double kChromeTravel = 10.0;

// The widget's opacity while `progress` runs from 0 to 1; the effect goes when settled.
void setChromeOpacity(QWidget *widget, double progress) {
  if (!widget) return;
  const double opacity = std::clamp(progress, 0.0, 1.0);
  if (opacity >= 1.0) {
    widget->setGraphicsEffect(nullptr);
    return;
  }
  auto *fade = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
  if (!fade) {
    fade = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(fade);
  }
  fade->setOpacity(opacity);
}

QString windowFailure(const char *prefix, const QString &description) {
  return AnnotationEditorWindow::tr(prefix) + description;
}

// The painted ground behind the whole window.
class AnnotationEditorGround final : public QWidget {
public:
  using QWidget::QWidget;

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), Palette::editorGround().resolve(this));
  }
};

AnnotationRenderer::ImageType imageTypeOf(ScreenshotExportFormat format) {
  switch (format) {
  case ScreenshotExportFormat::jpeg: return AnnotationRenderer::ImageType::jpeg;
  case ScreenshotExportFormat::heic: return AnnotationRenderer::ImageType::heic;
  case ScreenshotExportFormat::png: break;
  }
  return AnnotationRenderer::ImageType::png;
}

}  // namespace

// The canvas column: workspace, stage and the chrome floating over them.
class AnnotationEditorWindow::CanvasColumn final : public QWidget {
public:
  explicit CanvasColumn(AnnotationEditorWindow &window) : QWidget(&window), m_window(window) {
    setMinimumSize(kColumnMinWidth, kColumnMinHeight);
  }

protected:
  void resizeEvent(QResizeEvent *) override { m_window.layoutColumn(); }

private:
  AnnotationEditorWindow &m_window;
};

AnnotationEditorWindow::AnnotationEditorWindow(const QUrl &url, const AnnotationEditorCollaborators &collaborators,
                                               AnnotationShelf &shelf, AnnotationOpenEditors &openEditors,
                                               AnnotationFileDialogs &dialogs, AppActivationPolicy &policy,
                                               std::unique_ptr<AnnotationEditorModel> model, QWidget *parent)
    : QWidget(parent), m_url(url), m_model(std::move(model)),
      m_policy(std::make_unique<AppActivationPolicyGuard>(policy, true)), m_collaborators(collaborators),
      m_shelf(shelf), m_openEditors(openEditors), m_dialogs(dialogs),
      m_closeGuard(new EditorCloseGuard(this)) {
  setObjectName(QStringLiteral("AnnotationEditorWindow"));
  AppWindowSharing::markOwnWindow(this);

  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto *ground = new AnnotationEditorGround(this);
  ground->lower();
  ground->setObjectName(QStringLiteral("editorGround"));
  m_column = new CanvasColumn(*this);
  row->addWidget(m_column, 1);

  m_workspace = new AnnotationEditorWorkspaceBackground(18, 1.15, m_column);
  m_loading = new QProgressBar(m_column);
  static_cast<QProgressBar *>(m_loading)->setRange(0, 0);
  static_cast<QProgressBar *>(m_loading)->setTextVisible(false);
  m_loading->setFixedSize(160, 8);
  m_failure = new QWidget(m_column);
  {
    auto *stack = new QVBoxLayout(m_failure);
    stack->setContentsMargins(32, 32, 32, 32);
    stack->setSpacing(14);
    stack->addStretch(1);
    auto *symbol = new GlassIconButton(QStringLiteral("exclamationmark.triangle"), {}, 44, 34);
    symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(symbol, 0, Qt::AlignHCenter);
    m_failureMessage = new KitLabel({}, Font::dsCallout(), Palette::secondaryLabel(), m_failure);
    m_failureMessage->setWraps(true);
    m_failureMessage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_failureMessage->setMaximumWidth(360);
    stack->addWidget(m_failureMessage, 0, Qt::AlignHCenter);
    auto *close = new GlassCapsuleButton(tr("Close"), {}, 30, false, std::nullopt, [this] {
      m_model->releaseEditorResources();
      dismissWindow();
    });
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    stack->addWidget(close, 0, Qt::AlignHCenter);
    stack->addStretch(1);
  }
  buildHeader();
  buildChrome();

  // The inspector with its footer on a side panel.
  auto *inspectorColumn = new QWidget;
  auto *inspectorLayout = new QVBoxLayout(inspectorColumn);
  inspectorLayout->setContentsMargins(0, 0, 0, 0);
  inspectorLayout->setSpacing(0);
  m_inspector = new AnnotationEditorInspector(*m_model, m_collaborators.defaults, m_collaborators.wallpapers,
                                              m_collaborators.colorPanel, [this] { setFocusedField(std::nullopt); });
  m_inspector->onPickWallpaper = [this] { pickCustomWallpaper(); };
  m_inspector->onFocusedFieldChange = [this](std::optional<AnnotationEditorFocusedField> field) { m_focusedField = field; };
  auto *styles = new AnnotationStyleStrip(*m_model, m_collaborators.presets, m_collaborators.wallpaperPreviews,
                                         [this] { setFocusedField(std::nullopt); });
  // An applied style comes in along the window spring.
  styles->showLookChange = [this](const std::function<void()> &change) {
    if (m_canvas)
      m_canvas->transitionLook(change, Animation::morph());
    else
      change();
  };
  m_inspector->setSlotView(AnnotationEditorInspector::Slot::savedStyles, styles);
  m_inspector->setSlotView(AnnotationEditorInspector::Slot::wallpaperFill,
                           InspectorBackgroundFillPicker::forModel(
                               m_collaborators.picker(), *m_model, AnnotationBackgroundFillLibrary::wallpaper,
                               [this] { setFocusedField(std::nullopt); }, [this] { pickCustomWallpaper(); }));
  inspectorLayout->addWidget(m_inspector, 1);
  auto *footer = new QWidget;
  auto *footerRow = new QHBoxLayout(footer);
  footerRow->setContentsMargins(14, 10, 14, 14);
  footerRow->setSpacing(8);
  m_footerSaveAs = new GlassIconButton(QStringLiteral("square.and.arrow.down.on.square"), tr("Save a Copy As…"), 34, 12,
                                       false, std::nullopt, [this] { saveAs(); });
  m_footerDone = new GlassActionCapsule(tr("Done"), QStringLiteral("checkmark"), std::nullopt, std::nullopt,
                                        std::nullopt, true, false, 34, [this] { finishEditing(); });
  footerRow->addWidget(m_footerSaveAs);
  footerRow->addWidget(m_footerDone, 1);
  inspectorLayout->addWidget(footer);
  m_panel = new EditorPanel(kInspectorWidth, 0, inspectorColumn, this);
  row->addWidget(m_panel);
  m_inspectorReveal = new SpringAnimator(1.0, this);
  connect(m_inspectorReveal, &SpringAnimator::valueChanged, this, [this] { applyInspectorReveal(); });
  connect(m_inspectorReveal, &SpringAnimator::finished, this, [this] { applyInspectorReveal(); });
  m_cropMorph = new SpringAnimator(1.0, this);
  connect(m_cropMorph, &SpringAnimator::valueChanged, this, [this] { applyCropMorph(); });
  connect(m_cropMorph, &SpringAnimator::finished, this, [this] { applyCropMorph(); });

  AnnotationKeyCommandHandler::Callbacks keys;
  keys.isEnabled = [this] { return !m_model->isCommitting(); };
  keys.isCropping = [this] { return m_model->isCropping(); };
  keys.onCommand = [this](AnnotationKeyCommands::Command command) { runCommand(int(command)); };
  keys.onSelectTool = [this](Engine::AnnotationTool tool) { m_model->selectTool(tool); };
  m_keys = new AnnotationKeyCommandHandler(*this, std::move(keys));

  m_toastTimer = new QTimer(this);
  m_toastTimer->setSingleShot(true);
  connect(m_toastTimer, &QTimer::timeout, this, [this] { clearToast(); });

  connect(m_model.get(), &AnnotationEditorModel::changed, this,
          [this](AnnotationEditorModel::Property property) { modelChanged(int(property)); });
  m_accessor = new WindowAccessor(this, [this](QWidget *window) { windowChanged(window); });
  connect(&m_model->history(), &ScreenshotHistoryStore::itemsChanged, this, [this] { refreshHeader(); });

  QPointer<AnnotationEditorWindow> self(this);
  // Dismissed after the opener has shown the window, never inside this constructor.
  m_model->load(url.isEmpty() ? std::nullopt : std::optional(url), [self] {
    QMetaObject::invokeMethod(
        self, [self] { if (self) self->dismissWindow(); }, Qt::QueuedConnection);
  });
  setMinimumSize(kColumnMinWidth + kInspectorWidth + 8, kColumnMinHeight);
  refreshStage();
  refreshHeader();
  refreshChrome();
}

AnnotationEditorWindow::~AnnotationEditorWindow() {
  m_closeGuard->detach();
  if (m_registeredURL) m_openEditors.removeOpenEditor(*m_registeredURL);
  delete m_canvas;
  m_canvas = nullptr;
  m_model->releaseEditorResources();
  m_policy->leave();
}

void AnnotationEditorWindow::buildHeader() {
  m_header = new EditorHeader({}, {}, m_column);
  m_headerSaveAs = new GlassIconButton(QStringLiteral("square.and.arrow.down.on.square"), tr("Save a Copy As…"), 32,
                                       12, false, std::nullopt, [this] { saveAs(); });
  m_headerDone = new GlassCapsuleButton(tr("Done"), QStringLiteral("checkmark"), 32, true, std::nullopt,
                                        [this] { finishEditing(); });
  m_headerDone->setToolTip(tr("Save and close"));
  m_save = new GlassIconButton(QStringLiteral("square.and.arrow.down"), {}, 32, 12, false, std::nullopt,
                               [this] { saveEdits(); });
  m_inspectorToggle = new GlassIconButton(QStringLiteral("sidebar.right"), {}, 32, 12, false, std::nullopt,
                                          [this] { toggleInspector(); });
  m_header->addTrailing(m_headerSaveAs);
  m_header->addTrailing(m_headerDone);
  m_header->addTrailing(m_save);
  m_header->addTrailing(m_inspectorToggle);
}

void AnnotationEditorWindow::buildChrome() {
  m_statusRow = new QWidget(m_column);
  auto *status = new QHBoxLayout(m_statusRow);
  status->setContentsMargins(16, 0, 16, 0);
  status->setSpacing(8);
  m_zoom = new AnnotationZoomControl(*m_model, m_statusRow);
  status->addWidget(m_zoom);
  m_lowResolution = new LowResolutionPreviewNotice(30, m_statusRow);
  status->addWidget(m_lowResolution);
  status->addStretch(1);
  m_cropBadge = new CropResolutionBadge(m_statusRow);
  status->addWidget(m_cropBadge);
  m_dock = new AnnotationToolDock(*m_model, [this] { setFocusedField(std::nullopt); }, true,
                                  [this] { enterCrop(); }, m_column);
  m_dock->adjustSize();
  m_column->installEventFilter(this);
}

bool AnnotationEditorWindow::eventFilter(QObject *watched, QEvent *event) {
  if (m_toast && watched == m_toast && event->type() == QEvent::MouseButtonRelease) {
    clearToast();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// MARK: derived state

bool AnnotationEditorWindow::isBusy() const { return m_isSaving || m_isFinishing || m_model->isCommitting(); }

bool AnnotationEditorWindow::hasImage() const {
  const QSize size = m_model->imageSize();
  // Both sides must be above zero: an image without area cannot be edited.
  return !m_model->previewImage().isNull() && size.width() > 0 && size.height() > 0;
}

std::optional<AnnotationEditorWindow::Toast> AnnotationEditorWindow::toastMessage() const {
  if (m_model->errorMessage() && !m_model->previewImage().isNull()) return Toast{*m_model->errorMessage(), true};
  if (m_model->smartRedactionMessage()) return Toast{*m_model->smartRedactionMessage(), false};
  return std::nullopt;
}

std::optional<QUrl> AnnotationEditorWindow::titleURL() const {
  if (m_model->sourceURL()) return m_model->sourceURL();
  if (!m_url.isEmpty()) return m_url;
  return std::nullopt;
}

QString AnnotationEditorWindow::headerTitle() const {
  const ScreenshotHistoryStore &history = m_model->history();
  return AnnotationEditorLabels::headerTitle(titleURL(), history.items(), history.historyDirectory());
}

QString AnnotationEditorWindow::headerSubtitle() const {
  return AnnotationEditorLabels::headerSubtitle(titleURL(), m_model->hasUnsavedChanges());
}

void AnnotationEditorWindow::setFocusedField(std::optional<AnnotationEditorFocusedField> field) {
  m_focusedField = field;
  m_inspector->setFocusedField(field);
}

// MARK: refreshing

void AnnotationEditorWindow::modelChanged(int value) {
  switch (Property(value)) {
  case Property::previewImage:
  case Property::imageSize:
  case Property::errorMessage: refreshStage(); break;
  default: break;
  }
  switch (Property(value)) {
  case Property::revision:
  case Property::backgroundSettings:
  case Property::baseImageURL:
  case Property::savedSnapshot:
  case Property::sourceURL: m_closeGuard->refreshDocumentEdited(); break;
  default: break;
  }
  refreshHeader();
  refreshChrome();
}

void AnnotationEditorWindow::refreshStage() {
  const bool loaded = hasImage();
  bool made = false;
  if (loaded && !m_canvas) {
    m_canvas = new AnnotationCanvas(*m_model, m_collaborators.wallpaperPreviews, m_collaborators.previewWorker,
                                    [this] { setFocusedField(std::nullopt); }, m_column);
    m_canvas->stackUnder(m_header);
    made = true;
  } else if (!loaded && m_canvas) {
    delete m_canvas;
    m_canvas = nullptr;
  }
  const bool failed = !loaded && m_model->errorMessage().has_value();
  m_failure->setVisible(failed);
  if (failed) m_failureMessage->setText(*m_model->errorMessage());
  m_loading->setVisible(!loaded && !failed);
  layoutColumn();
  // Shown once placed: the pixels may come after the window shows, and the
  // canvas lays out its layers from the size it is shown at.
  if (made) m_canvas->show();
}

void AnnotationEditorWindow::refreshHeader() {
  const QString title = headerTitle();
  m_header->setTitle(title);
  m_header->setSubtitle(headerSubtitle());
  setWindowTitle(title + QStringLiteral("[*]"));
  const bool cropping = m_model->isCropping();
  const bool busy = isBusy();
  const bool unsaved = m_model->hasUnsavedChanges();
  m_headerSaveAs->setVisible(!m_isInspectorPresented);
  m_headerDone->setVisible(!m_isInspectorPresented);
  m_headerSaveAs->setEnabled(!busy && !cropping);
  m_headerDone->setEnabled(!busy && !cropping);
  m_headerDone->setTitle(m_isFinishing ? tr("Saving…") : tr("Done"));
  m_save->setSystemImage(m_saveFlash ? QStringLiteral("checkmark") : QStringLiteral("square.and.arrow.down"), true);
  m_save->setHelp(m_saveFlash ? tr("Saved")
                  : unsaved   ? tr("Save annotations (%1)").arg(ShortcutText::keyName(Qt::Key_S, Qt::ControlModifier))
                              : tr("All changes saved"));
  m_save->setEnabled((unsaved || m_saveFlash) && !busy && !cropping);
  m_inspectorToggle->setHelp(m_isInspectorPresented ? tr("Hide Inspector") : tr("Show Inspector"));
  m_footerSaveAs->setEnabled(!busy && !cropping);
  m_footerDone->setEnabled(!busy && !cropping);
  m_footerDone->setTitle(m_isFinishing ? tr("Saving…") : tr("Done"));
  m_panel->setVisible(m_isInspectorPresented || inspectorReveal() > 0);
  m_inspector->setEnabled(!cropping && !m_model->isCommitting());
  setMinimumWidth(m_isInspectorPresented ? 1088 : kColumnMinWidth);
  setEnabled(true);
  m_column->setAttribute(Qt::WA_TransparentForMouseEvents, m_model->isCommitting());
}

void AnnotationEditorWindow::refreshChrome() {
  const bool loaded = hasImage();
  const bool cropping = m_model->isCropping();
  m_statusRow->setVisible(loaded);
  // The notice comes back collapsed each time the preview is downscaled again.
  if (!m_model->isPreviewDownscaled()) m_lowResolution->setExpanded(false);
  m_lowResolution->setVisible(loaded && m_model->isPreviewDownscaled());
  m_cropBadge->setVisible(loaded && cropping);
  if (cropping) m_cropBadge->setPixelSize(m_model->cropPixelSize());
  m_dock->setVisible(loaded && !cropping);
  m_dock->setCanCrop(!isBusy());
  if (loaded && cropping && !m_cropBar) {
    QList<GlassCropBar::Aspect> aspects;
    for (const CropAspectRatio aspect : enumCases<CropAspectRatio>())
      aspects.append({QVariant::fromValue(aspect), AnnotationEditorLabels::cropAspectTitle(aspect)});
    m_cropBar = new GlassCropBar(
        aspects, QVariant::fromValue(m_model->cropAspect()),
        [this](const QVariant &aspect) {
          setFocusedField(std::nullopt);
          m_model->setCropAspect(aspect.value<CropAspectRatio>());
        },
        [this] {
          setFocusedField(std::nullopt);
          m_model->resetCrop();
        },
        [this] { exitCrop(); }, [this] { applyCropAction(); }, tr("Reset the selection to the whole image"), m_column);
    m_cropBar->show();
  } else if ((!loaded || !cropping) && m_cropBar) {
    m_cropBar->deleteLater();
    m_cropBar = nullptr;
  }
  if (m_cropBar) m_cropBar->setAspect(QVariant::fromValue(m_model->cropAspect()));
  // Entering or leaving crop: the incoming bar and badge rise in along the spring.
  const bool shownCropping = loaded && cropping;
  if (shownCropping != m_shownCropping) {
    m_shownCropping = shownCropping;
    m_cropMorph->jumpTo(0.0);
    m_cropMorph->animateTo(1.0, Animation::morph());
  }
  refreshToast();
  layoutColumn();
  applyCropMorph();
}

double AnnotationEditorWindow::cropMorphProgress() const { return std::clamp(m_cropMorph->value(), 0.0, 1.0); }

void AnnotationEditorWindow::applyCropMorph() {
  const double progress = cropMorphProgress();
  setChromeOpacity(m_cropBar ? static_cast<QWidget *>(m_cropBar) : static_cast<QWidget *>(m_dock), progress);
  setChromeOpacity(m_cropBadge, m_shownCropping ? progress : 1.0);
  layoutColumn();
}

QWidget *AnnotationEditorWindow::toastView() const { return m_toast; }

// A new toast comes in along the window spring (at once under reduced motion).
void AnnotationEditorWindow::fadeIn(QWidget *toast) {
  auto *fade = new QGraphicsOpacityEffect(toast);
  fade->setOpacity(0);
  toast->setGraphicsEffect(fade);
  auto *appear = new SpringAnimator(0.0, toast);
  connect(appear, &SpringAnimator::valueChanged, fade, [fade](double value) { fade->setOpacity(std::clamp(value, 0.0, 1.0)); });
  // Once in, the toast draws itself again, without the effect in between.
  connect(appear, &SpringAnimator::finished, toast, [toast, appear] {
    if (appear->value() >= 1) toast->setGraphicsEffect(nullptr);
  });
  appear->animateTo(1.0, Animation::morph());
}

// The toast on its way out sinks and fades along the window spring, then goes
// (at once under reduced motion). It no longer takes clicks meanwhile.
void AnnotationEditorWindow::fadeOut(QWidget *toast) {
  if (!toast) return;
  toast->removeEventFilter(this);
  if (Motion::reduced()) {
    delete toast;
    return;
  }
  toast->setAttribute(Qt::WA_TransparentForMouseEvents);
  // A fade-in still running gives way: the leaving toast starts from where it stands.
  const auto *entering = qobject_cast<QGraphicsOpacityEffect *>(toast->graphicsEffect());
  const double from = entering ? entering->opacity() : 1.0;
  qDeleteAll(toast->findChildren<SpringAnimator *>(Qt::FindDirectChildrenOnly));
  setChromeOpacity(toast, std::min(from, 0.999));
  const QPoint start = toast->pos();
  auto *leave = new SpringAnimator(from, toast);
  connect(leave, &SpringAnimator::valueChanged, toast, [toast, start](double value) {
    setChromeOpacity(toast, std::clamp(value, 0.0, 0.999));
    toast->move(start + QPoint(0, int(std::round((1.0 - std::clamp(value, 0.0, 1.0)) * kChromeTravel))));
  });
  connect(leave, &SpringAnimator::finished, toast, [toast, leave] {
    if (leave->value() <= 0) toast->deleteLater();
  });
  leave->animateTo(0.0, Animation::morph());
}

void AnnotationEditorWindow::refreshToast() {
  const bool loaded = hasImage();
  const auto toast = loaded ? toastMessage() : std::nullopt;
  if (toast != m_shownToast) {
    fadeOut(m_toast);
    m_toast = nullptr;
    m_shownToast = toast;
    m_toastTimer->stop();
    if (toast) {
      m_toast = new EditorToast(toast->text, toast->isError, m_column);
      m_toast->setToolTip(tr("Click to dismiss"));
      m_toast->installEventFilter(this);
      fadeIn(m_toast);
      m_toast->show();
      m_toastTimer->start(toast->isError ? kErrorToastMs : kInfoToastMs);
    }
  }
  // The selected tool's name shows while there is no toast and no crop.
  const bool showsTip = loaded && !toast && !m_model->isCropping();
  const std::optional<int> tipTool = showsTip ? std::optional(int(m_model->selectedTool())) : std::nullopt;
  if (tipTool != m_toolTipTool) {
    delete m_toolTip;
    m_toolTip = nullptr;
    m_toolTipTool = tipTool;
    if (tipTool) {
      const auto tool = Engine::AnnotationTool(*tipTool);
      m_toolTip = new EditorToolTip(Engine::toolTitle(tool), AnnotationEditorLabels::shortcutKey(tool), m_column);
      m_toolTip->show();
    }
  }
}

void AnnotationEditorWindow::layoutColumn() {
  if (!m_column) return;
  const QRect area = m_column->rect();
  m_workspace->setGeometry(area);
  if (m_canvas) m_canvas->setGeometry(area);
  m_failure->setGeometry(area);
  m_loading->move(area.center() - QPoint(m_loading->width() / 2, m_loading->height() / 2));
  m_header->setGeometry(0, 0, area.width(), EditorHeader::kHeight);
  const int bottom = area.height() - kChromeBottomInset;
  m_statusRow->setGeometry(0, bottom - kStatusRowHeight, area.width(), kStatusRowHeight);
  QWidget *bar = m_cropBar ? static_cast<QWidget *>(m_cropBar) : static_cast<QWidget *>(m_dock);
  const QSize barSize = bar->sizeHint().expandedTo(QSize(0, m_cropBar ? kStatusRowHeight : AnnotationToolDock::kHeight));
  const QRect barRect(area.width() / 2 - barSize.width() / 2, bottom - barSize.height(), barSize.width(), barSize.height());
  const int rise = m_cropMorph ? int(std::round((1.0 - m_cropMorph->value()) * kChromeTravel)) : 0;
  bar->setGeometry(barRect.translated(0, rise));
  QWidget *above = m_toast ? m_toast : m_toolTip;
  if (above) {
    const QSize size = above->sizeHint();
    above->setGeometry(area.width() / 2 - size.width() / 2, barRect.top() - 12 - size.height(), size.width(),
                       size.height());
    above->raise();
  }
  m_statusRow->raise();
  bar->raise();
  m_header->raise();
}

void AnnotationEditorWindow::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (auto *ground = findChild<QWidget *>(QStringLiteral("editorGround"))) {
    ground->setGeometry(rect());
    ground->lower();
  }
}

void AnnotationEditorWindow::morph(const std::function<void()> &change) {
  // The chrome follows the model at once; the kit's springs animate what moves.
  change();
}

// MARK: lifecycle

void AnnotationEditorWindow::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  BackingStoreMemory::prepare(window()->backingStore(), window()->size());
  setFocusedField(std::nullopt);
  // Files chosen earlier may be gone, and packs installed meanwhile.
  m_collaborators.wallpapers.reload();
  m_policy->enter();
  const std::optional<QUrl> registered = m_url.isEmpty() ? std::nullopt : std::optional(m_url);
  if (registered != m_registeredURL) {
    if (m_registeredURL) m_openEditors.removeOpenEditor(*m_registeredURL);
    if (registered) m_openEditors.addOpenEditor(*registered);
    m_registeredURL = registered;
  }
  refreshHeader();
}

void AnnotationEditorWindow::closeEvent(QCloseEvent *event) {
  QWidget::closeEvent(event);
  if (!event->isAccepted()) return;
  m_closeGuard->detach();
  m_model->releaseEditorResources();
  m_policy->leave();
  if (m_registeredURL) m_openEditors.removeOpenEditor(*m_registeredURL);
  m_registeredURL.reset();
}

void AnnotationEditorWindow::windowChanged(QWidget *window) {
  if (!window) {
    m_closeGuard->detach();
    return;
  }
  configureCloseGuard();
  m_closeGuard->attach(window);
  m_closeGuard->refreshDocumentEdited();
}

void AnnotationEditorWindow::dismissWindow() {
  if (QWidget *top = window()) top->close();
}

void AnnotationEditorWindow::configureCloseGuard() {
  QPointer<AnnotationEditorModel> model(m_model.get());
  m_closeGuard->setCanClose([model] { return !model || !model->isCommitting(); });
  m_closeGuard->setHasUnsavedChanges([model] { return model && model->hasUnsavedChanges(); });
  m_closeGuard->setOffersDelete([] { return false; });
  m_closeGuard->setProjectName([model] {
    if (!model || !model->sourceURL()) return tr("this screenshot");
    return model->sourceURL()->fileName();
  });
  QPointer<AnnotationEditorWindow> self(this);
  m_closeGuard->setOnDecision([self, model](EditorCloseGuard::Decision decision, EditorCloseGuard::Proceed proceed) {
    if (!self || !model) return;
    switch (decision) {
    case EditorCloseGuard::Decision::save: {
      const std::optional<QUrl> source = model->sourceURL();
      if (!source) {
        model->releaseEditorResources();
        proceed();
        return;
      }
      FutureContinuation::whenReady(model->commitEdits(), self.data(), [self, model, source, proceed](const AnnotationCommitResult &result) {
        if (!self || !model) return;
        if (!result) {
          // A save already running refuses the second commit: that is not a failure of the user's save.
          if (result.error().kind<AnnotationCommitError>() != AnnotationCommitError::userCancelled)
            model->setErrorMessage(windowFailure("Failed to save annotation: ", result.errorMessage()));
          return;
        }
        if (result.value()) self->m_shelf.applyAnnotation(*source, *result.value(), false);
        if (!model->hasUnsavedChanges()) {
          model->releaseEditorResources();
          proceed();
        }
      });
      return;
    }
    case EditorCloseGuard::Decision::discard:
      model->releaseEditorResources();
      proceed();
      return;
    case EditorCloseGuard::Decision::deleteProject:
    case EditorCloseGuard::Decision::cancel: return;
    }
  });
}

// MARK: actions

void AnnotationEditorWindow::setBusyFlag(bool &flag, bool value) {
  flag = value;
  refreshHeader();
  refreshChrome();
}

void AnnotationEditorWindow::saveEdits() {
  setFocusedField(std::nullopt);
  if (!m_model->sourceURL()) return;
  if (!m_model->hasUnsavedChanges() || isBusy()) return;
  setBusyFlag(m_isSaving, true);
  const QUrl source = *m_model->sourceURL();
  FutureContinuation::whenReady(m_model->commitEdits(), this, [this, source](const AnnotationCommitResult &result) {
    if (!result) {
      if (result.error().kind<AnnotationCommitError>() != AnnotationCommitError::userCancelled)
        m_model->setErrorMessage(windowFailure("Failed to save annotation: ", result.errorMessage()));
      setBusyFlag(m_isSaving, false);
      Q_EMIT actionFinished();
      return;
    }
    if (!result.value()) {
      setBusyFlag(m_isSaving, false);
      Q_EMIT actionFinished();
      return;
    }
    m_shelf.applyAnnotation(source, *result.value(), false);
    m_saveFlash = true;
    refreshHeader();
    QTimer::singleShot(kSaveFlashMs, this, [this] {
      m_saveFlash = false;
      setBusyFlag(m_isSaving, false);
      Q_EMIT actionFinished();
    });
  });
}

void AnnotationEditorWindow::finishEditing() {
  setFocusedField(std::nullopt);
  const std::optional<QUrl> source = m_model->sourceURL();
  if (!source) {
    m_model->releaseEditorResources();
    dismissWindow();
    return;
  }
  if (isBusy()) return;
  setBusyFlag(m_isFinishing, true);
  FutureContinuation::whenReady(m_model->commitEdits(), this, [this, source](const AnnotationCommitResult &result) {
    if (!result) {
      setBusyFlag(m_isFinishing, false);
      m_model->setErrorMessage(windowFailure("Failed to finish annotation: ", result.errorMessage()));
      Q_EMIT actionFinished();
      return;
    }
    if (result.value()) {
      if (!m_shelf.applyAnnotation(*source, *result.value(), true)) m_shelf.showShelf();
    }
    if (m_model->hasUnsavedChanges()) {
      setBusyFlag(m_isFinishing, false);
      Q_EMIT actionFinished();
      return;
    }
    m_model->releaseEditorResources();
    Q_EMIT actionFinished();
    dismissWindow();
  });
}

void AnnotationEditorWindow::saveAs() {
  setFocusedField(std::nullopt);
  if (isBusy() || !m_model->sourceURL()) return;
  const QUrl source = *m_model->sourceURL();
  const QUrl image = m_model->baseImageURL().value_or(source);
  // Read once: the proposed extension and the encoding written always agree.
  const ScreenshotExportFormat format = GlimmoraPreferences::exportFormat(m_collaborators.defaults);
  const QString proposed = AnnotationEditorLabels::copyFileName(source, format);
  QPointer<AnnotationEditorWindow> self(this);
  auto done = [self, source, image, format](std::optional<QUrl> destination) {
    if (!self || !destination) return;
    AnnotationEditorModel &model = *self->m_model;
    if (AnnotationEditorLabels::isRefusedCopyDestination(*destination, source, model.baseImageURL(),
                                                         model.history().historyDirectory())) {
      model.setErrorMessage(tr("A copy cannot replace the screenshot or go into the capture history. Choose another place."));
      return;
    }
    const auto shapes = model.engine().document().shapes();
    const auto bindings = model.engine().document().bindings();
    FutureContinuation::whenReady(
        AnnotationRenderer::renderInBackground(model.pictures(), image, shapes, bindings, model.backgroundSettings(),
                                               *destination, imageTypeOf(format), self->m_collaborators.defaults),
        self.data(), [self](const Result<void> &result) {
          if (!self) return;
          if (!result) self->m_model->setErrorMessage(windowFailure("Failed to save annotation: ", result.errorMessage()));
          Q_EMIT self->actionFinished();
        });
  };
  m_dialogs.chooseCopyDestination(this, proposed, format, std::move(done));
}

void AnnotationEditorWindow::pickCustomWallpaper() {
  setFocusedField(std::nullopt);
  QPointer<AnnotationEditorWindow> self(this);
  auto done = [self](std::optional<QUrl> chosen) {
    if (!self || !chosen) return;
    self->m_collaborators.wallpapers.addRecentWallpaper(chosen->toLocalFile());
    AnnotationBackgroundSettings settings = self->m_model->backgroundSettings();
    settings.customWallpaper = AnnotationCustomWallpaper{*chosen};
    (void)self->m_model->setBackgroundSettings(settings);
    settings.style = AnnotationBackgroundStyle::customWallpaper(*settings.customWallpaper);
    (void)self->m_model->setBackgroundSettings(settings);
  };
  m_dialogs.chooseWallpaper(this, std::move(done));
}

void AnnotationEditorWindow::enterCrop() {
  setFocusedField(std::nullopt);
  morph([this] { m_model->beginCropping(); });
}

void AnnotationEditorWindow::exitCrop() {
  setFocusedField(std::nullopt);
  morph([this] { m_model->cancelCrop(); });
}

void AnnotationEditorWindow::applyCropAction() {
  setFocusedField(std::nullopt);
  morph([this] { m_model->applyCrop(); });
}

void AnnotationEditorWindow::clearToast() {
  if (m_model->errorMessage() && !m_model->previewImage().isNull())
    m_model->setErrorMessage(std::nullopt);
  else
    m_model->clearSmartRedactionMessage();
  refreshToast();
  layoutColumn();
}

void AnnotationEditorWindow::toggleInspector() {
  setFocusedField(std::nullopt);
  m_isInspectorPresented = !m_isInspectorPresented;
  // The panel slides in and out with the spring, at once under reduced motion.
  m_inspectorReveal->animateTo(m_isInspectorPresented ? 1.0 : 0.0, Animation::morph());
  applyInspectorReveal();
  refreshHeader();
  layoutColumn();
}

double AnnotationEditorWindow::inspectorReveal() const {
  return std::clamp(m_inspectorReveal->value(), 0.0, 1.0);
}

void AnnotationEditorWindow::applyInspectorReveal() {
  const double reveal = inspectorReveal();
  const int fullWidth = kInspectorWidth + EditorPanel::kMargin;
  m_panel->setFixedWidth(int(std::round(fullWidth * reveal)));
  m_panel->setVisible(m_isInspectorPresented || reveal > 0);
  layoutColumn();
}

void AnnotationEditorWindow::runCommand(int value) {
  using AnnotationKeyCommands::Command;
  switch (Command(value)) {
  case Command::remove: m_model->deleteSelectedAnnotation(); break;
  case Command::save: saveEdits(); break;
  case Command::undo:
    if (!m_model->isCropping()) m_model->undo();
    break;
  case Command::redo:
    if (!m_model->isCropping()) m_model->redo();
    break;
  case Command::selectAll: m_model->selectAllAnnotations(); break;
  case Command::zoomIn: m_model->zoomIn(); break;
  case Command::zoomOut: m_model->zoomOut(); break;
  case Command::fitCanvas: m_model->fitCanvas(); break;
  case Command::actualSize: m_model->setZoomPercent(100); break;
  case Command::toggleCrop:
    morph([this] {
      if (m_model->isCropping())
        m_model->cancelCrop();
      else
        m_model->beginCropping();
    });
    break;
  case Command::applyCrop: morph([this] { m_model->applyCrop(); }); break;
  case Command::cancelCrop: morph([this] { m_model->cancelCrop(); }); break;
  }
}
