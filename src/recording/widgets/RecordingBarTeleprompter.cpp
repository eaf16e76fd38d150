#include "RecordingBarTeleprompter.h"

#include "platform/UserDefaults.h"
#include "recording/teleprompter/TeleprompterController.h"
#include "recording/widgets/BarMetrics.h"
#include "ui/AppearanceScope.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorToggle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

const QString &kPrompterEnabledKey = TeleprompterPreferenceKeys::kEnabled;
const QString &kPrompterScriptKey = TeleprompterPreferenceKeys::kScript;
const QString &kPrompterLineCountKey = TeleprompterPreferenceKeys::kLineCount;
const int kPrompterInset = 14;  // the panel's text stands this far in from its edges

// Texts in the active tint, or dimmed in the inactive one.
const char *const kPrompterDimmedProperty = "glimmoraDimmed";

QLabel *prompterLabel(const QString &text, int pixelSize, QFont::Weight weight, bool dimmed, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  label->setFont(font);
  label->setProperty(kPrompterDimmedProperty, dimmed);
  return label;
}

class PrompterHairline final : public QWidget {
public:
  explicit PrompterHairline(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.fillRect(rect(), BarMetrics::edge().resolve(this));
  }
};

QWidget *prompterHairline(QWidget *parent) { return new PrompterHairline(parent); }

}  // namespace

RecordingBarTeleprompter::RecordingBarTeleprompter(UserDefaults &defaults, QWidget *parent)
    : QWidget(parent), m_defaults(defaults) {
  setFixedHeight(kHeight);
  auto *stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);

  auto *header = new QHBoxLayout;
  header->setContentsMargins(kPrompterInset, 12, kPrompterInset, 10);
  header->setSpacing(10);
  auto *titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(prompterLabel(tr("Teleprompter"), 13, QFont::DemiBold, false, this));
  m_subtitle = prompterLabel(QString(), 11, QFont::Normal, true, this);
  titles->addWidget(m_subtitle);
  header->addLayout(titles);
  header->addStretch(1);
  m_toggle = new InspectorToggle(tr("Show while recording"), defaults.boolValue(kPrompterEnabledKey),
                                 InspectorToggle::Size::regular, this);
  header->addWidget(m_toggle);
  stack->addLayout(header);
  stack->addWidget(prompterHairline(this));

  m_editor = new QPlainTextEdit(this);
  m_editor->setFrameShape(QFrame::NoFrame);
  m_editor->setPlaceholderText(tr("Type or paste your script…"));
  QFont editorFont = m_editor->font();
  editorFont.setPixelSize(13);
  m_editor->setFont(editorFont);
  m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
  m_editor->document()->setDocumentMargin(4);
  m_editor->setPlainText(defaults.string(kPrompterScriptKey).value_or(QString()));
  // The script lines up with the header's and the footer's text, 14 points in.
  auto *editorRow = new QHBoxLayout;
  editorRow->setContentsMargins(kPrompterInset - 4, 4, kPrompterInset - 4, 4);
  editorRow->addWidget(m_editor);
  stack->addLayout(editorRow, 1);
  stack->addWidget(prompterHairline(this));

  auto *footer = new QHBoxLayout;
  footer->setContentsMargins(kPrompterInset, 9, kPrompterInset, 9);
  footer->setSpacing(10);
  m_summary = prompterLabel(QString(), 11, QFont::Normal, true, this);
  footer->addWidget(m_summary);
  footer->addStretch(1);
  footer->addWidget(prompterLabel(tr("Lines"), 11, QFont::Normal, true, this));
  m_lines = new InspectorSegmented(
      {2, 3, 4, 5},
      [this](const InspectorSegmented::Option &option) {
        return option.toInt() ==
               TeleprompterOverlayModel::lineCountFromSetting(m_defaults.integerValue(kPrompterLineCountKey));
      },
      [this](const InspectorSegmented::Option &option) {
        m_defaults.setInteger(kPrompterLineCountKey, option.toInt());
        m_lines->update();
      },
      [](const InspectorSegmented::Option &option) { return QString::number(option.toInt()); }, 26, true, this);
  m_lines->setFixedWidth(128);
  m_lines->setToolTip(tr("How many lines the teleprompter shows at once"));
  footer->addWidget(m_lines);
  stack->addLayout(footer);

  connect(m_toggle, &InspectorToggle::flipped, this, [this](bool on) {
    m_defaults.setBool(kPrompterEnabledKey, on);
    refreshTexts();
  });
  connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
    m_defaults.setString(kPrompterScriptKey, m_editor->toPlainText());
    refreshTexts();
  });
  refreshTexts();
}

void RecordingBarTeleprompter::paintEvent(QPaintEvent *event) {
  // The texts take the colours of the appearance the bar draws in.
  const bool dark = AppearanceScope::isDark(this);
  if (m_coloursDark != dark) {
    m_coloursDark = dark;
    const QColor active = BarMetrics::activeTint().resolve(dark);
    const QColor inactive = BarMetrics::inactiveTint().resolve(dark);
    for (QLabel *label : findChildren<QLabel *>()) {
      QPalette palette = label->palette();
      palette.setColor(QPalette::WindowText, label->property(kPrompterDimmedProperty).toBool() ? inactive : active);
      label->setPalette(palette);
    }
    QPalette editorPalette = m_editor->palette();
    editorPalette.setColor(QPalette::Text, active);
    editorPalette.setColor(QPalette::PlaceholderText, inactive);
    m_editor->setPalette(editorPalette);
  }
  QWidget::paintEvent(event);
}

QString RecordingBarTeleprompter::summaryText() const { return m_summary->text(); }
QString RecordingBarTeleprompter::subtitleText() const { return m_subtitle->text(); }

void RecordingBarTeleprompter::refreshTexts() {
  // Displays here have no camera notch: the script shows at the top edge.
  m_subtitle->setText(m_toggle->isOn() ? tr("Shown at the top of the screen while you record")
                                       : tr("Turn on to show it at the top of the screen"));
  m_summary->setText(teleprompterReadingSummary(m_editor->toPlainText()));
}
