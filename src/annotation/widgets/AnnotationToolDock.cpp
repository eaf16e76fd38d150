#include "AnnotationToolDock.h"

#include "annotation/AnnotationEditorLabels.h"
#include "annotation/AnnotationEditorModel.h"
#include "ui/AppearanceScope.h"
#include "ui/GlassSurface.h"
#include "ui/Palette.h"
#include "ui/SpringAnimator.h"
#include "ui/SymbolImage.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

using Engine::AnnotationTool;

namespace {

constexpr qreal kDockSymbolSize = 14;
constexpr int kDockSpinnerIntervalMs = 80;

QWidget *dockSeparator(QWidget *parent) {
  auto *holder = new QWidget(parent);
  holder->setFixedSize(9, 18);
  holder->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto *line = new QWidget(holder);
  line->setGeometry(4, 0, 1, 18);
  line->setAutoFillBackground(false);
  line->setObjectName(QStringLiteral("dockSeparator"));
  // The hairline is painted by the dock so it follows the appearance.
  return holder;
}

}  // namespace

AnnotationToolDock::AnnotationToolDock(AnnotationEditorModel &model, std::function<void()> onEditorAction,
                                       bool canCrop, std::function<void()> onCrop, QWidget *parent)
    : QWidget(parent), m_model(model), m_onEditorAction(std::move(onEditorAction)) {
  setObjectName(QStringLiteral("AnnotationToolDock"));
  setFixedHeight(kHeight);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(5, 0, 5, 0);
  row->setSpacing(2);
  bool first = true;
  for (const QList<AnnotationTool> &group : AnnotationEditorLabels::toolDockGroups()) {
    if (!first) row->addWidget(dockSeparator(this));
    first = false;
    for (const AnnotationTool tool : group) {
      auto *button = new AnnotationDockButton(Engine::toolSystemImage(tool), Engine::toolTitle(tool),
                                              AnnotationEditorLabels::toolDockHelp(tool), [this, tool] {
                                                if (m_onEditorAction) m_onEditorAction();
                                                m_model.selectTool(tool);
                                              },
                                              this);
      button->setAccessibleDescription(AnnotationEditorLabels::toolAccessibilityHint(tool));
      m_tools.append({tool, button});
      row->addWidget(button);
    }
  }
  m_redaction = new AnnotationRedactionMenuButton(
      [this](AnnotationTool tool) {
        if (m_onEditorAction) m_onEditorAction();
        m_model.smartRedact(tool);
      },
      this);
  row->addWidget(m_redaction);
  row->addWidget(dockSeparator(this));
  m_crop = new AnnotationDockButton(QStringLiteral("crop"), tr("Crop"), tr("Crop the screenshot (C)"),
                                    [this, onCrop = std::move(onCrop)] {
                                      if (m_onEditorAction) m_onEditorAction();
                                      if (onCrop) onCrop();
                                    },
                                    this);
  row->addWidget(m_crop);
  setCanCrop(canCrop);
  connect(&m_model, &AnnotationEditorModel::changed, this, [this](AnnotationEditorModel::Property property) {
    if (property == AnnotationEditorModel::Property::selectedTool ||
        property == AnnotationEditorModel::Property::isSmartRedacting)
      refresh();
  });
  refresh();
}

void AnnotationToolDock::setCanCrop(bool canCrop) { m_crop->setEnabled(canCrop); }

AnnotationDockButton *AnnotationToolDock::toolButton(AnnotationTool tool) const {
  for (const auto &[candidate, button] : m_tools)
    if (candidate == tool) return button;
  return nullptr;
}

void AnnotationToolDock::refresh() {
  for (const auto &[tool, button] : m_tools) button->setSelected(m_model.selectedTool() == tool);
  m_redaction->setRunning(m_model.isSmartRedacting());
}

void AnnotationToolDock::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath capsule;
  capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
  GlassSurface::paintBackground(painter, capsule, GlimmoraGlass{}, this);
  const QColor hairline = Palette::hairline().resolve(this);
  for (const QWidget *line : findChildren<QWidget *>(QStringLiteral("dockSeparator"))) {
    const QRect area(line->mapTo(this, QPoint(0, 0)), line->size());
    painter.fillRect(area, hairline);
  }
  GlassSurface::paintOutline(painter, capsule, this);
}

AnnotationDockButton::AnnotationDockButton(QString systemImage, QString title, QString help,
                                           std::function<void()> action, QWidget *parent)
    : QWidget(parent), m_systemImage(std::move(systemImage)), m_title(std::move(title)), m_action(std::move(action)) {
  setFixedSize(kSide, kSide);
  setToolTip(help);
  setAccessibleName(m_title);
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  m_hover = new SpringAnimator(0.0, this);
  connect(m_hover, &SpringAnimator::valueChanged, this, qOverload<>(&QWidget::update));
}

void AnnotationDockButton::setSelected(bool selected) {
  if (m_selected == selected) return;
  m_selected = selected;
  update();
}

double AnnotationDockButton::hoverProgress() const { return m_hover->value(); }

void AnnotationDockButton::click() {
  if (isEnabled() && m_action) m_action();
}

void AnnotationDockButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF circle(0, 0, kSide, kSide);
  // The hover fill and growth follow the spring (0 resting, 1 under the pointer).
  const double hover = m_selected ? 0.0 : std::clamp(m_hover->value(), 0.0, 1.2);
  if (hover > 0) {
    const double scale = 1.0 + 0.04 * hover;
    painter.translate(circle.center());
    painter.scale(scale, scale);
    painter.translate(-circle.center());
  }
  QColor ink = Palette::label().resolve(this);
  if (m_selected) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::accent().resolve(this));
    painter.drawEllipse(circle);
    ink = Palette::onAccent().resolve(this);
  } else if (hover > 0) {
    QColor fill = Palette::hoverFill().resolve(this);
    fill.setAlphaF(float(fill.alphaF() * std::min(1.0, hover)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(circle);
  }
  if (!isEnabled()) ink.setAlphaF(ink.alphaF() * 0.4);
  SymbolImage::paint(painter, m_systemImage, circle.center(), kDockSymbolSize, ink, QFont::Medium);
}

void AnnotationDockButton::mousePressEvent(QMouseEvent *event) {
  m_pressed = event->button() == Qt::LeftButton;
}

void AnnotationDockButton::mouseReleaseEvent(QMouseEvent *event) {
  const bool wasPressed = std::exchange(m_pressed, false);
  const QPointF offset = event->position() - QPointF(kSide / 2.0, kSide / 2.0);
  const bool insideCircle = QPointF::dotProduct(offset, offset) <= (kSide / 2.0) * (kSide / 2.0);
  if (wasPressed && event->button() == Qt::LeftButton && insideCircle) click();
}

void AnnotationDockButton::enterEvent(QEnterEvent *) {
  m_hover->animateTo(isEnabled() ? 1.0 : 0.0, Animation::morphQuick());
}

void AnnotationDockButton::leaveEvent(QEvent *) {
  m_hover->animateTo(0.0, Animation::morphQuick());
}

AnnotationRedactionMenuButton::AnnotationRedactionMenuButton(std::function<void(AnnotationTool)> onChoose,
                                                             QWidget *parent)
    : QWidget(parent), m_onChoose(std::move(onChoose)), m_spinner(new QTimer(this)), m_menu(new QMenu(this)) {
  setFixedSize(AnnotationDockButton::kSide, AnnotationDockButton::kSide);
  setToolTip(tr("Redact sensitive text automatically"));
  setCursor(Qt::PointingHandCursor);
  const QColor ink = Palette::label().resolve(this);
  const struct {
    QString title;
    QString symbol;
    AnnotationTool tool;
  } entries[] = {{tr("Pixelate Sensitive Text"), QStringLiteral("checkerboard.rectangle"), AnnotationTool::pixelate},
                 {tr("Blur Sensitive Text"), QStringLiteral("drop.fill"), AnnotationTool::blur}};
  for (const auto &entry : entries) {
    QAction *action = m_menu->addAction(SymbolImage::icon(entry.symbol, ink), entry.title);
    connect(action, &QAction::triggered, this, [this, tool = entry.tool] {
      if (m_onChoose) m_onChoose(tool);
    });
    m_entries.append(action);
  }
  m_spinner->setInterval(kDockSpinnerIntervalMs);
  connect(m_spinner, &QTimer::timeout, this, [this] {
    m_spinnerStep = (m_spinnerStep + 1) % 12;
    update();
  });
}

void AnnotationRedactionMenuButton::setRunning(bool running) {
  if (m_running == running) return;
  m_running = running;
  setEnabled(!running);
  if (running)
    m_spinner->start();
  else
    m_spinner->stop();
  update();
}

void AnnotationRedactionMenuButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF centre = QRectF(rect()).center();
  const QColor ink = Palette::label().resolve(this);
  if (!m_running) {
    SymbolImage::paint(painter, QStringLiteral("wand.and.sparkles"), centre, kDockSymbolSize, ink, QFont::Medium);
    return;
  }
  for (int i = 0; i < 12; ++i) {
    QColor spoke = ink;
    spoke.setAlphaF(0.15 + 0.85 * double((i + 12 - m_spinnerStep) % 12) / 11.0);
    painter.save();
    painter.translate(centre);
    painter.rotate(30.0 * i);
    painter.setPen(QPen(spoke, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, -4), QPointF(0, -7));
    painter.restore();
  }
}

void AnnotationRedactionMenuButton::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || m_running) return;
  m_menu->popup(mapToGlobal(QPoint(0, height())));
}
