#include "CaptureHotkeySettingsSection.h"

#include "capture/CaptureHotkeyPreferences.h"
#include "capture/HotkeyManager.h"
#include "platform/UserDefaults.h"
#include "settings/HotkeyShortcutRecorder.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsPill.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsStyle.h"
#include "ui/BrandFonts.h"
#include "ui/InspectorIconButton.h"
#include "ui/Motion.h"
#include "ui/MotionTransition.h"
#include "ui/Palette.h"
#include "ui/SpringAnimator.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QFontMetricsF>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr qint64 kPrintKeyCode = 105;

// The combinations the desktop keeps for its own screenshots: Print, Shift-Print and Alt-Print.
bool isReservedForDesktopScreenshots(const HotkeyShortcut &shortcut) {
  using Modifiers = HotkeyShortcut::Modifiers;
  const qint64 raw = shortcut.modifiers.rawValue;
  return shortcut.keyCode == kPrintKeyCode && (raw == 0 || raw == Modifiers::shift || raw == Modifiers::option);
}

QFont keyFont() {
  QFont font = BrandFonts::monospaced(12, QFont::Medium);
  font.setPixelSize(12);
  return font;
}

// The button that shows a row's shortcut and starts or stops its recording.
class KeyButton final : public QAbstractButton {
public:
  explicit KeyButton(QWidget *parent = nullptr) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFont(keyFont());
    connect(&m_look, &SpringAnimator::valueChanged, this, qOverload<>(&QWidget::update));
  }

  void setRecording(bool recording) {
    if (recording == m_recording) return;
    m_recording = recording;
    m_look.animateTo(recording ? 1 : 0, Animation::morphQuick());
    updateGeometry();
    update();
  }
  [[nodiscard]] bool recording() const { return m_recording; }

  [[nodiscard]] QSize sizeHint() const override {
    // Whole points around the fractional advance, so that the text is never elided at its own size.
    return {std::max(92, int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 24 + 1), 28};
  }
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect());
    // The idle and the recording look cross over along the row's morph.
    const double recording = std::clamp(m_look.value(), 0.0, 1.0);
    if (recording < 1) {
      painter.setOpacity(1 - recording);
      painter.setPen(Qt::NoPen);
      painter.setBrush(Palette::fill().resolve(this));
      painter.drawRoundedRect(shape, 8, 8);
    }
    if (recording > 0) {
      painter.setOpacity(recording);
      QColor tint = Palette::accent().resolve(this);
      tint.setAlphaF(0.12f);
      painter.setPen(Qt::NoPen);
      painter.setBrush(tint);
      painter.drawRoundedRect(shape, 8, 8);
      // A 2-point border inside the shape.
      painter.setPen(QPen(Palette::accent().resolve(this), 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawRoundedRect(shape.adjusted(1, 1, -1, -1), 7, 7);
    }
    painter.setOpacity(1);
    painter.setPen(Palette::label().resolve(this));
    painter.setFont(font());
    painter.drawText(shape.adjusted(12, 0, -12, 0), Qt::AlignCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, width() - 24));
  }

private:
  bool m_recording = false;
  SpringAnimator m_look{0};
};

// A row's trailing stack: its shown items side by side, 8 points apart,
// centred on one line and held against the trailing edge. When what they show
// changes (the recording state, the shortcut), the items move and resize to
// their new places along the quick morph spring.
class MorphStack final : public QWidget {
public:
  static constexpr int kSpacing = 8;

  explicit MorphStack(QWidget *parent = nullptr) : QWidget(parent) {
    connect(&m_progress, &SpringAnimator::valueChanged, this, [this] { place(); });
  }

  void addItem(QWidget *item) {
    item->setParent(this);
    m_items.push_back(item);
  }

  // Takes the items' new sizes and shown set; `animated`: they travel there.
  void relayout(bool animated) {
    const std::map<QWidget *, QRectF> targets = targetPlaces();
    const double progress = m_progress.value();
    std::map<QWidget *, QRectF> from;
    for (const auto &[item, target] : targets) {
      const auto was = m_to.find(item);
      // An item that was not shown comes in at its place; its own transition shows it.
      from[item] = was == m_to.end() ? target : interpolated(item, progress);
    }
    m_from = std::move(from);
    m_to = targets;
    updateGeometry();
    if (animated && !Motion::reduced()) {
      m_progress.jumpTo(0);
      m_progress.animateTo(1, Animation::morphQuick());
    } else {
      m_progress.jumpTo(1);
    }
    place();
  }
  [[nodiscard]] bool isMorphing() const { return m_progress.isRunning(); }

  [[nodiscard]] QSize sizeHint() const override {
    int width = 0;
    int height = 0;
    for (QWidget *item : m_items) {
      if (item->isHidden()) continue;
      const QSize hint = item->sizeHint();
      width += (width > 0 ? kSpacing : 0) + hint.width();
      height = std::max(height, hint.height());
    }
    return {width, height};
  }
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void resizeEvent(QResizeEvent *event) override {
    QWidget::resizeEvent(event);
    place();
  }
  // An item's size changed by itself (its font resolved as it first shows):
  // it takes its new place, along the morph already running if there is one.
  bool event(QEvent *event) override {
    if (event->type() == QEvent::LayoutRequest && targetPlaces() != m_to) relayout(m_progress.isRunning());
    return QWidget::event(event);
  }

private:
  // Each shown item's place, as distances from the trailing edge (x) and the middle (y).
  [[nodiscard]] std::map<QWidget *, QRectF> targetPlaces() const {
    std::map<QWidget *, QRectF> places;
    double right = 0;
    for (auto item = m_items.rbegin(); item != m_items.rend(); ++item) {
      if ((*item)->isHidden()) continue;
      const QSize hint = (*item)->sizeHint();
      places[*item] = QRectF(right, -hint.height() / 2.0, hint.width(), hint.height());
      right += hint.width() + kSpacing;
    }
    return places;
  }
  [[nodiscard]] QRectF interpolated(QWidget *item, double progress) const {
    const auto to = m_to.find(item);
    if (to == m_to.end()) return {};
    const auto from = m_from.find(item);
    const QRectF start = from == m_from.end() ? to->second : from->second;
    const auto mix = [progress](double a, double b) { return a + (b - a) * progress; };
    return {mix(start.x(), to->second.x()), mix(start.y(), to->second.y()), mix(start.width(), to->second.width()),
            mix(start.height(), to->second.height())};
  }
  void place() {
    const double progress = m_progress.value();
    for (const auto &[item, target] : m_to) {
      const QRectF at = interpolated(item, progress);
      item->setGeometry(QRectF(width() - at.x() - at.width(), height() / 2.0 + at.y(), at.width(), at.height())
                            .toAlignedRect());
    }
  }

  std::vector<QWidget *> m_items;
  std::map<QWidget *, QRectF> m_from;
  std::map<QWidget *, QRectF> m_to;
  SpringAnimator m_progress{1};
};

// A picture of the reset button on its way out, where it stood: the button
// itself is gone from the row at once, so that nothing can click it.
class LeavingButton final : public QWidget {
public:
  LeavingButton(QWidget &button, QWidget *parent) : QWidget(parent), m_picture(button.grab()) {
    setObjectName(button.objectName() + QStringLiteral(".leaving"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QRect place = button.geometry();
    // Room for the blur around it.
    setGeometry(place.adjusted(-kMargin, -kMargin, kMargin, kMargin));
    connect(&m_presence, &SpringAnimator::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&m_presence, &SpringAnimator::finished, this, &QObject::deleteLater);
    m_presence.animateTo(0, Animation::morphQuick());
    show();
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const QRectF bounds = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    MotionTransition::scaledBlurReplace().paint(painter, bounds, m_presence.value(), [&](QPainter &picture) {
      picture.drawPixmap(bounds.topLeft(), m_picture);
    });
  }

private:
  static constexpr int kMargin = 10;
  QPixmap m_picture;
  SpringAnimator m_presence{1};
};

}  // namespace

struct CaptureHotkeySettingsSection::Row {
  CaptureHotkeyAction action;
  SettingsRow *row;
  MorphStack *stack;
  InspectorResetButton *reset;
  KeyButton *key;
  SettingsPill *pill;
  // The reset button's presence, 0 (gone) to 1 (in place), as it comes in.
  SpringAnimator *resetPresence;
};

CaptureHotkeySettingsSection::CaptureHotkeySettingsSection(const QString &title, const std::optional<QString> &note,
                                                           const QList<CaptureHotkeyAction> &actions,
                                                           HotkeyManager &manager, UserDefaults &defaults,
                                                           QWidget *parent)
    : QWidget(parent), m_manager(manager), m_defaults(defaults), m_actions(actions),
      m_recorder(new HotkeyShortcutRecorder(this)), m_group(new SettingsGroup(title, note)) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_group);

  for (CaptureHotkeyAction action : m_actions) {
    auto *stack = new MorphStack;
    auto *reset = new InspectorResetButton(tr("Back to the default shortcut"));
    auto *key = new KeyButton;
    auto *pill = new SettingsPill(tr("Record"), SettingsPill::Kind::control, 28);
    reset->setObjectName(QStringLiteral("resetButton.") + enumName(action));
    key->setObjectName(QStringLiteral("keyButton.") + enumName(action));
    pill->setObjectName(QStringLiteral("recordButton.") + enumName(action));
    stack->addItem(reset);
    stack->addItem(key);
    stack->addItem(pill);
    auto *presence = new SpringAnimator(1, reset);
    connect(presence, &SpringAnimator::valueChanged, reset,
            [reset](double shown) { MotionTransition::scaledBlurReplace().apply(*reset, shown); });
    auto *row = new SettingsRow(settingsTitle(action), stack);
    m_group->addRow(row);
    connect(key, &QAbstractButton::clicked, this, [this, action] { toggleRecording(action); });
    connect(pill, &QAbstractButton::clicked, this, [this, action] { toggleRecording(action); });
    connect(reset, &QAbstractButton::clicked, this,
            [this, action] { apply(CaptureHotkeyPreferences::defaultShortcut(action), action); });
    m_rows.push_back({action, row, stack, reset, key, pill, presence});
  }

  connect(m_recorder, &HotkeyShortcutRecorder::isRecordingChanged, this, &CaptureHotkeySettingsSection::refresh);
  connect(&m_manager, &HotkeyManager::registrationErrorsChanged, this, &CaptureHotkeySettingsSection::refresh);
  reloadShortcuts();
}

CaptureHotkeySettingsSection::~CaptureHotkeySettingsSection() = default;

bool CaptureHotkeySettingsSection::isRecording(CaptureHotkeyAction action) const {
  return m_recorder->isRecording() && m_recordingAction == action;
}

HotkeyShortcut CaptureHotkeySettingsSection::shownShortcut(CaptureHotkeyAction action) const {
  const auto found = m_shortcuts.find(action);
  return found != m_shortcuts.end() ? found->second : CaptureHotkeyPreferences::defaultShortcut(action);
}

QString CaptureHotkeySettingsSection::errorLine(CaptureHotkeyAction action) const {
  if (const auto own = m_errors.find(action); own != m_errors.end()) return own->second;
  const auto &registration = m_manager.registrationErrors();
  const auto failed = registration.find(action);
  return failed != registration.end() ? failed->second : QString();
}

void CaptureHotkeySettingsSection::reloadShortcuts() {
  m_shortcuts = CaptureHotkeyPreferences::shortcuts(
      QList<CaptureHotkeyAction>(kAllCaptureHotkeyActions.begin(), kAllCaptureHotkeyActions.end()), m_defaults);
  refresh();
}

void CaptureHotkeySettingsSection::configureRecorder() {
  m_recorder->onShortcutRecorded = [this](const HotkeyShortcut &shortcut) {
    if (m_recordingAction) apply(shortcut, *m_recordingAction);
  };
  m_recorder->onCancel = [this] {
    m_recordingAction.reset();
    refresh();
  };
  m_recorder->onModifierMissing = [this] {
    if (!m_recordingAction) return;
    m_errors[*m_recordingAction] = tr("Use at least one command key, like Ctrl, Alt or Super.");
    refresh();
  };
}

void CaptureHotkeySettingsSection::toggleRecording(CaptureHotkeyAction action) {
  m_errors.erase(action);
  if (isRecording(action)) {
    m_recorder->stop();
    m_recordingAction.reset();
  } else {
    m_recordingAction = action;
    m_recorder->start();
  }
  refresh();
}

void CaptureHotkeySettingsSection::apply(const HotkeyShortcut &shortcut, CaptureHotkeyAction action) {
  const QString text = shortcut.displayText();
  if (isReservedForDesktopScreenshots(shortcut))
    return reject(tr("The desktop already uses %1 for screenshots. Choose another.").arg(text), action);
  if (CaptureHotkeyPreferences::conflictingAction(shortcut, action, m_defaults))
    return reject(tr("%1 is already the shortcut of another capture.").arg(text), action);
  if (const auto set = m_manager.setShortcut(shortcut, action); !set)
    return reject(set.errorMessage() + tr(" Your previous shortcut has been kept."), action);
  m_shortcuts[action] = shortcut;
  m_errors.erase(action);
  m_recordingAction.reset();
  refresh();
}

void CaptureHotkeySettingsSection::reject(const QString &message, CaptureHotkeyAction action) {
  m_errors[action] = message;
  if (m_recorder->beep) m_recorder->beep();
  m_recorder->stop();
  m_recordingAction.reset();
  refresh();
}

void CaptureHotkeySettingsSection::refresh() {
  for (const Row &row : m_rows) {
    const bool recording = isRecording(row.action);
    const HotkeyShortcut shown = shownShortcut(row.action);
    const bool changed = recording != row.key->recording() || shown.displayText() != row.key->text();
    const QString title = settingsTitle(row.action);
    row.key->setRecording(recording);
    row.key->setText(recording ? tr("Press the keys…") : shown.displayText());
    row.key->setAccessibleName(recording ? tr("Recording the shortcut for %1: press the keys").arg(title)
                                         : tr("Shortcut for %1: %2").arg(title, shown.displayText()));
    row.pill->setText(recording ? tr("Cancel") : tr("Record"));
    row.pill->setAccessibleName(row.pill->text());
    row.pill->updateGeometry();
    const bool resetWasShown = !row.reset->isHidden();
    showReset(row, shown != CaptureHotkeyPreferences::defaultShortcut(row.action) && !recording);
    // The first layout, and one while off the screen, take their places at once.
    row.stack->relayout(isVisible() && (changed || resetWasShown != !row.reset->isHidden()));
    row.row->setError(errorLine(row.action));
  }
}

void CaptureHotkeySettingsSection::showReset(const Row &row, bool shown) {
  if (shown == !row.reset->isHidden()) return;
  const bool animated = isVisible() && !Motion::reduced();
  if (shown) {
    row.reset->show();
    if (animated) {
      row.resetPresence->jumpTo(0);
      MotionTransition::scaledBlurReplace().apply(*row.reset, 0);
      row.resetPresence->animateTo(1, Animation::morphQuick());
    } else {
      row.resetPresence->jumpTo(1);
      MotionTransition::scaledBlurReplace().apply(*row.reset, 1);
    }
    return;
  }
  if (animated) new LeavingButton(*row.reset, row.stack);
  row.resetPresence->jumpTo(1);
  MotionTransition::scaledBlurReplace().apply(*row.reset, 1);
  row.reset->hide();
}

void CaptureHotkeySettingsSection::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  reloadShortcuts();
  configureRecorder();
}

void CaptureHotkeySettingsSection::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  m_recorder->stop();
  m_recordingAction.reset();
  refresh();
}
