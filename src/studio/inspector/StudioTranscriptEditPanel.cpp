#include "StudioTranscriptEditPanel.h"

#include "studio/inspector/StudioInspectorKit.h"
#include "studio/model/RecordingStudioModel.h"
#include "studio/transcription/TranscriptEditPlanner.h"
#include "ui/BandedScrollBarStyle.h"
#include "ui/Font.h"
#include "ui/InspectorActionButton.h"
#include "ui/InspectorHint.h"
#include "ui/InspectorIconButton.h"
#include "ui/Palette.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace StudioInspectorKit;

namespace {

constexpr double kWordPadX = 1.5;
constexpr double kWordPadY = 1;
constexpr double kFlowInset = 8;
constexpr double kFlowSpacingY = 3;

QString transcriptText(const char *text) { return QCoreApplication::translate("StudioInspector", text); }

QFont wordFont() { return Font::system(11.5); }

}  // namespace

namespace TranscriptFlowLayout {

Placement place(const std::vector<QSizeF> &sizes, double width, double spacingX, double spacingY) {
  const double available = width > 0 ? width : 240;
  Placement result;
  double x = 0;
  double y = 0;
  double lineHeight = 0;
  for (const QSizeF &size : sizes) {
    if (x > 0 && x + size.width() > available) {
      y += lineHeight + spacingY;
      x = 0;
      lineHeight = 0;
    }
    result.frames.emplace_back(QPointF(x, y), size);
    x += size.width() + spacingX;
    lineHeight = std::max(lineHeight, size.height());
  }
  result.size = QSizeF(available, y + lineHeight);
  return result;
}

}  // namespace TranscriptFlowLayout

namespace StudioTranscriptCounts {

int fillerCount(const RecordingStudioModel &model) {
  const auto &words = model.transcriptWords();
  int count = 0;
  for (int index : TranscriptEditPlanner::fillerIndices(words)) {
    if (index < 0 || index >= int(words.size())) continue;
    const auto &word = words[std::size_t(index)];
    if (model.clipTimeline().editorTime((word.start + word.end) / 2)) ++count;
  }
  return count;
}

int pauseCount(const RecordingStudioModel &model) {
  int count = 0;
  for (const auto &range : TranscriptEditPlanner::silenceCutRanges(model.transcriptWords(), model.sourceDuration())) {
    if (!(range.upper > range.lower)) continue;
    const bool kept = std::any_of(model.clipTimeline().segments.begin(), model.clipTimeline().segments.end(),
                                  [&](const RecordingClipSegment &segment) {
                                    return std::min(segment.sourceEnd, range.upper) >
                                           std::max(segment.sourceStart, range.lower);
                                  });
    if (kept) ++count;
  }
  return count;
}

}  // namespace StudioTranscriptCounts

// --- The word flow ----------------------------------------------------------------------

StudioTranscriptWordFlow::StudioTranscriptWordFlow(RecordingStudioModel &model, StudioTranscriptEditPanel &panel,
                                                   QWidget *parent)
    : QWidget(parent), m_model(model), m_panel(panel) {
  setObjectName(QStringLiteral("StudioTranscriptWordFlow"));
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setCursor(Qt::PointingHandCursor);
}

std::vector<QSizeF> StudioTranscriptWordFlow::tokenSizes() const {
  const QFontMetricsF metrics(wordFont());
  std::vector<QSizeF> sizes;
  for (const auto &word : m_model.transcriptWords())
    sizes.emplace_back(metrics.horizontalAdvance(word.text.trimmed()) + 2 * kWordPadX, metrics.height() + 2 * kWordPadY);
  return sizes;
}

TranscriptFlowLayout::Placement StudioTranscriptWordFlow::placement(int width) const {
  return TranscriptFlowLayout::place(tokenSizes(), width - 2 * kFlowInset, 0, kFlowSpacingY);
}

int StudioTranscriptWordFlow::heightForWidth(int width) const {
  return int(std::ceil(placement(width).size.height() + 2 * kFlowInset));
}

QSize StudioTranscriptWordFlow::sizeHint() const { return QSize(240, heightForWidth(std::max(width(), 240))); }

QRectF StudioTranscriptWordFlow::wordFrame(int index) const {
  const auto placed = placement(width());
  if (index < 0 || index >= int(placed.frames.size())) return {};
  return placed.frames[std::size_t(index)].translated(kFlowInset, kFlowInset);
}

void StudioTranscriptWordFlow::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  setMinimumHeight(heightForWidth(width()));
  Q_EMIT heightNeeded(heightForWidth(width()));
}

void StudioTranscriptWordFlow::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath ground;
  ground.addRoundedRect(QRectF(rect()), 8, 8);
  painter.fillPath(ground, Palette::fill().resolve(this));
  painter.setFont(wordFont());
  const auto placed = placement(width());
  const auto &words = m_model.transcriptWords();
  const auto selection = m_panel.selection();
  const auto active = m_model.activeTranscriptWordIndex();
  const QColor highlight = Palette::highlight().resolve(this);
  const QColor primary = Palette::label().resolve(this);
  const QColor secondary = Palette::secondaryLabel().resolve(this);
  for (std::size_t i = 0; i < words.size() && i < placed.frames.size(); ++i) {
    const int index = int(i);
    const QRectF frame = placed.frames[i].translated(kFlowInset, kFlowInset);
    const bool selected = selection && selection->first <= index && index <= selection->second;
    const bool cut = !m_model.transcriptWordSurvives(index);
    std::optional<QColor> fill;
    if (selected) {
      fill = highlight;
      fill->setAlphaF(cut ? 0.12 : 0.24);
    } else if (active == index && !cut) {
      fill = highlight;
      fill->setAlphaF(0.2);
    } else if (m_model.isFillerWord(index) && !cut) {
      fill = QColor(255, 149, 0);
      fill->setAlphaF(0.16);
    }
    if (fill) {
      QPainterPath shape;
      shape.addRoundedRect(frame, 2, 2);
      painter.fillPath(shape, *fill);
    }
    QColor ink = cut ? secondary : primary;
    if (cut) ink.setAlphaF(0.45);
    painter.setPen(ink);
    const QRectF text = frame.adjusted(kWordPadX, kWordPadY, -kWordPadX, -kWordPadY);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, words[i].text.trimmed());
    if (cut) {
      QColor strike = secondary;
      strike.setAlphaF(0.6);
      painter.setPen(QPen(strike, 1));
      painter.drawLine(QPointF(text.left(), text.center().y()), QPointF(text.right(), text.center().y()));
    }
  }
}

void StudioTranscriptWordFlow::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  m_panel.setFocus(Qt::MouseFocusReason);
  const auto placed = placement(width());
  for (std::size_t i = 0; i < placed.frames.size(); ++i)
    if (placed.frames[i].translated(kFlowInset, kFlowInset).contains(event->position())) {
      // The modifiers of this very click, not whatever is held later.
      m_panel.handleTap(int(i), event->modifiers());
      return;
    }
}

// --- The panel --------------------------------------------------------------------------

StudioTranscriptEditPanel::StudioTranscriptEditPanel(RecordingStudioModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_scroll(new QScrollArea), m_flow(new StudioTranscriptWordFlow(model, *this)) {
  setObjectName(QStringLiteral("StudioTranscriptEditPanel"));
  setFocusPolicy(Qt::ClickFocus);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(true);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->setMaximumHeight(260);
  m_scroll->setWidget(m_flow);
  m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  m_scroll->viewport()->setAutoFillBackground(false);
  BandedScrollBarStyle::applyTo(*m_scroll);
  m_cut = new InspectorActionButton(transcriptText("Cut Word"), QStringLiteral("scissors"),
                                    InspectorActionButton::Role::destructive, false, [this] { cutSelection(); });
  m_cut->setObjectName(QStringLiteral("StudioCutWords"));
  auto *clear = new InspectorClearButton(transcriptText("Clear selection"), [this] { clearSelection(); });
  clear->setObjectName(QStringLiteral("StudioClearWordSelection"));
  m_cutRow = row(6, {m_cut, clear});
  qobject_cast<QBoxLayout *>(m_cutRow->layout())->setStretchFactor(m_cut, 1);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(m_scroll);
  layout->addWidget(m_cutRow);
  setSelection(std::nullopt);
  // The area is as tall as its words, up to 260 points; past that it scrolls.
  connect(m_flow, &StudioTranscriptWordFlow::heightNeeded, this,
          [this](int height) { m_scroll->setFixedHeight(std::min(260, height)); });
  using M = RecordingStudioModel;
  // The selection is a range of positions: after new words it marks the words now there.
  connect(&m_model, &M::transcriptWordsChanged, this, [this] {
    m_flow->updateGeometry();
    m_flow->setMinimumHeight(m_flow->heightForWidth(m_flow->width()));
    m_scroll->setFixedHeight(std::min(260, m_flow->heightForWidth(m_flow->width())));
    m_flow->update();
  });
  connect(&m_model, &M::clipTimelineChanged, m_flow, qOverload<>(&QWidget::update));
  connect(&m_model, &M::activeTranscriptWordIndexChanged, this, &StudioTranscriptEditPanel::followActiveWord);
}

void StudioTranscriptEditPanel::setSelection(std::optional<Selection> selection) {
  m_selection = selection;
  m_cutRow->setVisible(selection.has_value());
  if (selection) {
    const int count = selection->second - selection->first + 1;
    m_cut->setTitle(count == 1 ? transcriptText("Cut Word") : transcriptText("Cut %1 Words").arg(count));
  }
  m_flow->update();
}

void StudioTranscriptEditPanel::handleTap(int index, Qt::KeyboardModifiers modifiers) {
  if (modifiers.testFlag(Qt::ShiftModifier) && m_selection) {
    setSelection(Selection{std::min(m_selection->first, index), std::max(m_selection->second, index)});
    return;
  }
  setSelection(Selection{index, index});
  m_model.seekToTranscriptWord(index);
}

void StudioTranscriptEditPanel::cutSelection() {
  if (!m_selection) return;
  const Selection words = *m_selection;
  m_model.cutTranscriptWords(words.first, words.second);
  setSelection(std::nullopt);
}

void StudioTranscriptEditPanel::clearSelection() { setSelection(std::nullopt); }

bool StudioTranscriptEditPanel::event(QEvent *event) {
  // The window's Delete (remove the lane's item) and Escape (back to the look
  // page) would take these keys first: with the focus here they are ours.
  if (event->type() == QEvent::ShortcutOverride) {
    auto *key = static_cast<QKeyEvent *>(event);
    const bool cuts = (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) &&
                      key->modifiers() == Qt::NoModifier;
    const bool clears = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && m_selection;
    if (cuts || clears) {
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

void StudioTranscriptEditPanel::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
    cutSelection();
    return;
  }
  if (event->key() == Qt::Key_Escape && m_selection) {
    clearSelection();
    return;
  }
  QWidget::keyPressEvent(event);
}

void StudioTranscriptEditPanel::followActiveWord() {
  m_flow->update();
  const auto active = m_model.activeTranscriptWordIndex();
  if (!active || !m_model.isPlaying() || m_selection) return;
  const QRectF frame = m_flow->wordFrame(*active);
  if (frame.isEmpty()) return;
  m_scroll->verticalScrollBar()->setValue(int(frame.center().y() - m_scroll->viewport()->height() / 2.0));
}

// --- The tab ----------------------------------------------------------------------------

StudioTranscriptEditControls::StudioTranscriptEditControls(RecordingStudioModel &model, QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("StudioTranscriptEditControls"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto *older = new InspectorHint(transcriptText(
      "This transcription predates editing by text. Transcribe again to cut the video from its transcript."));
  m_panel = new StudioTranscriptEditPanel(model);
  auto *fillers = new InspectorActionButton(QString(), QStringLiteral("scissors"), std::nullopt, false,
                                            [&model] { model.removeFillerWords(); });
  fillers->setObjectName(QStringLiteral("StudioCutFillers"));
  fillers->setToolTip(transcriptText("Cut every filler word, like \u201cum\u201d and \u201cuh\u201d"));
  auto *pauses = new InspectorActionButton(QString(), QStringLiteral("waveform.badge.minus"), std::nullopt, false,
                                           [&model] { model.trimNarrationSilences(); });
  pauses->setObjectName(QStringLiteral("StudioTrimSilences"));
  pauses->setToolTip(transcriptText("Trim long pauses in the narration"));
  QWidget *shortcuts = row(8, {fillers, pauses});
  auto *hint = new InspectorHint(transcriptText("Click a word to jump there. Shift-click to select a passage, then cut it."));
  layout->addWidget(older);
  layout->addWidget(m_panel);
  layout->addWidget(shortcuts);
  layout->addWidget(hint);
  using M = RecordingStudioModel;
  follow(this, model, {&M::transcriptWordsChanged, &M::clipTimelineChanged, &M::sourceDurationChanged},
         [&model, older, panel = m_panel, fillers, pauses, shortcuts, hint] {
           const bool hasWords = !model.transcriptWords().empty();
           older->setVisible(!hasWords);
           panel->setVisible(hasWords);
           hint->setVisible(hasWords);
           const int fillerCount = StudioTranscriptCounts::fillerCount(model);
           const int pauseCount = StudioTranscriptCounts::pauseCount(model);
           fillers->setTitle(transcriptText("Fillers (%1)").arg(fillerCount));
           pauses->setTitle(transcriptText("Silences (%1)").arg(pauseCount));
           fillers->setVisible(fillerCount > 0);
           pauses->setVisible(pauseCount > 0);
           shortcuts->setVisible(hasWords && (fillerCount > 0 || pauseCount > 0));
         });
}
