#include "StudioActionFooter.h"

#include "platform/AppWindowSharing.h"
#include "studio/inspector/RecordingExportOptionsPopover.h"
#include "ui/InspectorPopover.h"
#include "ui/AppearanceScope.h"
#include "ui/Font.h"
#include "ui/GlassActionCapsule.h"
#include "ui/GlassIconButton.h"
#include "ui/KitButton.h"
#include "ui/Palette.h"
#include "ui/PlainToolTip.h"
#include "ui/SymbolImage.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One line of status: an optional symbol and a text, centred, the text cut in
// the middle when it is too long; a click runs the action when there is one.
class FooterStatusLine final : public KitButton {
public:
  explicit FooterStatusLine(QWidget *parent) : KitButton(parent) {
    setFixedHeight(16);
    setCursor(Qt::ArrowCursor);
  }

  void display(const QString &text, const QString &symbol, std::optional<DynamicColor> tint, bool clickable) {
    m_text = text;
    m_symbol = symbol;
    m_tint = std::move(tint);
    m_clickable = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAccessibleName(text);
    update();
  }
  [[nodiscard]] QString shownText() const { return m_text; }

protected:
  [[nodiscard]] bool acceptsClicks() const override { return m_clickable; }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = Font::system(11);
    const QColor textColour = m_tint ? m_tint->resolve(this) : Palette::tertiaryLabel().resolve(this);
    const QColor symbolColour = m_tint ? m_tint->resolve(this) : Palette::secondaryLabel().resolve(this);
    const QFontMetricsF metrics(font);
    const double symbolSide = m_symbol.isEmpty() ? 0 : SymbolImage::boxSide(10.5);
    const double gap = m_symbol.isEmpty() ? 0 : 5;
    const QString shown = metrics.elidedText(m_text, Qt::ElideMiddle, std::max(0.0, width() - symbolSide - gap));
    const double rowWidth = symbolSide + gap + metrics.horizontalAdvance(shown);
    const double left = (width() - rowWidth) / 2;
    if (!m_symbol.isEmpty())
      SymbolImage::paint(painter, m_symbol, QPointF(left + symbolSide / 2, height() / 2.0), 10.5, symbolColour,
                         QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(textColour);
    painter.drawText(QRectF(left + symbolSide + gap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
  }

private:
  QString m_text;
  QString m_symbol;
  std::optional<DynamicColor> m_tint;
  bool m_clickable = false;
};

}  // namespace

StudioActionFooter::StudioActionFooter(StudioExportController &controller, UserDefaults &defaults, bool showsStatus,
                                       QWidget *parent)
    : QWidget(parent), m_controller(controller), m_defaults(defaults), m_showsStatus(showsStatus),
      m_capsule(new GlassActionCapsule(tr("Export"), QStringLiteral("arrow.down.to.line"), std::nullopt, std::nullopt,
                                       std::nullopt, true, false, 34, [this] { pressExport(); }, this)),
      m_reveal(new GlassIconButton(QStringLiteral("folder"), tr("Show in File Manager"), 34, 12, false, std::nullopt, {}, this)),
      m_shortcut(new QShortcut(QKeySequence(QStringLiteral("Ctrl+E")), this)), m_flashTimer(new QTimer(this)),
      m_failureTimer(new QTimer(this)), m_lastState(controller.exportState()) {
  setObjectName(QStringLiteral("StudioActionFooter"));
  AppearanceScope::repaintOnChange(this);
  m_capsule->setObjectName(QStringLiteral("StudioExportCapsule"));
  m_reveal->setObjectName(QStringLiteral("StudioRevealExport"));
  m_reveal->setAction([this] {
    const auto state = m_controller.exportState();
    if (state.kind == StudioExportController::State::Kind::finished) m_controller.reveal(state.url);
  });
  m_shortcut->setContext(Qt::WindowShortcut);
  connect(m_shortcut, &QShortcut::activated, this, [this] {
    if (m_controller.isLoaded()) pressExport();
  });
  m_flashTimer->setObjectName(QStringLiteral("StudioExportFlashTimer"));
  m_flashTimer->setSingleShot(true);
  m_flashTimer->setInterval(kFlashMilliseconds);
  connect(m_flashTimer, &QTimer::timeout, this, [this] {
    m_flash.reset();
    refresh();
  });
  m_failureTimer->setObjectName(QStringLiteral("StudioExportFailureTimer"));
  m_failureTimer->setSingleShot(true);
  m_failureTimer->setInterval(kFailureMilliseconds);
  connect(m_failureTimer, &QTimer::timeout, this, [this] {
    const Status status = currentStatus();
    if (status.kind != Status::Kind::failed) return;
    m_expiredFailure = status.text;
    refresh();
  });

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(14, 10, 14, 14);
  column->setSpacing(8);
  auto *row = new QHBoxLayout;
  row->setSpacing(8);
  row->addWidget(m_capsule);
  row->addWidget(m_reveal);
  row->addStretch(1);
  column->addLayout(row);
  if (m_showsStatus) {
    auto *line = new FooterStatusLine(this);
    line->setObjectName(QStringLiteral("StudioExportStatus"));
    line->setAction([this] {
      const Status status = currentStatus();
      if (status.kind == Status::Kind::exported) m_controller.reveal(status.url);
    });
    m_statusLine = line;
    column->addWidget(m_statusLine);
  }
  connect(&m_controller, &StudioExportController::changed, this, &StudioActionFooter::followExportState);
  m_lastStatusKey = statusKey();
  refresh();
}

StudioActionFooter::~StudioActionFooter() { delete m_popupWindow; }

QString StudioActionFooter::settingsSummary(const VideoCompressionSettings &settings) {
  const QString container = videoExportContainerRawValue(settings.resolvedContainer());
  const QString size = settings.resolution == VideoCompressionResolution::original ? tr("Full size")
                                                                                    : enumName(settings.resolution);
  const QString rate = settings.resolvedFrameRate() == VideoExportFrameRate::fps30 ? tr("30 fps") : tr("60 fps");
  return container + QStringLiteral(" · ") + size + QStringLiteral(" · ") + rate;
}

StudioActionFooter::Status StudioActionFooter::currentStatus() const {
  const auto state = m_controller.exportState();
  using Kind = StudioExportController::State::Kind;
  switch (state.kind) {
    case Kind::finished: return Status{Status::Kind::exported, tr("Saved ") + QFileInfo(state.url.toLocalFile()).fileName(), state.url};
    case Kind::failed: {
      const QString text = tr("Export failed: ") + state.message;
      if (m_expiredFailure != text) return Status{Status::Kind::failed, text, {}};
      break;
    }
    case Kind::idle:
    case Kind::exporting: break;
  }
  return Status{Status::Kind::summary, settingsSummary(m_controller.exportSettings()), {}};
}

QString StudioActionFooter::statusKey() const {
  const Status status = currentStatus();
  switch (status.kind) {
    case Status::Kind::summary: return QStringLiteral("summary-") + status.text;
    case Status::Kind::exported: return QStringLiteral("exported-") + status.url.toLocalFile();
    case Status::Kind::failed: return QStringLiteral("failed-") + status.text;
  }
  return {};
}

RecordingExportOptionsPopover *StudioActionFooter::optionsPopover() const {
  return m_popupWindow && m_popupWindow->isVisible()
             ? m_popupWindow->findChild<RecordingExportOptionsPopover *>(QString(), Qt::FindDirectChildrenOnly)
             : nullptr;
}

void StudioActionFooter::pressExport() {
  if (!m_controller.isLoaded()) return;
  if (m_controller.exportState().kind == StudioExportController::State::Kind::exporting) {
    m_controller.cancelExport();
    return;
  }
  openOptions();
}

void StudioActionFooter::openOptions() {
  // Each visit starts again from the project's settings.
  delete m_popupWindow;
  m_popupWindow = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
  m_popupWindow->setObjectName(QStringLiteral("StudioExportOptionsWindow"));
  AppWindowSharing::markOwnWindow(m_popupWindow);
  auto *options = new RecordingExportOptionsPopover(
      m_controller.exportSettings(), [this](const VideoCompressionSettings &settings) { m_controller.exportWith(settings); },
      [this] { closeOptions(); }, m_defaults, m_popupWindow);
  auto *frame = new QVBoxLayout(m_popupWindow);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->addWidget(options);
  m_popupWindow->adjustSize();
  // Above the capsule, its arrow edge on the capsule's top edge.
  const QPoint anchor = m_capsule->mapToGlobal(QPoint(m_capsule->width() / 2, 0));
  m_popupWindow->move(anchor.x() - m_popupWindow->width() / 2, anchor.y() - m_popupWindow->height() - 6);
  m_popupWindow->show();
  // Return exports and Escape cancels, as the popover's own keys.
  options->popover()->setFocusPolicy(Qt::StrongFocus);
  options->popover()->setFocus(Qt::PopupFocusReason);
}

void StudioActionFooter::closeOptions() {
  if (m_popupWindow) m_popupWindow->hide();
}

void StudioActionFooter::followExportState() {
  const auto state = m_controller.exportState();
  if (!(state == m_lastState)) {
    // A new state shows its failure in full again, however it ended before.
    m_expiredFailure.reset();
    if (state.kind == StudioExportController::State::Kind::finished &&
        m_lastState.kind != StudioExportController::State::Kind::finished) {
      m_flash = tr("Exported");
      m_flashTimer->start();
    }
    m_lastState = state;
  }
  refresh();
}

void StudioActionFooter::statusKeyChanged() {
  m_failureTimer->stop();
  if (currentStatus().kind == Status::Kind::failed) m_failureTimer->start();
}

void StudioActionFooter::refresh() {
  const auto state = m_controller.exportState();
  using Kind = StudioExportController::State::Kind;
  m_capsule->setEnabled(m_controller.isLoaded());
  m_shortcut->setEnabled(m_controller.isLoaded());
  m_capsule->setProgress(state.kind == Kind::exporting ? std::optional(state.progress) : std::nullopt);
  m_capsule->setFlash(m_flash);
  m_reveal->setVisible(state.kind == Kind::finished);
  if (auto *line = static_cast<FooterStatusLine *>(m_statusLine)) {
    const Status status = currentStatus();
    switch (status.kind) {
      case Status::Kind::summary: line->display(status.text, {}, std::nullopt, false); break;
      case Status::Kind::exported:
        line->display(status.text, QStringLiteral("checkmark.circle.fill"), std::nullopt, true);
        setPlainToolTip(line, tr("Show %1 in File Manager").arg(status.url.fileName()));
        break;
      case Status::Kind::failed:
        line->display(status.text, QStringLiteral("exclamationmark.triangle.fill"), Palette::warning(), false);
        setPlainToolTip(line, status.text);
        break;
    }
    if (status.kind == Status::Kind::summary) line->setToolTip(QString());
  }
  const QString key = statusKey();
  if (key != m_lastStatusKey) {
    m_lastStatusKey = key;
    statusKeyChanged();
  } else if (currentStatus().kind == Status::Kind::failed && !m_failureTimer->isActive() && !m_expiredFailure) {
    statusKeyChanged();
  }
}

void StudioActionFooter::paintEvent(QPaintEvent *) {
  if (!m_showsStatus) return;
  QPainter painter(this);
  painter.fillRect(QRectF(0, 0, width(), 1), Palette::hairline().resolve(this));
}
