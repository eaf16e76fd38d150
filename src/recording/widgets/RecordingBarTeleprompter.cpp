#include "RecordingBarTeleprompter.h"

#include "platform/UserDefaults.h"
#include "recording/teleprompter/TeleprompterController.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorToggle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

const QColor kPrompterActiveTint(235, 235, 240);
const QColor kPrompterInactiveTint(235, 235, 240, 140);
const QColor kPrompterEdge(255, 255, 255, 46);
const QString kPrompterEnabledKey = QStringLiteral("recordingTeleprompterEnabled");
const QString kPrompterScriptKey = QStringLiteral("recordingTeleprompterScript");
const QString kPrompterLineCountKey = QStringLiteral("recordingTeleprompterLineCount");

QLabel *prompterLabel(const QString &text, int pixelSize, QFont::Weight weight, const QColor &colour, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

QWidget *prompterHairline(QWidget *parent) {
  auto *line = new QWidget(parent);
  line->setFixedHeight(1);
  line->setAutoFillBackground(true);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, kPrompterEdge);
  line->setPalette(palette);
  return line;
}

}  // namespace

RecordingBarTeleprompter::RecordingBarTeleprompter(QWidget *parent) : QWidget(parent) {
  setFixedHeight(kHeight);
  auto &defaults = UserDefaults::standard();
  auto *stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);

  auto *header = new QHBoxLayout;
  header->setContentsMargins(14, 12, 14, 10);
  header->setSpacing(10);
  auto *titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(prompterLabel(tr("Teleprompter"), 13, QFont::DemiBold, kPrompterActiveTint, this));
  m_subtitle = prompterLabel(QString(), 11, QFont::Normal, kPrompterInactiveTint, this);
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
  m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: rgb(235,235,240); }"));
  m_editor->setContentsMargins(5, 4, 5, 4);
  m_editor->document()->setDocumentMargin(4);
  QPalette editorPalette = m_editor->palette();
  editorPalette.setColor(QPalette::PlaceholderText, kPrompterInactiveTint);
  m_editor->setPalette(editorPalette);
  m_editor->setPlainText(defaults.string(kPrompterScriptKey).value_or(QString()));
  stack->addWidget(m_editor, 1);
  stack->addWidget(prompterHairline(this));

  auto *footer = new QHBoxLayout;
  footer->setContentsMargins(14, 9, 14, 9);
  footer->setSpacing(10);
  m_summary = prompterLabel(QString(), 11, QFont::Normal, kPrompterInactiveTint, this);
  footer->addWidget(m_summary);
  footer->addStretch(1);
  footer->addWidget(prompterLabel(tr("Lines"), 11, QFont::Normal, kPrompterInactiveTint, this));
  m_lines = new InspectorSegmented(
      {2, 3, 4, 5},
      [](const InspectorSegmented::Option &option) {
        return option.toInt() ==
               TeleprompterOverlayModel::lineCountFromSetting(UserDefaults::standard().integerValue(kPrompterLineCountKey));
      },
      [this](const InspectorSegmented::Option &option) {
        UserDefaults::standard().setInteger(kPrompterLineCountKey, option.toInt());
        m_lines->update();
      },
      [](const InspectorSegmented::Option &option) { return QString::number(option.toInt()); }, 26, true, this);
  m_lines->setFixedWidth(128);
  m_lines->setToolTip(tr("How many lines the notch shows at once"));
  footer->addWidget(m_lines);
  stack->addLayout(footer);

  connect(m_toggle, &InspectorToggle::flipped, this, [this](bool on) {
    UserDefaults::standard().setBool(kPrompterEnabledKey, on);
    refreshTexts();
  });
  connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
    UserDefaults::standard().setString(kPrompterScriptKey, m_editor->toPlainText());
    refreshTexts();
  });
  refreshTexts();
}

QString RecordingBarTeleprompter::summaryText() const { return m_summary->text(); }
QString RecordingBarTeleprompter::subtitleText() const { return m_subtitle->text(); }

void RecordingBarTeleprompter::refreshTexts() {
  m_subtitle->setText(m_toggle->isOn() ? tr("Shown under the notch while you record")
                                       : tr("Turn on to show it under the notch"));
  m_summary->setText(teleprompterReadingSummary(m_editor->toPlainText()));
}
