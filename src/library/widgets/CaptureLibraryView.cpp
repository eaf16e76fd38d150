// The library window's frame: what it is made of and how the model's
// changes reach its parts, its settings, the inspector column, and its events.
// The sidebar, the toolbar, the browser and the alerts are in files of their own.
#include "CaptureLibraryView.h"
#include "library/widgets/CaptureLibraryViewParts.h"

#include "capture/CaptureHotkeyPreferences.h"
#include "desktop/GlimmoraPreferences.h"
#include "platform/AppWindowSharing.h"
#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryModel.h"
#include "library/CaptureLibraryPresentation.h"
#include "library/CaptureLibrarySettings.h"
#include "library/widgets/CaptureLibraryInspector.h"
#include "library/widgets/LibraryCollectionView.h"
#include "library/widgets/LibraryLabel.h"
#include "library/widgets/LibraryPresenceEffect.h"
#include "platform/UserDefaults.h"
#include "recording/ScreenRecordingManager.h"
#include "ui/Font.h"
#include "ui/Motion.h"
#include "ui/Palette.h"
#include "ui/SpringAnimator.h"
#include "ui/SymbolImage.h"
#include "updates/UpdaterManager.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QShowEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

using namespace libraryview;

namespace libraryview {

QString viewTr(const char *text) { return QCoreApplication::translate("CaptureLibraryView", text); }

const QString kLayoutKey = QStringLiteral("captureLibrary.layout");
const QString kInspectorVisibleKey = QStringLiteral("captureLibrary.inspectorVisible");
const QString kSortKey = QStringLiteral("captureLibrary.sort");
const QString kCategoriesExpandedKey = QStringLiteral("captureLibrary.categoriesExpanded");
const QString kAppsExpandedKey = QStringLiteral("captureLibrary.appsExpanded");
const QString &kAnalyzeCapturesKey = GlimmoraPreferenceKeys::kLibraryAnalyzeCaptures;
const QString &kSortExistingKey = CaptureLibrarySettings::kSortExistingCapturesKey;
const QString kSortOfferDismissedKey = QStringLiteral("librarySortOfferDismissed");

bool viewStoredBool(const UserDefaults &defaults, const QString &key, bool fallback) {
  return defaults.storedBool(key).value_or(fallback);
}

QLabel *viewLabel(const QString &text, const QFont &font, const DynamicColor &color, QWidget *parent) {
  return new LibraryLabel(text, font, color, parent);
}

void viewPaintSymbol(QPainter &painter, const QString &name, const QRectF &box, qreal size, const QColor &color,
                     QFont::Weight weight) {
  SymbolImage::paint(painter, name, box.center(), size, color, weight);
}

void viewSetPlainInformativeText(QMessageBox *dialog, const QString &text) {
  dialog->setInformativeText(text);
  if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
    label->setTextFormat(Qt::PlainText);
}

QString viewFilterSymbol(CaptureLibraryFilter filter) {
  switch (filter) {
    case CaptureLibraryFilter::all: return QStringLiteral("photo.on.rectangle");
    case CaptureLibraryFilter::screenshots: return QStringLiteral("photo");
    case CaptureLibraryFilter::recordings: return QStringLiteral("video");
    case CaptureLibraryFilter::texts: return QStringLiteral("text.viewfinder");
  }
  return {};
}

}  // namespace libraryview

CaptureLibraryView::CaptureLibraryView(CaptureLibraryModel &model, CaptureLibraryIndex &index,
                                       CaptureLibraryThumbnails &thumbnails, UserDefaults &defaults,
                                       CaptureCoordinator &capture, ScreenRecordingManager &recorder,
                                       RecordingBarPresenter &recordingBar, LibraryNeighbours &neighbours, UpdaterManager *updater,
                                       QWidget *parent)
    : QWidget(parent), m_model(model), m_index(index), m_thumbnails(thumbnails), m_defaults(defaults), m_capture(capture),
      m_recorder(recorder), m_recordingBar(recordingBar), m_neighbours(neighbours), m_updater(updater),
      m_parts(std::make_unique<Parts>()) {
  setObjectName(QStringLiteral("CaptureLibraryView"));
  setMinimumSize(860, 540);
  build();
  AppWindowSharing::markOwnWindow(this);

  connect(&m_model, &CaptureLibraryModel::visibleItemsChanged, this, [this] {
    pushCollection();
    refreshDetail();
    refreshStatus();
  });
  connect(&m_model, &CaptureLibraryModel::itemsChanged, this, [this] {
    refreshSidebar();
    refreshDetail();
  });
  connect(&m_model, &CaptureLibraryModel::facetsChanged, this, [this] { refreshSidebar(); });
  connect(&m_model, &CaptureLibraryModel::scopeChanged, this, [this] {
    refreshSidebar();
    refreshDetail();
    refreshToolbar();
  });
  connect(&m_model, &CaptureLibraryModel::loadingChanged, this, [this] {
    refreshDetail();
    refreshStatus();
  });
  connect(&m_model, &CaptureLibraryModel::selectionChanged, this, [this] {
    pushCollection();
    refreshStatus();
  });
  connect(&m_model, &CaptureLibraryModel::searchTextChanged, this, [this] {
    if (m_search->text() != m_model.searchText()) m_search->setText(m_model.searchText());
    refreshDetail();
  });
  connect(&m_model, &CaptureLibraryModel::sortOrderChanged, this, [this] {
    m_defaults.setString(kSortKey, enumName(m_model.sortOrder()));
    refreshToolbar();
  });
  connect(&m_model, &CaptureLibraryModel::stateChanged, this, [this] {
    pushCollection();
    refreshStatus();
    refreshNotice();
    refreshAlerts();
  });
  const auto showCounts = [this] {
    refreshStatus();
    refreshDetail();
    m_parts->countsPause.start();
  };
  m_parts->countsPause.setSingleShot(true);
  m_parts->countsPause.setInterval(kCountsPauseMs);
  connect(&m_parts->countsPause, &QTimer::timeout, this, [this, showCounts] {
    if (std::exchange(m_parts->countsPending, false)) showCounts();
  });
  connect(&m_index, &CaptureLibraryIndex::countsChanged, this, [this, showCounts] {
    if (m_parts->countsPause.isActive()) m_parts->countsPending = true;
    else showCounts();
  });
  // An analysis of a large library comes in every few hundred milliseconds;
  // the cells show none of it unless a search is on.
  connect(&m_index, &CaptureLibraryIndex::analysesChanged, m_collection, [this] { m_collection->analysesChanged(); });
  connect(&m_defaults, &UserDefaults::valueChanged, this, &CaptureLibraryView::settingChanged);
  connect(&m_recorder, &ScreenRecordingManager::stateChanged, this, [this] {
    refreshToolbar();
    m_parts->emptySignature.clear();
    refreshDetail();
  });
  connect(qApp, &QApplication::focusWindowChanged, this, [this](QWindow *window) {
    if (window && window == windowHandle() && isVisible()) m_model.refresh();
  });

  refreshSidebar();
  pushCollection();
  refreshToolbar();
  refreshDetail();
  refreshStatus();
  refreshNotice();
}

CaptureLibraryView::~CaptureLibraryView() = default;

void CaptureLibraryView::build() {
  Parts &p = *m_parts;
  auto *root = new QHBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  p.splitter = new QSplitter(Qt::Horizontal, this);
  p.splitter->setChildrenCollapsible(false);
  p.splitter->setHandleWidth(1);
  root->addWidget(p.splitter);

  buildSidebar();
  p.splitter->addWidget(p.sidebar);

  // Detail column: toolbar, sort offer, browser, status bar.
  p.detail = new QWidget;
  p.detail->setObjectName(QStringLiteral("LibraryDetail"));
  auto *detailColumn = new QVBoxLayout(p.detail);
  detailColumn->setContentsMargins(0, 0, 0, 0);
  detailColumn->setSpacing(0);
  buildToolbar(detailColumn);
  buildBrowser(detailColumn);
  p.splitter->addWidget(p.detail);

  m_inspector = new CaptureLibraryInspector(m_model, m_index, m_thumbnails);
  m_inspector->setMinimumWidth(260);
  m_inspector->setMaximumWidth(420);
  p.splitter->addWidget(m_inspector);
  p.splitter->setStretchFactor(0, 0);
  p.splitter->setStretchFactor(1, 1);
  p.splitter->setStretchFactor(2, 0);
  p.splitter->setSizes({236, 700, 316});
  m_inspector->setVisible(inspectorVisible());
  // The inspector column slides open and shut by its width.
  p.inspectorPresence = new SpringAnimator(inspectorVisible() ? 1.0 : 0.0, this);
  connect(p.inspectorPresence, &SpringAnimator::valueChanged, this, [this](double value) {
    Parts &parts = *m_parts;
    QList<int> sizes = parts.splitter->sizes();
    if (sizes.size() < 3) return;
    const int shared = sizes[1] + sizes[2];
    const int width = std::max(1, int(std::lround(parts.inspectorWidth * std::max(0.0, value))));
    sizes[2] = std::min(width, shared - 1);
    sizes[1] = shared - sizes[2];
    parts.splitter->setSizes(sizes);
  });
  connect(p.inspectorPresence, &SpringAnimator::finished, this, [this] {
    m_inspector->setMinimumWidth(260);
    if (m_parts->inspectorPresence->target() < 0.5) m_inspector->hide();
  });

  buildNotice();
}

void CaptureLibraryView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), Palette::panel().resolve(this));
  const Parts &p = *m_parts;
  painter.fillRect(p.detail->geometry(), Palette::libraryGround().resolve(this));
  // Hairlines between the columns and above the status bar.
  const QColor hairline = Palette::hairline().resolve(this);
  painter.fillRect(QRectF(p.detail->geometry().left() - 0.5, 0, 0.5, height()), hairline);
  const int statusTop = p.detail->geometry().bottom() - 30;
  painter.fillRect(QRectF(p.detail->geometry().left(), statusTop, p.detail->width(), 0.5), hairline);
  if (p.sortOffer->isVisible()) {
    const QRect offer = p.sortOffer->geometry().translated(p.detail->pos());
    painter.fillRect(QRectF(offer.left(), offer.bottom() + 0.5, offer.width(), 0.5), hairline);
  }
}

void CaptureLibraryView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  refreshNotice();
}

QString CaptureLibraryView::hotkey(CaptureHotkeyAction action) const {
  return CaptureHotkeyPreferences::shortcut(action, m_defaults).displayText();
}

CaptureLibraryLayout CaptureLibraryView::layout() const {
  return enumFromName<CaptureLibraryLayout>(m_defaults.string(kLayoutKey).value_or(QString()))
      .value_or(CaptureLibraryLayout::grid);
}

void CaptureLibraryView::setLayout(CaptureLibraryLayout layout) {
  if (layout == this->layout()) return;
  m_defaults.setString(kLayoutKey, enumName(layout));
}

bool CaptureLibraryView::inspectorVisible() const { return viewStoredBool(m_defaults, kInspectorVisibleKey, true); }

void CaptureLibraryView::setInspectorVisible(bool visible) { m_defaults.setBool(kInspectorVisibleKey, visible); }

void CaptureLibraryView::settingChanged(const QString &key) {
  if (key == kLayoutKey) {
    pushCollection();
    refreshDetail();
    refreshToolbar();
  } else if (key == kInspectorVisibleKey) {
    Parts &p = *m_parts;
    const bool visible = inspectorVisible();
    if (!visible && !m_inspector->isHidden() && !p.inspectorPresence->isRunning())
      p.inspectorWidth = std::max(260, m_inspector->width());
    m_inspector->setMinimumWidth(1);
    if (visible) m_inspector->setVisible(true);
    p.inspectorPresence->animateTo(visible ? 1.0 : 0.0, Animation::morph());
    if (!p.inspectorPresence->isRunning()) {
      m_inspector->setMinimumWidth(260);
      m_inspector->setVisible(visible);
    }
    refreshToolbar();
  } else if (key == kAnalyzeCapturesKey) {
    if (!viewStoredBool(m_defaults, kAnalyzeCapturesKey, true) && m_model.scope() && m_model.scope()->isCategory())
      m_model.setScope(CaptureLibraryScope::kind(CaptureLibraryFilter::all));
    refreshSidebar();
    refreshDetail();
  } else if (key == kCategoriesExpandedKey || key == kAppsExpandedKey) {
    refreshSidebar();
    SpringAnimator *fold = key == kCategoriesExpandedKey ? m_parts->categoriesFold : m_parts->appsFold;
    fold->animateTo(viewStoredBool(m_defaults, key, true) ? 1.0 : 0.0, Animation::fold());
    for (const auto &apply : m_parts->foldAppliers) apply();
  } else if (key == kSortExistingKey || key == kSortOfferDismissedKey) {
    refreshDetail();
  }
}

void CaptureLibraryView::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  m_index.start();
  // The sidebar offers a newer version: a quiet look for one, at most hourly.
  if (m_updater) m_updater->checkForUpdateInformation();
  if (const auto stored = enumFromName<CaptureLibrarySort>(m_defaults.string(kSortKey).value_or(QString())))
    m_model.setSortOrder(*stored);
  else
    m_model.setSortOrder(CaptureLibrarySort::newest);
  m_model.refresh();
}

void CaptureLibraryView::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) update();
}
