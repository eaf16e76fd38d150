// The library window's sidebar: the rows of its scopes with their counts, the
// section headers that fold, the Settings row and the update offer below.
#include "CaptureLibraryView.h"
#include "library/widgets/CaptureLibraryViewParts.h"

#include "desktop/GlimmoraPreferences.h"
#include "library/CaptureLibraryModel.h"
#include "library/CaptureLibraryPresentation.h"
#include "library/LibraryNeighbours.h"
#include "library/widgets/LibraryAppIcons.h"
#include "library/widgets/LibraryPresenceEffect.h"
#include "platform/UserDefaults.h"
#include "ui/BandedScrollBarStyle.h"
#include "ui/Font.h"
#include "ui/GlassIconButton.h"
#include "ui/Motion.h"
#include "ui/Palette.h"
#include "ui/SpringAnimator.h"
#include "ui/SymbolImage.h"
#include "updates/UpdaterManager.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace libraryview;

namespace libraryview {

// One selectable row of the sidebar: icon, title and count. The counts change
// as the analysis goes, every second or so for a large library, and take their
// new values at once: a roll at each would repaint the rows without rest.
class LibrarySidebarRowButton final : public QAbstractButton {
public:
  LibrarySidebarRowButton(QString title, int count, bool selected, std::function<void(QPainter &, QRectF, QColor)> icon)
      : m_title(std::move(title)), m_count(count), m_countText(QLocale().toString(count)), m_selected(selected),
        m_icon(std::move(icon)) {
    setFixedHeight(30);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(m_title + QStringLiteral(", ") + m_countText);
  }

  [[nodiscard]] int count() const { return m_count; }
  void setCount(int count) {
    if (count == m_count) return;
    m_count = count;
    m_countText = QLocale().toString(count);
    m_countWidth = -1;
    setAccessibleName(m_title + QStringLiteral(", ") + m_countText);
    update();
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 9, 9);
    if (m_selected)
      painter.fillPath(shape, Palette::selectedRow().resolve(this));
    else if (underMouse())
      painter.fillPath(shape, Palette::hoverFill().resolve(this));
    const QColor ink = m_selected ? Palette::onSelectedRow().resolve(this) : Palette::label().resolve(this);
    const QColor quiet = m_selected ? Palette::onSelectedRow().resolve(this) : Palette::tertiaryLabel().resolve(this);
    const QRectF content = QRectF(rect()).adjusted(10, 0, -10, 0);
    const QRectF iconBox(content.left(), content.center().y() - 9, 18, 18);
    if (m_icon) painter.drawImage(iconBox.topLeft(), icon(quiet));
    const QFont font = Font::dsBody();
    if (m_countWidth < 0) m_countWidth = QFontMetricsF(font).horizontalAdvance(m_countText);
    painter.setFont(font);
    painter.setPen(quiet);
    painter.drawText(QRectF(content.right() - m_countWidth, 0, m_countWidth, height()), Qt::AlignVCenter | Qt::AlignRight,
                     m_countText);
    painter.setPen(ink);
    const qreal titleLeft = iconBox.right() + 10;
    const qreal titleWidth = content.right() - m_countWidth - 8 - titleLeft;
    if (titleWidth != m_elidedWidth) {
      m_elidedWidth = titleWidth;
      m_elidedTitle = QFontMetricsF(font).elidedText(m_title, Qt::ElideRight, titleWidth);
    }
    painter.drawText(QRectF(titleLeft, 0, titleWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, m_elidedTitle);
  }
  void changeEvent(QEvent *event) override {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) m_countWidth = m_elidedWidth = -1;
  }

private:
  // The icon drawn in `ink`, kept until the ink or the pixel ratio changes.
  const QImage &icon(const QColor &ink) {
    const qreal ratio = devicePixelRatioF();
    if (m_iconImage.isNull() || m_iconInk != ink || m_iconImage.devicePixelRatio() != ratio) {
      m_iconImage = QImage((QSizeF(18, 18) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
      m_iconImage.setDevicePixelRatio(ratio);
      m_iconImage.fill(Qt::transparent);
      QPainter painter(&m_iconImage);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      m_icon(painter, QRectF(0, 0, 18, 18), ink);
      m_iconInk = ink;
    }
    return m_iconImage;
  }

  QString m_title;
  int m_count;
  QString m_countText;
  bool m_selected;
  std::function<void(QPainter &, QRectF, QColor)> m_icon;
  qreal m_countWidth = -1;
  qreal m_elidedWidth = -1;
  QString m_elidedTitle;
  QImage m_iconImage;
  QColor m_iconInk;
};

// The title of a sidebar section, with a chevron that folds it when it can.
class LibrarySidebarHeaderWidget final : public QWidget {
public:
  LibrarySidebarHeaderWidget(QString title, std::optional<bool> expanded, std::function<void()> toggle)
      : m_title(std::move(title)), m_expanded(expanded), m_toggle(std::move(toggle)) {
    setFixedHeight((expanded ? 14 : 4) + QFontMetrics(Font::system(11, QFont::Bold)).height() + 6);
    setAccessibleName(m_title);
    if (expanded) setCursor(Qt::PointingHandCursor);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = Palette::tertiaryLabel().resolve(this);
    const QRectF content = QRectF(rect()).adjusted(10, m_expanded ? 14 : 4, -10, -6);
    painter.setFont(Font::system(11, QFont::Bold));
    painter.setPen(ink);
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter, m_title);
    if (!m_expanded) return;
    const qreal side = SymbolImage::boxSide(9);
    const QPointF centre(content.right() - side / 2, content.center().y());
    painter.translate(centre);
    painter.rotate(*m_expanded ? 0 : -90);
    SymbolImage::paint(painter, QStringLiteral("chevron.down"), QPointF(0, 0), 9, ink, QFont::Bold);
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (m_expanded && m_toggle && rect().contains(event->position().toPoint())) m_toggle();
  }

private:
  QString m_title;
  std::optional<bool> m_expanded;
  std::function<void()> m_toggle;
};

// The sidebar's scroll area: Up and Down move through the scopes.
class LibrarySidebarScroll final : public QScrollArea {
public:
  std::function<void(int)> onMove;

protected:
  void keyPressEvent(QKeyEvent *event) override {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
      if (onMove) onMove(event->key() == Qt::Key_Up ? -1 : 1);
      return;
    }
    QScrollArea::keyPressEvent(event);
  }
  void mousePressEvent(QMouseEvent *event) override {
    setFocus(Qt::MouseFocusReason);
    QScrollArea::mousePressEvent(event);
  }
};

// The sidebar footer's Settings row: gear and title, with a rounded fill while hovered.
class LibrarySettingsRow final : public QAbstractButton {
public:
  LibrarySettingsRow() : m_hover(new SpringAnimator(0.0, this)) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(viewTr("Settings"));
    setToolTip(viewTr("Settings"));
    setFixedHeight(30);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_hover, &SpringAnimator::valueChanged, this, qOverload<>(&QWidget::update));
  }
  [[nodiscard]] bool isHovering() const { return m_hover->target() > 0.5; }
  [[nodiscard]] QSize sizeHint() const override {
    return QSize(int(std::ceil(20 + 18 + 8 + QFontMetricsF(Font::dsBody()).horizontalAdvance(accessibleName()))), 30);
  }

protected:
  bool event(QEvent *event) override {
    if (event->type() == QEvent::HoverEnter) m_hover->animateTo(1.0, Animation::morphQuick());
    if (event->type() == QEvent::HoverLeave) m_hover->animateTo(0.0, Animation::morphQuick());
    return QAbstractButton::event(event);
  }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const qreal hover = std::clamp(m_hover->value(), 0.0, 1.0); hover > 0) {
      QPainterPath shape;
      shape.addRoundedRect(QRectF(rect()), 8, 8);
      QColor fill = Palette::hoverFill().resolve(this);
      fill.setAlphaF(fill.alphaF() * hover);
      painter.fillPath(shape, fill);
    }
    const QColor ink = Palette::label().resolve(this);
    viewPaintSymbol(painter, QStringLiteral("gearshape"), QRectF(10, 0, 18, height()), 13, ink);
    painter.setFont(Font::dsBody());
    painter.setPen(ink);
    painter.drawText(QRectF(10 + 18 + 8, 0, width() - 46, height()), Qt::AlignVCenter | Qt::AlignLeft, accessibleName());
  }

private:
  SpringAnimator *m_hover;
};

}  // namespace libraryview

void CaptureLibraryView::buildSidebar() {
  Parts &p = *m_parts;
  p.sidebar = new QWidget;
  p.sidebar->setObjectName(QStringLiteral("LibrarySidebar"));
  p.sidebar->setMinimumWidth(200);
  p.sidebar->setMaximumWidth(300);
  auto *sidebarColumn = new QVBoxLayout(p.sidebar);
  sidebarColumn->setContentsMargins(0, 8, 0, 0);
  sidebarColumn->setSpacing(0);
  p.sidebarScroll = new LibrarySidebarScroll;
  p.sidebarScroll->setWidgetResizable(true);
  p.sidebarScroll->setFrameShape(QFrame::NoFrame);
  p.sidebarScroll->setFocusPolicy(Qt::StrongFocus);
  p.sidebarScroll->setAccessibleName(viewTr("Library"));
  p.sidebarScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  p.sidebarScroll->viewport()->setAutoFillBackground(false);
  p.sidebarScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  BandedScrollBarStyle::applyTo(*p.sidebarScroll);
  p.sidebarScroll->onMove = [this](int offset) { moveScope(offset); };
  // Sections fold and unfold by the height of their rows.
  const auto makeFold = [this](const QString &key, const QString &name) {
    auto *spring = new SpringAnimator(viewStoredBool(m_defaults, key, true) ? 1.0 : 0.0, this);
    const auto apply = [this, spring, name] {
      QWidget *content = m_parts->sidebarScroll->widget();
      auto *rows = content ? content->findChild<QWidget *>(name) : nullptr;
      if (!rows) return;
      const double value = spring->value();
      const bool resting = !spring->isRunning();
      rows->setVisible(!(resting && value < 0.5));
      rows->setMaximumHeight(resting && value >= 0.5
                                 ? QWIDGETSIZE_MAX
                                 : int(std::lround(rows->sizeHint().height() * std::clamp(value, 0.0, 1.0))));
    };
    connect(spring, &SpringAnimator::valueChanged, this, apply);
    connect(spring, &SpringAnimator::finished, this, apply);
    m_parts->foldAppliers.push_back(apply);
    return spring;
  };
  p.categoriesFold = makeFold(kCategoriesExpandedKey, QStringLiteral("LibrarySidebarCategoryRows"));
  p.appsFold = makeFold(kAppsExpandedKey, QStringLiteral("LibrarySidebarAppRows"));
  sidebarColumn->addWidget(p.sidebarScroll, 1);
  p.sidebarFooter = new QWidget;
  p.sidebarFooter->setObjectName(QStringLiteral("LibrarySidebarFooter"));
  auto *footerRow = new QHBoxLayout(p.sidebarFooter);
  footerRow->setContentsMargins(10, 6, 10, 10);
  footerRow->setSpacing(8);
  auto *settings = new LibrarySettingsRow;
  settings->setObjectName(QStringLiteral("LibrarySettingsButton"));
  connect(settings, &QAbstractButton::clicked, this, [this] { m_neighbours.openSettings(); });
  footerRow->addWidget(settings, 1);
  // A newer version, once the updater has found one.
  UpdaterManager *updater = m_updater;
  auto *download = new GlassIconButton(QStringLiteral("arrow.down"), QString(), 30, 12, true, std::nullopt, [updater] {
    if (updater) updater->runUserCheck();
  });
  download->setObjectName(QStringLiteral("LibraryDownloadButton"));
  download->hide();
  auto *downloadPresence = new LibraryPresenceEffect(0.7, LibraryPresenceEffect::Anchor::centre, 0, download);
  const auto showUpdate = [download, downloadPresence, updater] {
    const auto version = updater ? updater->availableUpdateVersion() : std::nullopt;
    if (version) download->setHelp(viewTr("Download Glimmora ") + *version);
    downloadPresence->setPresent(version.has_value(), Animation::morph());
  };
  if (updater) connect(updater, &UpdaterManager::changed, download, showUpdate);
  showUpdate();
  footerRow->addWidget(download);
  sidebarColumn->addWidget(p.sidebarFooter);
}

std::vector<CaptureLibraryScope> CaptureLibraryView::sidebarScopes() const {
  return CaptureLibraryPresentation::sidebarScopes(viewStoredBool(m_defaults, kAnalyzeCapturesKey, true),
                                                   viewStoredBool(m_defaults, kCategoriesExpandedKey, true),
                                                   viewStoredBool(m_defaults, kAppsExpandedKey, true),
                                                   m_model.categoryFacets(), m_model.appFacets());
}

void CaptureLibraryView::moveScope(int offset) {
  m_model.setScope(CaptureLibraryPresentation::movedScope(sidebarScopes(), m_model.scope(), offset));
}

QString CaptureLibraryView::scopeTitle() const {
  return CaptureLibraryPresentation::scopeTitle(m_model.scope(), m_model.appFacets());
}

std::vector<CaptureLibraryView::SidebarSection> CaptureLibraryView::sidebarSections() const {
  const auto scope = m_model.scope();
  std::vector<SidebarSection> sections;
  SidebarSection &library = sections.emplace_back();
  library.header = viewTr("Library");
  for (const auto filter : enumCases<CaptureLibraryFilter>()) {
    const auto target = CaptureLibraryScope::kind(filter);
    const bool selected = scope == target || (!scope && filter == CaptureLibraryFilter::all);
    library.rows.push_back({captureLibraryFilterTitle(filter), m_model.count(filter), selected, target,
                            [filter](QPainter &painter, QRectF box, QColor ink) {
                              viewPaintSymbol(painter, viewFilterSymbol(filter), box, 14, ink);
                            }});
  }
  const bool analyze = viewStoredBool(m_defaults, kAnalyzeCapturesKey, true);
  if (analyze && !m_model.categoryFacets().empty()) {
    SidebarSection &categories = sections.emplace_back();
    const bool expanded = viewStoredBool(m_defaults, kCategoriesExpandedKey, true);
    categories.header = viewTr("Categories");
    categories.expanded = expanded;
    categories.toggle = [this, expanded] { m_defaults.setBool(kCategoriesExpandedKey, !expanded); };
    categories.boxName = QStringLiteral("LibrarySidebarCategoryRows");
    for (const auto &facet : m_model.categoryFacets()) {
      const auto target = CaptureLibraryScope::category(facet.category);
      const QString symbol = captureCategorySymbol(facet.category);
      categories.rows.push_back({captureCategoryTitle(facet.category), facet.count, scope == target, target,
                                 [symbol](QPainter &painter, QRectF box, QColor ink) {
                                   viewPaintSymbol(painter, SymbolImage::contains(symbol) ? symbol : QStringLiteral("folder"),
                                                   box, 14, ink);
                                 }});
    }
  }
  if (!m_model.appFacets().empty()) {
    SidebarSection &apps = sections.emplace_back();
    const bool expanded = viewStoredBool(m_defaults, kAppsExpandedKey, true);
    apps.header = viewTr("Apps");
    apps.expanded = expanded;
    apps.toggle = [this, expanded] { m_defaults.setBool(kAppsExpandedKey, !expanded); };
    apps.boxName = QStringLiteral("LibrarySidebarAppRows");
    for (const auto &facet : m_model.appFacets()) {
      const auto target = CaptureLibraryScope::app(facet.id);
      const QIcon icon = LibraryAppIcons::icon(facet.bundleIdentifier);
      apps.rows.push_back({facet.name, facet.count, scope == target, target, [icon](QPainter &painter, QRectF box, QColor ink) {
                             if (icon.isNull())
                               viewPaintSymbol(painter, QStringLiteral("macwindow"), box, 14, ink);
                             else
                               icon.paint(&painter, box.toRect());
                           }});
    }
  }
  return sections;
}

void CaptureLibraryView::refreshSidebar() {
  Parts &p = *m_parts;
  std::vector<SidebarSection> sections = sidebarSections();
  p.title->setText(scopeTitle());
  // The analysis of a large library changes the counts every few hundred
  // milliseconds: the rows shown take them in place.
  if (p.sidebarScroll->widget() && SidebarSection::sameShape(sections, p.sidebarShown)) {
    auto button = p.sidebarRows.begin();
    for (const SidebarSection &section : sections)
      for (const SidebarSection::Row &row : section.rows)
        if (LibrarySidebarRowButton *shown = *button++) shown->setCount(row.count);
    p.sidebarShown = std::move(sections);
    return;
  }
  const int scrollValue = p.sidebarScroll->verticalScrollBar() ? p.sidebarScroll->verticalScrollBar()->value() : 0;
  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(10, 0, 10, 28);
  column->setSpacing(1);
  std::vector<QPointer<LibrarySidebarRowButton>> buttons;
  for (const SidebarSection &section : sections) {
    column->addWidget(new LibrarySidebarHeaderWidget(section.header, section.expanded, section.toggle));
    QVBoxLayout *rows = column;
    if (!section.boxName.isEmpty()) {
      // The rows of a folding section, in a box whose height the fold spring sets.
      auto *box = new QWidget;
      box->setObjectName(section.boxName);
      rows = new QVBoxLayout(box);
      rows->setContentsMargins(0, 0, 0, 0);
      rows->setSpacing(1);
      column->addWidget(box);
    }
    for (const SidebarSection::Row &row : section.rows) {
      auto *button = new LibrarySidebarRowButton(row.title, row.count, row.selected, row.icon);
      buttons.push_back(button);
      connect(button, &QAbstractButton::clicked, this, [this, target = row.target] { m_model.setScope(target); });
      rows->addWidget(button);
    }
  }
  column->addStretch(1);
  delete p.sidebarScroll->takeWidget();
  p.sidebarScroll->setWidget(content);
  content->setAutoFillBackground(false);
  for (const auto &apply : p.foldAppliers) apply();
  p.sidebarScroll->verticalScrollBar()->setValue(scrollValue);
  p.sidebarRows = std::move(buttons);
  p.sidebarShown = std::move(sections);
}
