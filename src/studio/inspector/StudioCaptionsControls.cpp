#include "StudioCaptionsControls.h"

#include "studio/inspector/StudioDeferredContent.h"
#include "studio/inspector/StudioInspector.h"
#include "studio/inspector/StudioInspectorKit.h"
#include "studio/inspector/StudioInspectorSummaries.h"
#include "studio/inspector/StudioTranscriptEditPanel.h"
#include "studio/model/RecordingStudioModel.h"
#include "ui/EditorSection.h"
#include "ui/Font.h"
#include "ui/InspectorActionButton.h"
#include "ui/InspectorFieldPair.h"
#include "ui/InspectorHint.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorSlider.h"
#include "ui/InspectorToggle.h"
#include "ui/KitButton.h"
#include "ui/Palette.h"
#include "ui/ProgressSpinner.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace StudioInspectorKit;
namespace Summaries = StudioInspectorSummaries;

namespace {

QString captionsText(const char *text) { return QCoreApplication::translate("StudioInspector", text); }

// What the captions show, by the transcription's state and whether lines exist.
struct CaptionsShape {
  RecordingTranscriptionState state;
  bool hasSubtitles = false;
  bool includesMicrophone = false;
  bool operator==(const CaptionsShape &) const = default;
};

CaptionsShape captionsShape(const RecordingStudioModel &model) {
  return {model.transcriptionState(), !model.subtitleTimeline().cues().empty(),
          model.manifest() && model.manifest()->includesMicrophone};
}

QWidget *transcribingHint() { return new InspectorHint(captionsText("Transcribing narration on this computer\u2026")); }

QWidget *failedControls(RecordingStudioModel &model, const QString &message) {
  auto *retry = new InspectorActionButton(captionsText("Try Again"), QStringLiteral("waveform"), std::nullopt, false,
                                          [&model] { model.transcribe(); });
  retry->setObjectName(QStringLiteral("StudioTranscribeRetry"));
  return column(8, {new InspectorHint(message, Palette::warning()), retry});
}

QWidget *transcribeButton(RecordingStudioModel &model) {
  auto *button = new InspectorActionButton(captionsText("Transcribe Narration"), QStringLiteral("waveform"), std::nullopt,
                                           false, [&model] { model.transcribe(); });
  button->setObjectName(QStringLiteral("StudioTranscribe"));
  button->setToolTip(captionsText("Turn your microphone narration into subtitles, transcribed on this computer"));
  return button;
}

InspectorValueFormat percentFormat() {
  InspectorValueFormat format;
  format.multiplier = 100;
  format.suffix = QStringLiteral("%");
  format.step = 0.01;
  format.acceptedSuffixes = {QStringLiteral("%")};
  return format;
}

InspectorValueFormat scaleFormat() {
  InspectorValueFormat format;
  format.fractionDigits = 1;
  format.suffix = QStringLiteral("\u00d7");
  format.step = 0.1;
  format.acceptedSuffixes = {QStringLiteral("\u00d7"), QStringLiteral("x")};
  return format;
}

QWidget *captionControls(RecordingStudioModel &model) {
  auto *position = new InspectorSlider(captionsText("Position"), model.subtitleStyle().verticalPosition, 0.1, 0.95,
                                       percentFormat());
  position->setObjectName(QStringLiteral("StudioSubtitlePosition"));
  QObject::connect(position, &InspectorSlider::valueEdited, position, [&model](double value) {
    SubtitleBarStyle style = model.subtitleStyle();
    style.verticalPosition = value;
    model.setSubtitleStyle(style);
  });
  auto *size = new InspectorSlider(captionsText("Size"), model.subtitleStyle().fontScale, 0.6, 1.8, scaleFormat());
  size->setObjectName(QStringLiteral("StudioSubtitleSize"));
  QObject::connect(size, &InspectorSlider::valueEdited, size, [&model](double value) {
    SubtitleBarStyle style = model.subtitleStyle();
    style.fontScale = value;
    model.setSubtitleStyle(style);
  });
  auto *highlight = new InspectorToggleRow(captionsText("Highlight spoken word"), model.subtitleStyle().highlightsSpokenWord);
  highlight->setObjectName(QStringLiteral("StudioHighlightSpokenWord"));
  QObject::connect(highlight->toggle(), &InspectorToggle::flipped, highlight, [&model](bool on) {
    SubtitleBarStyle style = model.subtitleStyle();
    style.highlightsSpokenWord = on;
    model.setSubtitleStyle(style);
  });
  auto *list = new StudioSubtitleList(model);
  list->setToolTip(captionsText("Click a timestamp to jump there. Edit any line to fix the transcription."));
  QWidget *group = column(8, {new InspectorFieldPair(position, size), highlight, list});
  using M = RecordingStudioModel;
  follow(group, model, {&M::subtitleStyleChanged, &M::transcriptWordsChanged}, [&model, position, size, highlight] {
    position->setValue(Summaries::shownNumber(model.subtitleStyle().verticalPosition));
    size->setValue(Summaries::shownNumber(model.subtitleStyle().fontScale));
    highlight->toggle()->setOn(model.subtitleStyle().highlightsSpokenWord);
    highlight->setVisible(!model.transcriptWords().empty());
  });
  return group;
}

QWidget *subtitleEditor(RecordingStudioModel &model, StudioInspector &inspector) {
  auto *tabContent = new Slot;
  const auto showTab = [&model, &inspector, tabContent] {
    tabContent->setContent(inspector.transcriptTab() == StudioTranscriptTab::captions
                               ? captionControls(model)
                               : static_cast<QWidget *>(new StudioTranscriptEditControls(model)));
  };
  auto *tabs = new InspectorSegmented(
      {int(StudioTranscriptTab::captions), int(StudioTranscriptTab::edit)},
      [&inspector](const QVariant &option) { return option.toInt() == int(inspector.transcriptTab()); },
      [&inspector, showTab](const QVariant &option) {
        if (StudioTranscriptTab(option.toInt()) == inspector.transcriptTab()) return;
        inspector.setTranscriptTab(StudioTranscriptTab(option.toInt()));
        showTab();
      },
      [](const QVariant &option) {
        return StudioTranscriptTab(option.toInt()) == StudioTranscriptTab::captions ? captionsText("Captions")
                                                                                   : captionsText("Edit Video");
      });
  tabs->setObjectName(QStringLiteral("StudioTranscriptTabs"));
  showTab();
  return column(8, {tabs, tabContent});
}

QWidget *transcriptionActions(RecordingStudioModel &model, bool includesMicrophone) {
  QWidget *again = nullptr;
  if (includesMicrophone) {
    auto *button = new InspectorActionButton(captionsText("Transcribe Again"), QStringLiteral("arrow.clockwise"),
                                             std::nullopt, false, [&model] { model.transcribe(); });
    button->setObjectName(QStringLiteral("StudioTranscribeAgain"));
    again = button;
  }
  auto *remove = new InspectorActionButton(captionsText("Remove"), QStringLiteral("trash"),
                                           InspectorActionButton::Role::destructive, false,
                                           [&model] { model.removeTranscription(); });
  remove->setObjectName(QStringLiteral("StudioRemoveSubtitles"));
  remove->setToolTip(captionsText("Remove the subtitles"));
  return row(8, {again, remove});
}

// Minutes and seconds, minutes running past the hour.
QString subtitleClock(double seconds) { return Summaries::clockText(seconds); }

}  // namespace

// The time of a subtitle line: a plain button that jumps there.
class StudioSubtitleTimestamp final : public KitButton {
public:
  StudioSubtitleTimestamp() {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
  }
  void setLook(const QString &text, bool active) {
    m_text = text;
    m_active = active;
    updateGeometry();
    update();
  }
  [[nodiscard]] QString text() const { return m_text; }
  [[nodiscard]] QSize sizeHint() const override {
    return QSize(int(std::ceil(QFontMetricsF(font()).horizontalAdvance(QStringLiteral("00:00")))) + 2, 16);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    QFont face = Font::system(10.5, QFont::Medium);
    painter.setFont(face);
    QColor ink = (m_active ? Palette::highlight() : Palette::secondaryLabel()).resolve(this);
    if (!isEnabled()) ink.setAlphaF(ink.alphaF() * 0.5);
    painter.setPen(ink);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, m_text);
  }

private:
  QString m_text;
  bool m_active = false;
};

namespace StudioCaptionsControls {

std::optional<double> editorTime(const RecordingStudioModel &model, const RecordingSubtitleCue &cue) {
  if (auto start = model.clipTimeline().editorTime(cue.start)) return start;
  return model.clipTimeline().editorTime((cue.start + cue.end) / 2);
}

EditorSection *section(RecordingStudioModel &model, StudioInspector &inspector, QWidget *column) {
  // The section's body is built when it first shows; its header follows the model from the start.
  auto *content = new StudioDeferredContent([&model, &inspector] {
    auto *slot = new Slot;
    auto shape = std::make_shared<std::optional<CaptionsShape>>();
    using M = RecordingStudioModel;
    follow(slot, model,
           {&M::transcriptionStateChanged, &M::subtitleTimelineChanged, &M::subtitleCuesChanged, &M::manifestChanged,
            &M::showsSubtitlesChanged},
           [&model, &inspector, slot, shape] {
             const CaptionsShape now = captionsShape(model);
             const bool countChanged = *shape && now.hasSubtitles && now.state.kind == RecordingTranscriptionState::Kind::idle;
             if (*shape == now && !countChanged) return;
             *shape = now;
             switch (now.state.kind) {
             case RecordingTranscriptionState::Kind::transcribing: slot->setContent(transcribingHint()); return;
             case RecordingTranscriptionState::Kind::failed: slot->setContent(failedControls(model, now.state.message)); return;
             case RecordingTranscriptionState::Kind::idle: break;
             }
             if (!now.hasSubtitles) {
               slot->setContent(transcribeButton(model));
               return;
             }
             auto *edit = new InspectorActionButton(captionsText("Edit ") + Summaries::captionsSummary(model),
                                                    QStringLiteral("text.bubble"), std::nullopt, false,
                                                    [&inspector] { inspector.setPage(StudioInspectorPage::captions); });
             edit->setObjectName(QStringLiteral("StudioEditCaptions"));
             edit->setToolTip(captionsText("Fix lines, style the captions, or cut the video by its transcript"));
             slot->setContent(edit);
           });
    return slot;
  });
  auto *editorSection = inspector.section(QStringLiteral("Captions"), captionsText("Captions"), std::nullopt, std::nullopt,
                                          captionsText("Show subtitles"), content);
  // In its column before it follows the model: shown without a parent, it
  // would flash up as a window of its own.
  editorSection->setParent(column);
  QObject::connect(editorSection, &EditorSection::flipped, editorSection,
                   [&model](bool on) { model.setShowsSubtitles(on); });
  auto *spinner = new ProgressSpinner(12);
  spinner->setObjectName(QStringLiteral("StudioTranscribingIndicator"));
  editorSection->addTrailing(spinner);
  using M = RecordingStudioModel;
  follow(editorSection, model,
         {&M::transcriptionStateChanged, &M::subtitleTimelineChanged, &M::subtitleCuesChanged, &M::manifestChanged,
          &M::showsSubtitlesChanged},
         [&model, editorSection, spinner] {
           const bool toggle = Summaries::hasCaptionsToggle(model);
           editorSection->setVisible(StudioInspectorContent::hasCaptions(model));
           editorSection->setOn(toggle ? std::optional(model.showsSubtitles()) : std::nullopt);
           editorSection->setDetail(toggle && !model.showsSubtitles() ? std::nullopt
                                                                      : std::optional(Summaries::captionsSummary(model)));
           spinner->setVisible(model.transcriptionState().kind == RecordingTranscriptionState::Kind::transcribing);
         });
  return editorSection;
}

QWidget *pageContent(RecordingStudioModel &model, StudioInspector &inspector) {
  auto *content = new Slot;
  auto shape = std::make_shared<std::optional<CaptionsShape>>();
  using M = RecordingStudioModel;
  follow(content, model, {&M::transcriptionStateChanged, &M::subtitleTimelineChanged, &M::manifestChanged},
         [&model, &inspector, content, shape] {
           const CaptionsShape now = captionsShape(model);
           if (*shape == now) return;
           *shape = now;
           switch (now.state.kind) {
           case RecordingTranscriptionState::Kind::transcribing: content->setContent(transcribingHint()); return;
           case RecordingTranscriptionState::Kind::failed:
             content->setContent(failedControls(model, now.state.message));
             return;
           case RecordingTranscriptionState::Kind::idle: break;
           }
           if (!now.hasSubtitles) {
             content->setContent(transcribeButton(model));
             return;
           }
           content->setContent(
               column(8, {subtitleEditor(model, inspector), transcriptionActions(model, now.includesMicrophone)}));
         });
  return content;
}

}  // namespace StudioCaptionsControls

// --- One line ---------------------------------------------------------------------------

StudioSubtitleRow::StudioSubtitleRow(RecordingStudioModel &model, RecordingSubtitleCue cue, QWidget *parent)
    : QWidget(parent), m_model(model), m_cue(std::move(cue)), m_timestamp(new StudioSubtitleTimestamp),
      m_field(new QPlainTextEdit) {
  setObjectName(QStringLiteral("StudioSubtitleRow"));
  setAttribute(Qt::WA_Hover);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(10, 7, 10, 7);
  layout->setSpacing(8);
  layout->addWidget(m_timestamp, 0, Qt::AlignTop);
  layout->addWidget(m_field, 1);
  m_timestamp->setAction([this] { m_model.seekToSubtitle(m_cue); });
  m_field->setFrameShape(QFrame::NoFrame);
  m_field->setFont(Font::inspectorValue());
  m_field->setPlaceholderText(tr("Subtitle"));
  m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  m_field->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
  m_field->document()->setDocumentMargin(0);
  m_field->setPlainText(m_cue.text);
  m_field->installEventFilter(this);
  connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
    fitFieldHeight();
    const QString text = m_field->toPlainText();
    if (text == m_cue.text) return;
    m_cue.text = text;
    m_model.updateSubtitleText(m_cue.id, text);
  });
  fitFieldHeight();
  refreshTime();
}

void StudioSubtitleRow::setCue(const RecordingSubtitleCue &cue) {
  const bool textChanged = cue.text != m_cue.text;
  m_cue = cue;
  if (textChanged && m_field->toPlainText() != cue.text) {
    const QSignalBlocker quiet(m_field);
    m_field->setPlainText(cue.text);
    fitFieldHeight();
  }
  refreshTime();
}

void StudioSubtitleRow::setActive(bool active) {
  if (active == m_active) return;
  m_active = active;
  refreshTime();
  update();
}

QWidget *StudioSubtitleRow::timestampButton() const { return m_timestamp; }

std::optional<double> StudioSubtitleRow::editorTime() const { return StudioCaptionsControls::editorTime(m_model, m_cue); }

QString StudioSubtitleRow::timestamp() const {
  const auto time = editorTime();
  return time ? subtitleClock(*time) : QStringLiteral("\u2013:\u2013\u2013");
}

void StudioSubtitleRow::refreshTime() {
  const bool playable = editorTime().has_value();
  m_timestamp->setLook(timestamp(), m_active);
  m_timestamp->setEnabled(playable);
  m_timestamp->setToolTip(playable ? tr("Jump to this subtitle") : tr("This subtitle's audio was cut out"));
  auto *dim = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
  if (!playable && !dim) {
    dim = new QGraphicsOpacityEffect(this);
    dim->setOpacity(0.5);
    setGraphicsEffect(dim);
  } else if (playable && dim) {
    setGraphicsEffect(nullptr);
  }
}

void StudioSubtitleRow::fitFieldHeight() {
  m_field->document()->setTextWidth(m_field->viewport()->width());
  const int lines = std::max(1, int(m_field->document()->size().height()));
  const int height = lines * QFontMetrics(m_field->font()).lineSpacing() + 2;
  m_field->setFixedHeight(height);
}

void StudioSubtitleRow::mousePressEvent(QMouseEvent *event) {
  m_model.seekToSubtitle(m_cue);
  QWidget::mousePressEvent(event);
}

void StudioSubtitleRow::enterEvent(QEnterEvent *event) {
  if (!m_model.isPlaying())
    if (const auto time = editorTime()) m_model.setHoverPreviewTime(*time);
  QWidget::enterEvent(event);
}

void StudioSubtitleRow::leaveEvent(QEvent *event) {
  // Only this row's own preview ends here: the next row may already show its moment.
  if (!m_model.isPlaying())
    if (const auto time = editorTime(); time && m_model.hoverPreviewTime() == *time) m_model.setHoverPreviewTime(std::nullopt);
  QWidget::leaveEvent(event);
}

bool StudioSubtitleRow::eventFilter(QObject *watched, QEvent *event) {
  if (watched == m_field && event->type() == QEvent::FocusIn) m_model.seekToSubtitle(m_cue);
  if (watched == m_field && event->type() == QEvent::Resize) fitFieldHeight();
  return QWidget::eventFilter(watched, event);
}

void StudioSubtitleRow::paintEvent(QPaintEvent *) {
  if (!m_active) return;
  QPainter painter(this);
  QColor fill = Palette::highlight().resolve(this);
  fill.setAlphaF(0.14);
  painter.fillRect(rect(), fill);
}

// --- The list ---------------------------------------------------------------------------

namespace {

// The list's rounded ground, clipped to its corners.
class SubtitleListGround final : public QWidget {
public:
  SubtitleListGround() { setAttribute(Qt::WA_StyledBackground, false); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, Palette::fill().resolve(this));
  }
};

// A hairline between two lines, inset at its leading edge.
class SubtitleDivider final : public QWidget {
public:
  SubtitleDivider() { setFixedHeight(1); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    QColor line = Palette::hairline().resolve(this);
    line.setAlphaF(line.alphaF() * 0.6);
    painter.fillRect(QRectF(10, 0, width() - 10, 1), line);
  }
};

QWidget *subtitleDivider() { return new SubtitleDivider; }

}  // namespace

StudioSubtitleList::StudioSubtitleList(RecordingStudioModel &model, QWidget *parent) : QScrollArea(parent), m_model(model) {
  setObjectName(QStringLiteral("StudioSubtitleList"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  viewport()->setAutoFillBackground(false);
  rebuild();
  connect(&m_model, &RecordingStudioModel::subtitleCuesChanged, this, &StudioSubtitleList::syncRows);
  connect(&m_model, &RecordingStudioModel::clipTimelineChanged, this, [this] {
    for (StudioSubtitleRow *row : m_rows) row->refreshTime();
  });
  connect(&m_model, &RecordingStudioModel::currentTimeChanged, this, &StudioSubtitleList::followActive);
  connect(&m_model, &RecordingStudioModel::subtitleTimelineChanged, this, &StudioSubtitleList::followActive);
  followActive();
}

QSize StudioSubtitleList::sizeHint() const {
  const int content = widget() ? widget()->sizeHint().height() : 0;
  return QSize(200, std::min(300, content));
}

void StudioSubtitleList::rebuild() {
  auto *ground = new SubtitleListGround;
  auto *layout = new QVBoxLayout(ground);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_rows.clear();
  const auto &cues = m_model.subtitleCues();
  for (std::size_t i = 0; i < cues.size(); ++i) {
    auto *row = new StudioSubtitleRow(m_model, cues[i]);
    m_rows.push_back(row);
    layout->addWidget(row);
    if (i + 1 < cues.size()) layout->addWidget(subtitleDivider());
  }
  layout->addStretch(1);
  delete takeWidget();
  setWidget(ground);
  setMaximumHeight(300);
  updateGeometry();
}

void StudioSubtitleList::syncRows() {
  const auto &cues = m_model.subtitleCues();
  bool sameLines = std::size_t(m_rows.size()) == cues.size();
  for (std::size_t i = 0; sameLines && i < cues.size(); ++i) sameLines = m_rows[int(i)]->cue().id == cues[i].id;
  if (!sameLines) {
    rebuild();
    followActive();
    return;
  }
  for (std::size_t i = 0; i < cues.size(); ++i) m_rows[int(i)]->setCue(cues[i]);
}

void StudioSubtitleList::followActive() {
  const auto active = m_model.activeSubtitleCue();
  const std::optional<QUuid> id = active ? std::optional(active->id) : std::nullopt;
  for (StudioSubtitleRow *row : m_rows) row->setActive(id && row->cue().id == *id);
  if (id == m_activeID) return;
  m_activeID = id;
  if (!id || !m_model.isPlaying()) return;
  for (StudioSubtitleRow *row : m_rows)
    if (row->cue().id == *id) {
      const int centre = row->y() + row->height() / 2;
      verticalScrollBar()->setValue(centre - viewport()->height() / 2);
    }
}
