// The library window's browser: the loading page, the collection of items and
// its selection, the empty states, the status bar and the notice.
#include "CaptureLibraryView.h"
#include "library/widgets/CaptureLibraryViewParts.h"

#include "artwork/MascotArt.h"
#include "capture/CaptureCoordinator.h"
#include "library/widgets/LibraryMark.h"
#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryModel.h"
#include "library/CaptureLibraryPresentation.h"
#include "library/widgets/LibraryCollectionView.h"
#include "library/widgets/LibraryPresenceEffect.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/ScreenRecordingManager.h"
#include "ui/BrandFonts.h"
#include "ui/Font.h"
#include "ui/GlassSurface.h"
#include "ui/Motion.h"
#include "ui/Palette.h"
#include "ui/ProgressSpinner.h"
#include "ui/SpringAnimator.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace libraryview;

namespace libraryview {

// A capsule button of an empty state, with its shortcut after the title.
class LibraryActionPill final : public QAbstractButton {
public:
  LibraryActionPill(QString title, std::optional<QString> hotkey, bool isPrimary)
      : m_title(std::move(title)), m_hotkey(std::move(hotkey)), m_isPrimary(isPrimary) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_title);
  }
  [[nodiscard]] QSize sizeHint() const override {
    qreal width = 32 + QFontMetricsF(titleFont()).horizontalAdvance(m_title);
    if (m_hotkey) width += 8 + QFontMetricsF(hintFont()).horizontalAdvance(*m_hotkey);
    return QSize(int(std::ceil(width)), 34);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.4);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    QColor ink;
    QColor hintInk;
    if (m_isPrimary) {
      painter.fillPath(capsule, Palette::accent().resolve(this));
      ink = Palette::onAccent().resolve(this);
      hintInk = ink;
      hintInk.setAlphaF(hintInk.alphaF() * 0.8);
    } else {
      painter.fillPath(capsule, Palette::libraryControl().resolve(this));
      // A half-point stroke inside the capsule.
      QPainterPath inner;
      const QRectF edge = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
      inner.addRoundedRect(edge, edge.height() / 2, edge.height() / 2);
      painter.strokePath(inner, QPen(Palette::libraryControlEdge().resolve(this), 0.5));
      ink = Palette::label().resolve(this);
      hintInk = Palette::tertiaryLabel().resolve(this);
    }
    painter.setFont(titleFont());
    painter.setPen(ink);
    const qreal titleWidth = QFontMetricsF(titleFont()).horizontalAdvance(m_title);
    painter.drawText(QRectF(16, 0, titleWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);
    if (m_hotkey) {
      painter.setPen(hintInk);
      painter.setFont(hintFont());
      painter.drawText(QRectF(16 + titleWidth + 8, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, *m_hotkey);
    }
  }

private:
  static QFont titleFont() { return Font::system(13, QFont::DemiBold); }
  // The brand's monospaced face, or the system's fixed-pitch one when it is not registered.
  static QFont hintFont() { return BrandFonts::monospaced(11); }

  QString m_title;
  std::optional<QString> m_hotkey;
  bool m_isPrimary;
};

// The mascot on its plate: the plate shows in the dark appearance only.
class LibraryPosePlate final : public QWidget {
public:
  explicit LibraryPosePlate(const QString &pose) : m_image(MascotArt::picture(pose)) {
    setObjectName(QStringLiteral("LibraryPosePlate"));
    setFixedSize(210, 176);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()), 44, 44);
    painter.fillPath(plate, Color::dynamic(0x2B2F3E, 0x2B2F3E, 0.0, 1.0).resolve(this));
    if (m_image.isNull()) return;
    QSizeF size = m_image.size();
    size.scale(QSizeF(width(), 145), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size), m_image);
  }

private:
  QImage m_image;
};

// The row of column titles over the list.
class LibraryListHeader final : public QWidget {
public:
  LibraryListHeader() { setFixedHeight(30); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const auto widths = CaptureLibraryPresentation::listColumnWidths(width() - 24);
    painter.setFont(Font::system(11, QFont::Bold));
    painter.setPen(Palette::tertiaryLabel().resolve(this));
    const QString titles[5] = {viewTr("Name"), viewTr("Kind"), viewTr("App"), viewTr("Created"), viewTr("Size")};
    qreal x = 22;
    for (int k = 0; k < 5; ++k) {
      const qreal w = widths[size_t(k)];
      painter.drawText(QRectF(x, 2, w, 28), (k == 4 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, titles[k]);
      x += w;
    }
    painter.fillRect(QRectF(12, height() - 0.5, width() - 24, 0.5), Palette::hairline().resolve(this));
  }
};

// The transient notice: the library mark and one line on glass.
class LibraryNoticePill final : public QWidget {
public:
  QString text;
  LibraryNoticePill() { setAttribute(Qt::WA_TransparentForMouseEvents); }
  [[nodiscard]] QSize sizeHint() const override {
    return QSize(int(std::ceil(12 + 16 + 8 + QFontMetricsF(Font::system(13, QFont::DemiBold)).horizontalAdvance(text) + 16)),
                 34);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    GlassSurface::paintBackground(painter, capsule, GlimmoraGlass{}, this);
    GlassSurface::paintOutline(painter, capsule, this);
    painter.setFont(Font::system(13, QFont::DemiBold));
    painter.setPen(Palette::label().resolve(this));
    painter.drawText(QRectF(12 + 16 + 8, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, text);
  }
};

}  // namespace libraryview

void CaptureLibraryView::buildBrowser(QVBoxLayout *detailColumn) {
  Parts &p = *m_parts;
  // Browser: loading, collection or empty state.
  p.browser = new QStackedWidget;
  p.loadingPage = new QWidget;
  auto *loadingColumn = new QVBoxLayout(p.loadingPage);
  loadingColumn->addStretch(1);
  loadingColumn->addWidget(new ProgressSpinner(32), 0, Qt::AlignCenter);
  loadingColumn->addStretch(1);
  p.browser->addWidget(p.loadingPage);
  p.collectionPage = new QWidget;
  auto *collectionColumn = new QVBoxLayout(p.collectionPage);
  collectionColumn->setContentsMargins(0, 0, 0, 0);
  collectionColumn->setSpacing(0);
  p.listHeader = new LibraryListHeader;
  collectionColumn->addWidget(p.listHeader);
  m_collection = new LibraryCollectionView(m_thumbnails);
  m_collection->setIndex(&m_index);
  m_collection->onAction = [this](CaptureLibraryAction action) { m_model.perform(action); };
  m_collection->onSelectionChanged = [this](const QSet<QString> &ids) { m_model.setSelection(ids); };
  collectionColumn->addWidget(m_collection, 1);
  p.browser->addWidget(p.collectionPage);
  p.emptyPage = new QWidget;
  p.browser->addWidget(p.emptyPage);
  detailColumn->addWidget(p.browser, 1);

  // Status bar.
  auto *divider = new QFrame;
  divider->setFixedHeight(1);
  divider->setObjectName(QStringLiteral("LibraryDivider"));
  detailColumn->addWidget(divider);
  auto *status = new QWidget;
  status->setFixedHeight(30);
  auto *statusRow = new QHBoxLayout(status);
  statusRow->setContentsMargins(16, 0, 16, 0);
  statusRow->setSpacing(8);
  QFont statusFont = Font::dsCaption();
  p.statusSpinner = new ProgressSpinner(12);
  statusRow->addWidget(p.statusSpinner);
  p.statusLeft = viewLabel(QString(), statusFont, Palette::tertiaryLabel(), status);
  p.statusLeft->setObjectName(QStringLiteral("LibraryStatusSummary"));
  statusRow->addWidget(p.statusLeft);
  statusRow->addStretch(1);
  p.indexSpinner = new ProgressSpinner(12);
  statusRow->addWidget(p.indexSpinner);
  p.statusRight = viewLabel(QString(), statusFont, Palette::tertiaryLabel(), status);
  p.statusRight->setObjectName(QStringLiteral("LibraryStatusProgress"));
  statusRow->addWidget(p.statusRight);
  detailColumn->addWidget(status);
}

void CaptureLibraryView::buildNotice() {
  Parts &p = *m_parts;
  p.notice = new LibraryNoticePill;
  p.notice->setParent(p.detail);
  p.notice->hide();
  p.noticePresence = new LibraryPresenceEffect(0.92, LibraryPresenceEffect::Anchor::bottom, 10, p.notice);
}

CaptureLibraryView::Browser CaptureLibraryView::browser() const {
  if (m_model.items().empty() && m_model.isLoading()) return Browser::loading;
  if (!m_model.visibleItems().empty()) return Browser::collection;
  return Browser::empty;
}

QString CaptureLibraryView::statusText() const {
  if (const auto &operation = m_model.operationTitle()) return *operation;
  return CaptureLibraryPresentation::selectionSummary(int(m_model.visibleItems().size()), int(m_model.selection().size()));
}

QString CaptureLibraryView::statusProgressText() const {
  return CaptureLibraryPresentation::indexProgressText(m_index.readingCount(), m_index.sortingCount());
}

void CaptureLibraryView::pushCollection() {
  CaptureLibraryCollection value;
  value.revision = m_model.contentRevision();
  value.layout = layout();
  // The collection reads the items only when they are new: a selection or state change copies none,
  // and a few changed items come as steps.
  // A list made whole off the GUI thread comes shared; one changed in place is copied.
  const auto whole = [this] {
    if (const auto &shared = m_model.sharedVisibleItems()) return shared;
    return std::make_shared<const std::vector<CaptureLibraryItem>>(m_model.visibleItems());
  };
  const CaptureLibraryCollection &shown = m_collection->value();
  if (m_collection->reloadCount() == 0 || value.layout != shown.layout)
    value.items = whole();
  else if (value.revision != shown.revision && !(value.edits = m_model.visibleEditsSince(shown.revision)))
    value.items = whole();
  value.searchTokens = m_model.searchTokens();
  value.selection = m_model.selection();
  value.isBusy = m_model.operationTitle().has_value();
  m_collection->apply(std::move(value));
}

void CaptureLibraryView::refreshDetail() {
  Parts &p = *m_parts;
  const bool offer = showsSortOffer();
  p.sortOfferPresence->setPresent(offer, Animation::morph());
  if (offer) p.sortOfferMessage->setText(CaptureLibraryPresentation::sortOfferMessage(m_index.unsortedExistingCount()));
  p.listHeader->setVisible(layout() == CaptureLibraryLayout::list);
  switch (browser()) {
    case Browser::loading: p.browser->setCurrentWidget(p.loadingPage); return;
    case Browser::collection: p.browser->setCurrentWidget(p.collectionPage); return;
    case Browser::empty: break;
  }
  const auto state = CaptureLibraryPresentation::emptyState(m_model.searchText(), m_model.scope(), scopeTitle());
  const bool recordingIdle = m_recorder.state() == ScreenRecordingState::idle;
  const QString signature = state.pose + state.title + state.message + QString::number(state.pills.size()) +
                            (recordingIdle ? QLatin1Char('1') : QLatin1Char('0'));
  p.browser->setCurrentWidget(p.emptyPage);
  if (signature == p.emptySignature) return;
  p.emptySignature = signature;
  delete p.emptyPage->layout();
  qDeleteAll(p.emptyPage->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
  auto *column = new QVBoxLayout(p.emptyPage);
  column->setContentsMargins(24, 0, 24, 30);
  column->setSpacing(0);
  column->addStretch(1);
  column->addWidget(new LibraryPosePlate(state.pose), 0, Qt::AlignHCenter);
  column->addSpacing(12 + 6);
  QLabel *title = viewLabel(state.title, Font::system(17, QFont::Bold), Palette::label(), p.emptyPage);
  title->setObjectName(QStringLiteral("LibraryEmptyTitle"));
  title->setAlignment(Qt::AlignHCenter);
  title->setWordWrap(true);
  column->addWidget(title);
  column->addSpacing(12);
  QLabel *message = viewLabel(state.message, Font::dsBody(), Palette::secondaryLabel(), p.emptyPage);
  message->setObjectName(QStringLiteral("LibraryEmptyMessage"));
  message->setAlignment(Qt::AlignHCenter);
  message->setWordWrap(true);
  message->setFixedWidth(std::min(380, QFontMetrics(Font::dsBody()).horizontalAdvance(state.message) + 4));
  message->setFixedHeight(message->heightForWidth(message->width()));
  column->addWidget(message, 0, Qt::AlignHCenter);
  if (!state.pills.empty()) {
    column->addSpacing(12 + 8);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    for (const auto &pill : state.pills) {
      auto *button = new LibraryActionPill(pill.title, pill.hotkey ? std::optional(hotkey(*pill.hotkey)) : std::nullopt,
                                           pill.isPrimary);
      button->setObjectName(QStringLiteral("LibraryActionPill"));
      if (!pill.hotkey) {
        connect(button, &QAbstractButton::clicked, this, [this] { m_model.setSearchText(QString()); });
      } else if (*pill.hotkey == CaptureHotkeyAction::textCapture) {
        connect(button, &QAbstractButton::clicked, this, [this] { m_capture.captureText(); });
      } else if (*pill.hotkey == CaptureHotkeyAction::area) {
        connect(button, &QAbstractButton::clicked, this, [this] { m_capture.captureArea(); });
      } else {
        button->setEnabled(recordingIdle);
        connect(button, &QAbstractButton::clicked, this, [this] { m_recordingBar.showPicker(); });
      }
      row->addWidget(button);
    }
    row->addStretch(1);
    column->addLayout(row);
  }
  column->addStretch(1);
}

void CaptureLibraryView::refreshStatus() {
  Parts &p = *m_parts;
  p.statusSpinner->setVisible(m_model.operationTitle().has_value());
  p.statusLeft->setText(statusText());
  const QString progress = statusProgressText();
  if (!progress.isEmpty()) {
    p.indexSpinner->setVisible(true);
    p.statusRight->setVisible(true);
    p.statusRight->setText(progress);
    const QString tip = viewTr("Glimmora reads the text in each capture so search can find it, then sorts it into a "
                               "category. All on this computer.");
    p.statusRight->setToolTip(tip);
    p.indexSpinner->setToolTip(tip);
  } else {
    p.statusRight->setVisible(false);
    p.indexSpinner->setVisible(m_model.isLoading());
    p.indexSpinner->setToolTip(viewTr("Refreshing Library"));
  }
}

void CaptureLibraryView::refreshNotice() {
  Parts &p = *m_parts;
  const auto &notice = m_model.notice();
  if (!notice) {
    p.noticePresence->setPresent(false, Animation::morph());
    return;
  }
  p.notice->text = *notice;
  const QSize size = p.notice->sizeHint();
  p.notice->setGeometry((p.detail->width() - size.width()) / 2, p.detail->height() - 46 - size.height(), size.width(),
                        size.height());
  auto *mark = p.notice->findChild<LibraryMark *>();
  if (!mark) mark = new LibraryMark(16, std::nullopt, p.notice);
  mark->setGeometry(12, (size.height() - 16) / 2, 16, 16);
  p.noticePresence->setPresent(true, Animation::morph());
  p.notice->raise();
  p.notice->update();
}
