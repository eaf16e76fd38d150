#include "StudioAudioControls.h"

#include "platform/AppWindowSharing.h"
#include "studio/inspector/StudioProgressRing.h"
#include "studio/export/StudioExportController.h"
#include "studio/inspector/StudioInspectorKit.h"
#include "studio/inspector/StudioInspectorSummaries.h"
#include "studio/model/RecordingStudioModel.h"
#include "ui/Font.h"
#include "ui/InspectorActionButton.h"
#include "ui/InspectorFieldChrome.h"
#include "ui/InspectorFieldPair.h"
#include "ui/InspectorHint.h"
#include "ui/InspectorPopover.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorSlider.h"
#include "ui/KitButton.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"
#include "ui/PlainToolTip.h"
#include "ui/SymbolImage.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace StudioInspectorKit;
namespace Summaries = StudioInspectorSummaries;

namespace {

QString audioText(const char *text) { return QCoreApplication::translate("StudioInspector", text); }

// A symbol drawn at a point size, in one colour.
class AudioSymbol final : public QWidget {
public:
  AudioSymbol(QString name, qreal size, DynamicColor color) : m_name(std::move(name)), m_size(size), m_color(std::move(color)) {
    const int side = int(std::ceil(SymbolImage::boxSide(size)));
    setFixedSize(side, side);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolImage::paint(painter, m_name, QRectF(rect()).center(), m_size, m_color.resolve(this), QFont::Medium);
  }

private:
  QString m_name;
  qreal m_size;
  DynamicColor m_color;
};

const DynamicColor &orange() { return Palette::warning(); }

// The plain button of a running or ended export; its field draws the chrome.
class AudioFaceButton final : public KitButton {
protected:
  void paintEvent(QPaintEvent *) override {
    if (!isHovering()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = Palette::label().resolve(this);
    tint.setAlphaF(0.05);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
  }
};

// The face of a running or ended export: a plain button in the field look.
QWidget *exportChrome(const QString &help, std::function<void()> action, const std::vector<QWidget *> &label) {
  auto *button = new AudioFaceButton;
  button->setAction(std::move(action));
  setPlainToolTip(button, help);  // may name the exported file or quote its failure
  auto *inner = new QHBoxLayout(button);
  inner->setContentsMargins(8, 0, 8, 0);
  inner->setSpacing(6);
  inner->addStretch(1);
  for (QWidget *part : label) {
    part->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(part, 0, Qt::AlignVCenter);
  }
  inner->addStretch(1);
  auto *field = new InspectorField(button, 32, 8);
  field->setObjectName(QStringLiteral("StudioAudioExportFace"));
  return field;
}

int exportPhase(const RecordingStudioExportState &state) { return int(state.kind); }

}  // namespace

StudioAudioControls::StudioAudioControls(RecordingStudioModel &model, StudioExportController &exportController,
                                         QWidget *parent)
    : QWidget(parent), m_model(model), m_exportController(exportController) {
  setObjectName(QStringLiteral("StudioAudioControls"));
  InspectorValueFormat percent;
  percent.multiplier = 100;
  percent.suffix = QStringLiteral("%");
  percent.step = 0.01;
  percent.acceptedSuffixes = {QStringLiteral("%")};
  m_volume = new InspectorSlider(audioText("Volume"), Summaries::shownNumber(model.audioVolume()), 0, 2, percent);
  m_volume->setObjectName(QStringLiteral("StudioAudioVolume"));
  connect(m_volume, &InspectorSlider::valueEdited, this, [this](double value) { m_model.setAudioVolume(value); });
  auto *volumeField = new InspectorHalfField(m_volume);

  m_exportSlot = new Slot;
  m_replace = new InspectorActionButton(QString(), QStringLiteral("waveform.badge.plus"), std::nullopt, false,
                                        [this] { pickReplacementAudio(); });
  m_replace->setObjectName(QStringLiteral("StudioReplaceAudio"));
  m_exportRow = row(8, {m_exportSlot, m_replace});
  auto *rowLayout = qobject_cast<QBoxLayout *>(m_exportRow->layout());
  rowLayout->setStretchFactor(m_exportSlot, 1);
  rowLayout->setStretchFactor(m_replace, 1);
  m_chipSlot = new Slot;
  m_error = new InspectorHint(QString(), orange());
  m_error->setObjectName(QStringLiteral("StudioAudioImportError"));

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(volumeField);
  layout->addWidget(m_exportRow);
  layout->addWidget(m_chipSlot);
  layout->addWidget(m_error);
  using M = RecordingStudioModel;
  follow(this, model,
         {&M::hasRecordedAudioChanged, &M::replacementAudioChanged, &M::replacementAudioErrorChanged,
          &M::audioVolumeChanged, &M::audioExportStateChanged, &M::durationChanged},
         [this] { refresh(); });
}

void StudioAudioControls::refresh() {
  const bool hasSound = m_model.hasRecordedAudio() || m_model.replacementAudio().has_value();
  m_volume->parentWidget()->setVisible(hasSound);
  m_volume->setValue(Summaries::shownNumber(m_model.audioVolume()));
  m_exportSlot->setVisible(hasSound);
  m_replace->setTitle(m_model.hasRecordedAudio() ? audioText("Replace") : audioText("Add"));
  m_replace->setToolTip(m_model.hasRecordedAudio() ? audioText("Swap in an audio file, aligned to the start of the edited timeline")
                                                   : audioText("Lay an audio file over this silent recording"));
  rebuildExportFace();
  rebuildChip();
  m_error->setVisible(m_model.replacementAudioError().has_value());
  m_error->setText(m_model.replacementAudioError().value_or(QString()));
}

void StudioAudioControls::rebuildExportFace() {
  const RecordingStudioExportState &state = m_model.audioExportState();
  const int phase = exportPhase(state);
  if (phase == m_facePhase && state.kind == RecordingStudioExportState::Kind::exporting && m_exportFace) {
    // Only the progress moved.
    if (auto *ring = m_exportFace->findChild<StudioProgressRing *>()) ring->setProgress(state.progress);
    if (auto *label = m_exportFace->findChild<KitLabel *>(QStringLiteral("StudioAudioExportPercent")))
      label->setText(QStringLiteral("%1%").arg(qlonglong(std::round(Summaries::shownNumber(state.progress) * 100))));
    return;
  }
  m_facePhase = phase;
  QWidget *face = nullptr;
  switch (state.kind) {
  case RecordingStudioExportState::Kind::idle: {
    auto *button = new InspectorActionButton(audioText("Export\u2026"), QStringLiteral("arrow.down.circle"), std::nullopt,
                                             false, [this] { openExportOptions(); });
    button->setObjectName(QStringLiteral("StudioAudioExportFace"));
    button->setToolTip(audioText("Export just the soundtrack of the current cut"));
    face = button;
    break;
  }
  case RecordingStudioExportState::Kind::exporting: {
    auto *percent = new KitLabel(QStringLiteral("%1%").arg(qlonglong(std::round(Summaries::shownNumber(state.progress) * 100))),
                                 Font::inspectorNumeric(), Palette::label());
    percent->setObjectName(QStringLiteral("StudioAudioExportPercent"));
    face = exportChrome(audioText("Cancel"), [this] { m_model.cancelAudioExport(); },
                        {new StudioProgressRing(state.progress, 12), percent});
    break;
  }
  case RecordingStudioExportState::Kind::finished: {
    const QUrl file = state.url;
    face = exportChrome(audioText("Reveal %1 in File Manager").arg(QFileInfo(file.toLocalFile()).fileName()),
                        [this, file] { m_exportController.reveal(file); },
                        {new AudioSymbol(QStringLiteral("checkmark.circle.fill"), 11, Palette::success()),
                         new KitLabel(audioText("Reveal"), Font::inspectorValue(), Palette::label())});
    break;
  }
  case RecordingStudioExportState::Kind::failed:
    face = exportChrome(state.message, [this] { m_model.exportAudio(); },
                        {new AudioSymbol(QStringLiteral("exclamationmark.triangle.fill"), 11, orange()),
                         new KitLabel(audioText("Retry"), Font::inspectorValue(), Palette::label())});
    break;
  }
  m_exportFace = face;
  static_cast<Slot *>(m_exportSlot)->setContent(face);
}

void StudioAudioControls::rebuildChip() {
  const auto &replacement = m_model.replacementAudio();
  if (!replacement) {
    m_chip = nullptr;
    static_cast<Slot *>(m_chipSlot)->setContent(nullptr);
    m_chipSlot->hide();
    return;
  }
  auto *content = new QWidget;
  auto *chipRow = new QHBoxLayout(content);
  chipRow->setContentsMargins(8, 0, 8, 0);
  chipRow->setSpacing(7);
  chipRow->addWidget(new AudioSymbol(QStringLiteral("waveform"), 11, Palette::highlight()));
  auto *name = new KitLabel(replacement->displayName, Font::inspectorValue(), Palette::label());
  name->setElideMode(Qt::ElideMiddle);
  name->setObjectName(QStringLiteral("StudioReplacementName"));
  chipRow->addWidget(name, 1);
  chipRow->addSpacing(4);
  if (const auto drift = m_model.replacementAudioDrift()) {
    auto *warning = new AudioSymbol(QStringLiteral("exclamationmark.triangle.fill"), 10, orange());
    warning->setObjectName(QStringLiteral("StudioReplacementDrift"));
    warning->setToolTip(Summaries::driftWarning(*drift));
    chipRow->addWidget(warning);
  }
  QFont numeric = Font::inspectorLabel();
  auto *length = new KitLabel(Summaries::clockText(replacement->duration), numeric, Palette::secondaryLabel());
  length->setObjectName(QStringLiteral("StudioReplacementLength"));
  chipRow->addWidget(length);
  auto *chip = new InspectorField(content, 32, 8);
  chip->setObjectName(QStringLiteral("StudioReplacementChip"));
  setPlainToolTip(chip, replacement->displayName);
  m_chip = chip;
  static_cast<Slot *>(m_chipSlot)->setContent(chip);
  m_chipSlot->show();
}

void StudioAudioControls::pickReplacementAudio() {
  // Not blocking the window; the choice arrives when the panel closes.
  delete m_panel;
  auto *panel = new QFileDialog(window(), audioText("Choose Replacement Audio"));
  panel->setObjectName(QStringLiteral("StudioReplacementAudioPanel"));
  panel->setFileMode(QFileDialog::ExistingFile);
  panel->setAcceptMode(QFileDialog::AcceptOpen);
  panel->setNameFilter(audioText("Audio (*.m4a *.mp3 *.wav *.aac *.aif *.aiff *.caf *.flac *.ogg *.opus *.mp4)"));
  panel->setAttribute(Qt::WA_DeleteOnClose);
  connect(panel, &QFileDialog::fileSelected, this, [this](const QString &file) {
    if (!file.isEmpty()) m_model.replaceAudio(QUrl::fromLocalFile(file));
  });
  m_panel = panel;
  panel->open();
}

void StudioAudioControls::openExportOptions() {
  delete m_optionsWindow;
  auto *window = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
  window->setObjectName(QStringLiteral("StudioAudioExportOptionsWindow"));
  window->setAttribute(Qt::WA_TranslucentBackground);
  AppWindowSharing::markOwnWindow(window);
  m_optionsWindow = window;
  auto *hint = new InspectorHint(QString());
  const auto describe = [this, hint] {
    hint->setText(m_model.audioExportFormat() == RecordingAudioFormat::m4a
                      ? audioText("Compact AAC audio, accepted by most enhancement tools.")
                      : audioText("Uncompressed, for tools that accept nothing else."));
  };
  auto *formats = new InspectorSegmented(
      {int(RecordingAudioFormat::m4a), int(RecordingAudioFormat::wav)},
      [this](const QVariant &option) { return option.toInt() == int(m_model.audioExportFormat()); },
      [this, describe](const QVariant &option) {
        m_model.setAudioExportFormat(RecordingAudioFormat(option.toInt()));
        describe();
      },
      [](const QVariant &option) {
        return RecordingAudioFormat(option.toInt()) == RecordingAudioFormat::m4a ? QStringLiteral("M4A")
                                                                                  : QStringLiteral("WAV");
      });
  formats->setObjectName(QStringLiteral("StudioAudioExportFormat"));
  describe();
  auto *popover = new InspectorPopover(
      audioText("Export Audio"), std::nullopt, audioText("Export"), false, 260, [window] { window->hide(); },
      [this, window] {
        window->hide();
        m_model.exportAudio();
      },
      column(8, {formats, hint}));
  auto *frame = new QVBoxLayout(window);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->addWidget(popover);
  window->adjustSize();
  // Below the control, its arrow on the control's bottom edge.
  const QWidget *anchor = m_exportFace ? m_exportFace : m_exportSlot;
  const QPoint below = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()));
  window->move(below.x() - window->width() / 2, below.y() + 6);
  window->show();
  popover->setFocusPolicy(Qt::StrongFocus);
  popover->setFocus(Qt::PopupFocusReason);
}
