#include "SettingsView.h"

#include "settings/SettingsDesktop.h"
#include "settings/GeneralSettingsPane.h"
#include "settings/ScreenshotsSettingsPane.h"
#include "settings/SettingsAboutPane.h"
#include "settings/SettingsContext.h"
#include "settings/SettingsReadiness.h"
#include "settings/SettingsStyle.h"
#include "settings/VideoSettingsPane.h"
#include "settings/model/SettingsHistory.h"
#include "settings/model/SettingsNavigation.h"
#include "settings/model/SettingsPermissions.h"
#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/KitButton.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"
#include "ui/SymbolImage.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// One tab of the sidebar: its symbol and title on a 32-point row.
class SettingsSidebarRow final : public KitButton {
public:
  explicit SettingsSidebarRow(SettingsTab tab) : m_tab(tab) {
    setText(title(tab));
    setAccessibleName(title(tab));
    setCheckable(true);
    setFixedHeight(32);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  void setSelected(bool selected) {
    setChecked(selected);
    update();
  }

protected:
  void nextCheckState() override {}
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const QPainterPath shape = Drawing::continuousRoundedRect(QRectF(rect()), 9);
    if (selected)
      painter.fillPath(shape, Palette::selectedRow().resolve(this));
    else if (isHovering())
      painter.fillPath(shape, Palette::hoverFill().resolve(this));
    const QColor ink = (selected ? Palette::onSelectedRow() : Palette::label()).resolve(this);
    SymbolImage::paint(painter, symbolName(m_tab), QPointF(10 + 10, height() / 2.0), 14, ink);
    painter.setFont(Font::dsBody());
    painter.setPen(ink);
    painter.drawText(QRectF(10 + 20 + 10, 0, width() - 50, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
  }

private:
  SettingsTab m_tab;
};

// Back or forward: a bold chevron in a 34 × 32 frame; 35 % when it cannot go.
class SettingsHistoryButton final : public KitButton {
public:
  SettingsHistoryButton(const QString &symbol, const QString &label) : m_symbol(symbol) {
    setFixedSize(34, 32);
    setToolTip(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.35);
    SymbolImage::paint(painter, m_symbol, QRectF(rect()).center(), 11, Palette::label().resolve(this), QFont::Bold);
  }

private:
  QString m_symbol;
};

// The capsule behind the history pair.
class SettingsHistoryCapsule final : public QWidget {
public:
  SettingsHistoryCapsule() { AppearanceScope::repaintOnChange(this); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const QPainterPath capsule = Drawing::capsule(bounds);
    Drawing::shadow(painter, capsule, QColor(0, 0, 0, 15), 1.5, QPointF(0, 1));
    painter.fillPath(capsule, SettingsStyle::control().resolve(this));
    Drawing::strokeInside(painter, bounds, bounds.height() / 2, 0.5, SettingsStyle::controlEdge().resolve(this));
  }
};

// The detail header: dragging its empty part moves the window.
class SettingsDetailHeader final : public QWidget {
protected:
  void mousePressEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && window()->windowHandle()) {
      window()->windowHandle()->startSystemMove();
      return;
    }
    QWidget::mousePressEvent(event);
  }
};

// The sidebar's panel, on the sidebar column's ground.
class SettingsSidebarColumn final : public QWidget {
public:
  SettingsSidebarColumn() { AppearanceScope::repaintOnChange(this); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), SettingsStyle::sidebarColumn().resolve(this));
    const QRectF panel(8, 8, width() - 8, height() - 16);
    painter.fillPath(Drawing::continuousRoundedRect(panel, 18), SettingsStyle::sidebarPanel().resolve(this));
    Drawing::strokeInside(painter, panel, 18, 0.5, Palette::hairline().resolve(this));
  }
};

}  // namespace

SettingsView::SettingsView(SettingsContext &context, SettingsNavigation &navigation, QWidget *parent)
    : QWidget(parent), m_context(context), m_navigation(navigation),
      m_permissions(new SettingsPermissions(
          context.probe,
          [this](PermissionHelpTopic topic) {
            m_context.desktop.openPermissionHelp(topic, window());
          },
          this)),
      m_history(new SettingsHistory(navigation, this)) {
  setMinimumSize(700, 480);
  setAutoFillBackground(false);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(makeSidebar());
  layout->addWidget(makeDetail(), 1);
  AppearanceScope::repaintOnChange(this);

  connect(&m_navigation, &SettingsNavigation::selectedTabChanged, this, &SettingsView::showSelectedTab);
  connect(m_history, &SettingsHistory::changed, this, &SettingsView::refreshHistoryButtons);
  m_shownTab = m_navigation.selectedTabOrGeneral();
  showPane(makePane(m_shownTab));
  m_title->setText(title(m_shownTab));
  for (QAbstractButton *row : m_rows)
    static_cast<SettingsSidebarRow *>(row)->setSelected(row->property("tab").toInt() == int(m_shownTab));
  refreshHistoryButtons();
}

SettingsView::~SettingsView() {
  if (m_watching) m_permissions->endWatching();
}

QWidget *SettingsView::makeSidebar() {
  auto *sidebar = new SettingsSidebarColumn;
  sidebar->setFixedWidth(kSidebarWidth);
  auto *stack = new QVBoxLayout(sidebar);
  // The panel sits 8 points in from the window's edge; its content 10 more.
  stack->setContentsMargins(8, 8, 0, 8);
  stack->setSpacing(0);
  stack->addSpacing(46 - 8);

  auto *rows = new QWidget;
  rows->setAccessibleName(tr("Settings sections"));
  auto *rowStack = new QVBoxLayout(rows);
  rowStack->setContentsMargins(10, 6, 10, 6);
  rowStack->setSpacing(2);
  for (SettingsTab tab : enumCases<SettingsTab>()) {
    auto *row = new SettingsSidebarRow(tab);
    row->setObjectName(QStringLiteral("tab.") + enumName(tab));
    row->setProperty("tab", int(tab));
    connect(row, &QAbstractButton::clicked, this, [this, tab] { m_navigation.setSelectedTab(tab); });
    rowStack->addWidget(row);
    m_rows << row;
  }
  stack->addWidget(rows);
  stack->addStretch(1);

  auto *readiness = new SettingsReadiness(*m_permissions);
  readiness->setObjectName(QStringLiteral("readiness"));
  m_readiness = readiness;
  auto *readinessBox = new QHBoxLayout;
  readinessBox->setContentsMargins(10, 0, 10, 10);
  readinessBox->addWidget(readiness);
  stack->addLayout(readinessBox);
  return sidebar;
}

QWidget *SettingsView::makeDetail() {
  auto *detail = new QWidget;
  auto *stack = new QVBoxLayout(detail);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);

  auto *header = new SettingsDetailHeader;
  header->setFixedHeight(56);
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(20, 0, 20, 0);
  row->setSpacing(8);
  auto *capsule = new SettingsHistoryCapsule;
  auto *pair = new QHBoxLayout(capsule);
  pair->setContentsMargins(0, 0, 0, 0);
  pair->setSpacing(0);
  m_back = new SettingsHistoryButton(QStringLiteral("chevron.left"), tr("Go Back"));
  m_forward = new SettingsHistoryButton(QStringLiteral("chevron.right"), tr("Go Forward"));
  m_back->setObjectName(QStringLiteral("goBack"));
  m_forward->setObjectName(QStringLiteral("goForward"));
  connect(m_back, &QAbstractButton::clicked, m_history, &SettingsHistory::goBack);
  connect(m_forward, &QAbstractButton::clicked, m_history, &SettingsHistory::goForward);
  pair->addWidget(m_back);
  pair->addWidget(m_forward);
  row->addWidget(capsule, 0, Qt::AlignVCenter);
  m_title = new KitLabel(QString(), Font::system(15, QFont::Bold), Palette::label());
  m_title->setAccessibleDescription(tr("Heading"));
  m_title->setContentsMargins(0, 0, 0, 0);
  row->addSpacing(8);
  row->addWidget(m_title, 0, Qt::AlignVCenter);
  row->addStretch(1);
  stack->addWidget(header);

  m_scroll = new QScrollArea;
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(true);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->viewport()->setAutoFillBackground(false);
  // A thin bar that keeps to the edge, as the rest of the window draws its own controls.
  m_scroll->setStyleSheet(QStringLiteral(
      "QScrollArea { background: transparent; }"
      "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px 2px 2px 0; }"
      "QScrollBar::handle:vertical { background: rgba(128, 128, 128, 110); border-radius: 3px; min-height: 32px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
  stack->addWidget(m_scroll, 1);
  return detail;
}

QWidget *SettingsView::makePane(SettingsTab tab) {
  QWidget *pane = nullptr;
  switch (tab) {
  case SettingsTab::general: pane = new GeneralSettingsPane(m_context, *m_permissions); break;
  case SettingsTab::screenshots: pane = new ScreenshotsSettingsPane(m_context); break;
  case SettingsTab::video: pane = new VideoSettingsPane(m_context); break;
  case SettingsTab::about: pane = new SettingsAboutPane(m_context); break;
  }
  pane->setObjectName(QStringLiteral("pane.") + enumName(tab));
  // The pane's content stands 28 points in from the sides, 4 from the top, 28 from the bottom.
  auto *content = new QWidget;
  content->setAutoFillBackground(false);
  auto *layout = new QVBoxLayout(content);
  layout->setContentsMargins(28, 4, 28, 28);
  layout->addWidget(pane);
  layout->addStretch(1);
  m_pane = pane;
  return content;
}

void SettingsView::showSelectedTab() {
  const SettingsTab tab = m_navigation.selectedTabOrGeneral();
  for (QAbstractButton *row : m_rows)
    static_cast<SettingsSidebarRow *>(row)->setSelected(row->property("tab").toInt() == int(tab));
  if (tab == m_shownTab && m_pane) return;
  m_shownTab = tab;
  m_title->setText(title(tab));
  // A new visit gets a new pane; the old one goes with its state.
  delete m_scroll->takeWidget();
  showPane(makePane(tab));
  m_scroll->verticalScrollBar()->setValue(0);
}

void SettingsView::showPane(QWidget *content) {
  m_scroll->setWidget(content);
  // The scroll area fills its widget with the style's window colour; the page shows through instead.
  content->setAutoFillBackground(false);
}

QAbstractButton *SettingsView::sidebarRow(SettingsTab tab) const {
  for (QAbstractButton *row : m_rows)
    if (row->property("tab").toInt() == int(tab)) return row;
  return nullptr;
}

QString SettingsView::detailTitle() const { return m_title->text(); }

void SettingsView::refreshHistoryButtons() {
  m_back->setEnabled(m_history->canGoBack());
  m_forward->setEnabled(m_history->canGoForward());
}

void SettingsView::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!m_historyStarted) {
    m_historyStarted = true;
    m_history->begin();
  }
  if (!m_watching) {
    m_watching = true;
    m_permissions->beginWatching();
  }
}

void SettingsView::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  if (m_watching) {
    m_watching = false;
    m_permissions->endWatching();
  }
}

void SettingsView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), Palette::page().resolve(this));
}
