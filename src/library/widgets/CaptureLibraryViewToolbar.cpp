// The library window's toolbar: the scope's title, the search field, the new
// capture, layout, sort and inspector buttons, and the offer to sort below it.
#include "CaptureLibraryView.h"
#include "library/widgets/CaptureLibraryViewParts.h"

#include "capture/CaptureCoordinator.h"
#include "desktop/GlimmoraPreferences.h"
#include "library/widgets/ToolbarPill.h"
#include "platform/AppWindowSharing.h"
#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryModel.h"
#include "library/CaptureLibraryPresentation.h"
#include "library/widgets/LibraryPresenceEffect.h"
#include "platform/UserDefaults.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/ScreenRecordingManager.h"
#include "ui/MenuTint.h"
#include "ui/Font.h"
#include "ui/GlassCapsuleButton.h"
#include "ui/Palette.h"
#include "ui/SymbolImage.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

using namespace libraryview;

namespace libraryview {

// A round toolbar control showing one symbol on the toolbar pill.
class LibraryToolbarGlyph final : public QToolButton {
public:
  explicit LibraryToolbarGlyph(QString symbol) : m_symbol(std::move(symbol)) {
    setFixedSize(34, 36);
    setFocusPolicy(Qt::NoFocus);
    setPopupMode(QToolButton::InstantPopup);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill(1, 1, 32, 32);
    ToolbarPill::paint(painter, pill, this);
    const QColor ink = Palette::label().resolve(this);
    if (SymbolImage::contains(m_symbol)) {
      viewPaintSymbol(painter, m_symbol, pill, 13, ink, QFont::DemiBold);
      return;
    }
    // Up and down arrows side by side, drawn when the symbol set has none.
    painter.setPen(QPen(ink, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = pill.center();
    for (const qreal dx : {-3.5, 3.5}) {
      const qreal dir = dx < 0 ? -1 : 1;
      const QPointF tip(c.x() + dx, c.y() + dir * 6);
      painter.drawLine(QPointF(c.x() + dx, c.y() - dir * 6), tip);
      painter.drawLine(tip, tip + QPointF(-3, -dir * 3));
      painter.drawLine(tip, tip + QPointF(3, -dir * 3));
    }
  }

private:
  QString m_symbol;
};

// Grid or list, as two segments on one pill.
class LibraryLayoutToggle final : public QWidget {
public:
  std::function<void(CaptureLibraryLayout)> onChoose;
  CaptureLibraryLayout layout = CaptureLibraryLayout::grid;

  LibraryLayoutToggle() {
    setFixedSize(2 + 33 + 2 + 33 + 2 + 2, 36);
    setAccessibleName(viewTr("View"));
    setMouseTracking(true);
  }

protected:
  [[nodiscard]] QRectF segment(int index) const { return QRectF(1 + 2 + index * (33 + 2), 1 + 2, 33, 28); }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ToolbarPill::paint(painter, QRectF(1, 1, width() - 2, 32), this);
    const std::array<std::pair<CaptureLibraryLayout, QString>, 2> segments{
        std::pair{CaptureLibraryLayout::grid, QStringLiteral("square.grid.2x2")},
        std::pair{CaptureLibraryLayout::list, QStringLiteral("list.bullet")}};
    for (int i = 0; i < 2; ++i) {
      const QRectF box = segment(i);
      const bool selected = segments[size_t(i)].first == layout;
      if (selected) {
        QPainterPath capsule;
        capsule.addRoundedRect(box, 14, 14);
        painter.fillPath(capsule, Palette::selectedRow().resolve(this));
      }
      const QColor ink = selected ? Palette::onSelectedRow().resolve(this) : Palette::label().resolve(this);
      if (SymbolImage::contains(segments[size_t(i)].second)) {
        viewPaintSymbol(painter, segments[size_t(i)].second, box, 12, ink, QFont::DemiBold);
      } else {
        // Three rows of a list, drawn when the symbol set has none.
        painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        for (int line = -1; line <= 1; ++line) {
          const qreal y = box.center().y() + line * 4.5;
          painter.drawPoint(QPointF(box.center().x() - 6, y));
          painter.drawLine(QPointF(box.center().x() - 3, y), QPointF(box.center().x() + 6, y));
        }
      }
    }
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    for (int i = 0; i < 2; ++i) {
      if (segment(i).contains(event->position()) && onChoose)
        onChoose(i == 0 ? CaptureLibraryLayout::grid : CaptureLibraryLayout::list);
    }
  }
  bool event(QEvent *event) override {
    if (event->type() == QEvent::ToolTip) {
      const auto *help = static_cast<QHelpEvent *>(event);
      setToolTip(segment(0).contains(help->pos()) ? viewTr("Grid view") : viewTr("List view"));
    }
    return QWidget::event(event);
  }
};

// The search field on its pill, with a clear button and a focus ring.
class LibrarySearchField final : public QWidget {
public:
  QLineEdit *edit;
  QToolButton *clear;

  LibrarySearchField() : edit(new QLineEdit(this)), clear(new QToolButton(this)) {
    setFixedSize(222, 36);
    edit->setPlaceholderText(viewTr("Search apps and text"));
    edit->setFrame(false);
    edit->setFont(Font::dsBody());
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    edit->setAccessibleName(viewTr("Search"));
    clear->setToolTip(viewTr("Clear Search"));
    clear->setAutoRaise(true);
    clear->setFocusPolicy(Qt::NoFocus);
    clear->setIcon(SymbolImage::icon(QStringLiteral("xmark.circle.fill"), Palette::tertiaryLabel().resolve(this)));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(1 + 10 + 18, 1, 1 + 6, 3);
    row->setSpacing(6);
    row->addWidget(edit, 1);
    row->addWidget(clear);
    edit->installEventFilter(this);
    QObject::connect(clear, &QToolButton::clicked, edit, [this] { edit->clear(); });
    QObject::connect(edit, &QLineEdit::textChanged, this, [this] { updateClear(); });
    updateClear();
  }
  void updateClear() {
    const bool empty = edit->text().isEmpty();
    clear->setEnabled(!empty);
    clear->setVisible(!empty);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
    if (watched == edit && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
      edit->clear();
      edit->clearFocus();
      return true;
    }
    return QWidget::eventFilter(watched, event);
  }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill(1, 1, width() - 2, 32);
    ToolbarPill::paint(painter, pill, this);
    viewPaintSymbol(painter, QStringLiteral("magnifyingglass"), QRectF(pill.left() + 10, pill.top(), 14, pill.height()),
                    12, Palette::tertiaryLabel().resolve(this), QFont::Medium);
    if (edit->hasFocus()) {
      QPainterPath ring;
      ring.addRoundedRect(pill.adjusted(1, 1, -1, -1), 15, 15);
      painter.strokePath(ring, QPen(Palette::dot().resolve(this), 2));
    }
  }
};

}  // namespace libraryview

void CaptureLibraryView::buildToolbar(QVBoxLayout *detailColumn) {
  Parts &p = *m_parts;
  auto *toolbar = new QWidget;
  auto *toolbarRow = new QHBoxLayout(toolbar);
  toolbarRow->setContentsMargins(16, 8, 12, 6);
  toolbarRow->setSpacing(8);
  auto *titles = new QVBoxLayout;
  titles->setSpacing(0);
  p.title = viewLabel(QString(), Font::system(15, QFont::Bold), Palette::label(), toolbar);
  p.title->setObjectName(QStringLiteral("LibraryScopeTitle"));
  titles->addWidget(p.title);
  titles->addWidget(viewLabel(QStringLiteral("Glimmora"), Font::dsCaption(), Palette::secondaryLabel(), toolbar));
  toolbarRow->addLayout(titles);
  toolbarRow->addStretch(1);
  p.search = new LibrarySearchField;
  m_search = p.search->edit;
  connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) { m_model.setSearchText(text); });
  connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
    if (text.isEmpty() && !m_model.searchText().isEmpty()) m_model.setSearchText(QString());
  });
  toolbarRow->addWidget(p.search);
  auto *find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, [this] { m_search->setFocus(Qt::ShortcutFocusReason); });

  p.newCapture = new LibraryToolbarGlyph(QStringLiteral("plus"));
  p.newCapture->setToolTip(viewTr("New capture"));
  p.newCapture->setAccessibleName(viewTr("New Capture"));
  auto *newMenu = new QMenu(p.newCapture);
  MenuTint::follow(newMenu);
  MenuTint::setSymbol(newMenu->addAction(viewTr("Capture Fullscreen"), [this] { m_capture.captureFullscreen(); }),
                      QStringLiteral("macwindow"), newMenu);
  MenuTint::setSymbol(newMenu->addAction(viewTr("Capture Window"), [this] { m_capture.captureWindow(); }),
                      QStringLiteral("macwindow.on.rectangle"), newMenu);
  MenuTint::setSymbol(newMenu->addAction(viewTr("Capture Area"), [this] { m_capture.captureArea(); }),
                      QStringLiteral("rectangle.dashed"), newMenu);
  newMenu->addSeparator();
  p.recordScreen = newMenu->addAction(viewTr("Record Screen"), this, [this] { m_recordingBar.showPicker(); });
  MenuTint::setSymbol(p.recordScreen, QStringLiteral("record.circle"), newMenu);
  AppWindowSharing::markOwnWindow(newMenu);
  p.newCapture->setMenu(newMenu);
  toolbarRow->addWidget(p.newCapture);

  p.layoutToggle = new LibraryLayoutToggle;
  p.layoutToggle->onChoose = [this](CaptureLibraryLayout layout) { setLayout(layout); };
  toolbarRow->addWidget(p.layoutToggle);

  p.sort = new LibraryToolbarGlyph(QStringLiteral("arrow.up.arrow.down"));
  p.sort->setToolTip(viewTr("Sort captures"));
  p.sort->setAccessibleName(viewTr("Sort"));
  auto *sortMenu = new QMenu(p.sort);
  sortMenu->addSection(viewTr("Sort By"));
  auto *sortGroup = new QActionGroup(sortMenu);
  for (const auto order : enumCases<CaptureLibrarySort>()) {
    QAction *choice = sortMenu->addAction(captureLibrarySortTitle(order));
    choice->setCheckable(true);
    choice->setData(int(order));
    sortGroup->addAction(choice);
    connect(choice, &QAction::triggered, this, [this, order] { m_model.setSortOrder(order); });
    p.sortChoices.push_back(choice);
  }
  sortMenu->addSeparator();
  QAction *refresh = sortMenu->addAction(viewTr("Refresh"), this, [this] { m_model.refresh(); });
  MenuTint::follow(sortMenu);
  MenuTint::setSymbol(refresh, QStringLiteral("arrow.clockwise"), sortMenu);
  refresh->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  addAction(refresh);
  AppWindowSharing::markOwnWindow(sortMenu);
  p.sort->setMenu(sortMenu);
  toolbarRow->addWidget(p.sort);

  p.inspectorButton = new LibraryToolbarGlyph(QStringLiteral("sidebar.right"));
  p.inspectorButton->setPopupMode(QToolButton::DelayedPopup);
  connect(p.inspectorButton, &QToolButton::clicked, this, [this] { setInspectorVisible(!inspectorVisible()); });
  auto *toggleInspector = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I), this);
  connect(toggleInspector, &QShortcut::activated, this, [this] { setInspectorVisible(!inspectorVisible()); });
  toolbarRow->addWidget(p.inspectorButton);
  detailColumn->addWidget(toolbar);

  // The offer to sort the captures made before sorting began.
  p.sortOffer = new QWidget;
  p.sortOffer->setObjectName(QStringLiteral("LibrarySortOffer"));
  p.sortOffer->setFixedHeight(64);
  auto *offerRow = new QHBoxLayout(p.sortOffer);
  offerRow->setContentsMargins(16, 0, 16, 0);
  offerRow->setSpacing(12);
  auto *sparkles = new QLabel;
  {
    const qreal side = SymbolImage::boxSide(15);
    QImage image(QSize{int(side), int(side)} * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    SymbolImage::paint(painter, QStringLiteral("sparkles"), QPointF(side / 2, side / 2), 15,
                       Palette::secondaryLabel().resolve(this), QFont::Medium);
    painter.end();
    sparkles->setPixmap(QPixmap::fromImage(image));
  }
  offerRow->addWidget(sparkles);
  auto *offerText = new QVBoxLayout;
  offerText->setSpacing(2);
  offerText->addWidget(viewLabel(viewTr("Sort your existing captures?"), Font::dsHeadline(), Palette::label(), p.sortOffer));
  p.sortOfferMessage = viewLabel(QString(), Font::dsCallout(), Palette::secondaryLabel(), p.sortOffer);
  p.sortOfferMessage->setWordWrap(true);
  p.sortOfferMessage->setMaximumHeight(2 * QFontMetrics(Font::dsCallout()).lineSpacing() + 2);
  offerText->addWidget(p.sortOfferMessage);
  offerRow->addLayout(offerText, 1);
  offerRow->addSpacing(12);
  auto *notNow = new GlassCapsuleButton(viewTr("Not Now"), QString(), 30, false, std::nullopt,
                                        [this] { m_defaults.setBool(kSortOfferDismissedKey, true); });
  notNow->setObjectName(QStringLiteral("LibrarySortOfferDismiss"));
  offerRow->addWidget(notNow);
  auto *accept = new GlassCapsuleButton(viewTr("Sort Captures"), QString(), 30, true, std::nullopt, [this] {
    m_defaults.setBool(kSortExistingKey, true);
    if (const auto &latest = m_index.latestItems()) m_index.sync(latest);
  });
  accept->setObjectName(QStringLiteral("LibrarySortOfferAccept"));
  offerRow->addWidget(accept);
  detailColumn->addWidget(p.sortOffer);
  p.sortOffer->hide();
  p.sortOfferPresence = new LibraryPresenceEffect(1.0, LibraryPresenceEffect::Anchor::centre, 0, p.sortOffer);
  connect(p.sortOfferPresence, &LibraryPresenceEffect::presenceChanged, p.sortOffer, [offer = p.sortOffer](qreal value) {
    offer->setFixedHeight(int(std::lround(64 * std::clamp(value, 0.0, 1.0))));
  });
}

void CaptureLibraryView::refreshToolbar() {
  Parts &p = *m_parts;
  p.title->setText(scopeTitle());
  p.recordScreen->setEnabled(m_recorder.state() == ScreenRecordingState::idle);
  p.layoutToggle->layout = layout();
  p.layoutToggle->update();
  for (QAction *choice : std::as_const(p.sortChoices)) choice->setChecked(choice->data().toInt() == int(m_model.sortOrder()));
  const QString inspectorText = inspectorVisible() ? viewTr("Hide Inspector") : viewTr("Show Inspector");
  p.inspectorButton->setToolTip(inspectorText);
  p.inspectorButton->setAccessibleName(inspectorText);
}

bool CaptureLibraryView::showsSortOffer() const {
  return viewStoredBool(m_defaults, kAnalyzeCapturesKey, true) && !viewStoredBool(m_defaults, kSortExistingKey, false) &&
         !viewStoredBool(m_defaults, kSortOfferDismissedKey, false) && m_index.unsortedExistingCount() > 0;
}
