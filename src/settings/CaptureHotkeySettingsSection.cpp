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
#include "ui/Palette.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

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
  }

  void setRecording(bool recording) {
    m_recording = recording;
    updateGeometry();
    update();
  }
  [[nodiscard]] bool recording() const { return m_recording; }

  [[nodiscard]] QSize sizeHint() const override {
    return {std::max(92, QFontMetrics(font()).horizontalAdvance(text()) + 24), 28};
  }
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect());
    if (m_recording) {
      QColor tint = Palette::accent().resolve(this);
      tint.setAlphaF(0.12f);
      painter.setPen(Qt::NoPen);
      painter.setBrush(tint);
      painter.drawRoundedRect(shape, 8, 8);
      // A 2-point border inside the shape.
      painter.setPen(QPen(Palette::accent().resolve(this), 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawRoundedRect(shape.adjusted(1, 1, -1, -1), 7, 7);
    } else {
      painter.setPen(Qt::NoPen);
      painter.setBrush(Palette::fill().resolve(this));
      painter.drawRoundedRect(shape, 8, 8);
    }
    painter.setPen(Palette::label().resolve(this));
    painter.setFont(font());
    painter.drawText(shape.adjusted(12, 0, -12, 0), Qt::AlignCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, width() - 24));
  }

private:
  bool m_recording = false;
};

}  // namespace

struct CaptureHotkeySettingsSection::Row {
  CaptureHotkeyAction action;
  SettingsRow *row;
  InspectorResetButton *reset;
  KeyButton *key;
  SettingsPill *pill;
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
    auto *trailing = new QWidget;
    auto *stack = new QHBoxLayout(trailing);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    auto *reset = new InspectorResetButton(tr("Back to the default shortcut"));
    auto *key = new KeyButton;
    auto *pill = new SettingsPill(tr("Record"), SettingsPill::Kind::control, 28);
    reset->setObjectName(QStringLiteral("resetButton.") + enumName(action));
    key->setObjectName(QStringLiteral("keyButton.") + enumName(action));
    pill->setObjectName(QStringLiteral("recordButton.") + enumName(action));
    stack->addWidget(reset, 0, Qt::AlignVCenter);
    stack->addWidget(key, 0, Qt::AlignVCenter);
    stack->addWidget(pill, 0, Qt::AlignVCenter);
    auto *row = new SettingsRow(settingsTitle(action), trailing);
    m_group->addRow(row);
    connect(key, &QAbstractButton::clicked, this, [this, action] { toggleRecording(action); });
    connect(pill, &QAbstractButton::clicked, this, [this, action] { toggleRecording(action); });
    connect(reset, &QAbstractButton::clicked, this,
            [this, action] { apply(CaptureHotkeyPreferences::defaultShortcut(action), action); });
    m_rows.push_back({action, row, reset, key, pill});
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
    const QString title = settingsTitle(row.action);
    row.key->setRecording(recording);
    row.key->setText(recording ? tr("Press the keys…") : shown.displayText());
    row.key->setAccessibleName(recording ? tr("Recording the shortcut for %1: press the keys").arg(title)
                                         : tr("Shortcut for %1: %2").arg(title, shown.displayText()));
    row.pill->setText(recording ? tr("Cancel") : tr("Record"));
    row.pill->setAccessibleName(row.pill->text());
    row.pill->updateGeometry();
    row.reset->setVisible(shown != CaptureHotkeyPreferences::defaultShortcut(row.action) && !recording);
    row.row->setError(errorLine(row.action));
  }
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
