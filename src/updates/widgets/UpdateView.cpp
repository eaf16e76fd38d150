#include "UpdateView.h"

#include "artwork/MascotArt.h"
#include "ui/AppearanceScope.h"
#include "ui/BrandFonts.h"
#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/KitLabel.h"
#include "ui/Motion.h"
#include "ui/Palette.h"
#include "ui/SpringAnimator.h"
#include "updates/widgets/UpdateButtonStyle.h"
#include "updates/widgets/UpdateCheckbox.h"
#include "updates/widgets/UpdateStyle.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString viewTr(const char *text) { return QCoreApplication::translate("UpdateView", text); }

constexpr int kTextColumnWidth = UpdateView::kWidth - 2 * 18 - 96 - 16;
constexpr int kNoteMaximumLines = 3;

// A text of at most `maximumLines` wrapped lines, the last cut with an ellipsis.
class ClampedText final : public QWidget {
public:
  ClampedText(QString text, QFont font, DynamicColor color, int maximumLines)
      : m_text(std::move(text)), m_font(std::move(font)), m_color(std::move(color)), m_maximumLines(maximumLines) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }

  [[nodiscard]] QString text() const { return m_text; }
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override { return int(std::ceil(lines(width).size() * lineHeight())); }
  [[nodiscard]] QSize sizeHint() const override { return QSize(kTextColumnWidth, heightForWidth(kTextColumnWidth)); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(m_color.resolve(this));
    qreal y = 0;
    for (const QString &line : lines(width())) {
      painter.drawText(QRectF(0, y, width(), lineHeight()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
      y += lineHeight();
    }
  }

private:
  [[nodiscard]] qreal lineHeight() const { return QFontMetricsF(m_font).lineSpacing(); }

  [[nodiscard]] QStringList lines(int width) const {
    QTextLayout layout(m_text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList result;
    while (true) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(width);
      if (result.size() == m_maximumLines - 1) {
        const QString rest = m_text.mid(line.textStart());
        result << QFontMetricsF(m_font).elidedText(rest, Qt::ElideRight, width);
        break;
      }
      result << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return result;
  }

  QString m_text;
  QFont m_font;
  DynamicColor m_color;
  int m_maximumLines;
};

}  // namespace

// The mascot's pose, fitted into 92 × 76 points on a rounded 96-point square.
class UpdateView::PosePicture final : public QWidget {
public:
  PosePicture() {
    setFixedSize(96, 96);
    AppearanceScope::repaintOnChange(this);
  }

  void setPose(const QString &name) {
    if (name == m_name) return;
    m_name = name;
    m_image = MascotArt::picture(name);
    update();
  }
  [[nodiscard]] const QString &pose() const { return m_name; }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.fillPath(Drawing::continuousRoundedRect(QRectF(rect()), 26), UpdateStyle::poboBackground().resolve(this));
    if (m_image.isNull()) return;
    QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(92, 76), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(target, m_image);
  }

private:
  QString m_name;
  QImage m_image;
};

// "What changed in" the version, then one line per note, on a tinted box.
class UpdateView::NotesBox final : public QWidget {
public:
  NotesBox() {
    m_stack = new QVBoxLayout(this);
    // Two more points stand above the box.
    m_stack->setContentsMargins(10, 2 + 8, 10, 8);
    m_stack->setSpacing(3);
    QFont bold = Font::dsCallout();
    bold.setWeight(QFont::Bold);
    m_header = new KitLabel(QString(), bold, Palette::label());
    m_stack->addWidget(m_header);
    AppearanceScope::repaintOnChange(this);
  }

  void display(const QString &version, const QStringList &notes) {
    m_header->setText(viewTr("What changed in %1").arg(version));
    if (notes == m_notes) return;
    m_notes = notes;
    for (ClampedText *line : std::as_const(m_lines)) delete line;
    m_lines.clear();
    for (const QString &note : notes) {
      auto *line = new ClampedText(note, Font::dsCallout(), Palette::label(), kNoteMaximumLines);
      m_stack->addWidget(line);
      m_lines << line;
    }
  }
  // The box's height at `width`, counted from its parts (the layouts may not
  // have caught up with a change yet).
  [[nodiscard]] int heightFor(int width) const {
    const QMargins margins = m_stack->contentsMargins();
    const int inner = width - margins.left() - margins.right();
    int height = margins.top() + margins.bottom() + m_header->sizeHint().height();
    for (const ClampedText *line : m_lines) height += m_stack->spacing() + line->heightForWidth(inner);
    return height;
  }
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override { return heightFor(width); }

  [[nodiscard]] QStringList lines() const {
    QStringList texts;
    for (const ClampedText *line : m_lines) texts << line->text();
    return texts;
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Drawing::continuousRoundedRect(QRectF(rect()).adjusted(0, 2, 0, 0), 10),
                     UpdateStyle::fill().resolve(this));
  }

private:
  QVBoxLayout *m_stack;
  KitLabel *m_header;
  QStringList m_notes;
  QList<ClampedText *> m_lines;
};

// The stage's label and the percentage above a capsule bar.
class UpdateView::ProgressBlock final : public QWidget {
public:
  ProgressBlock() {
    setFixedHeight(int(std::ceil(6 + QFontMetricsF(Font::dsCaption()).height() + 5 + 6)));
    AppearanceScope::repaintOnChange(this);
  }

  void display(const QString &label, double progress, const QString &title) {
    m_label = label;
    m_progress = progress;
    setAccessibleName(title);
    setAccessibleDescription(viewTr("%1%").arg(UpdateView::percentage(progress)));
    update();
  }
  [[nodiscard]] const QString &label() const { return m_label; }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor secondary = Palette::secondaryLabel().resolve(this);
    const qreal labelHeight = QFontMetricsF(Font::dsCaption()).height();
    const QRectF labels(0, 6, width(), labelHeight);
    painter.setPen(secondary);
    painter.setFont(Font::dsCaption());
    painter.drawText(labels, Qt::AlignLeft | Qt::AlignVCenter, m_label);
    painter.setFont(BrandFonts::monospaced(11));
    painter.drawText(labels, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1%").arg(UpdateView::percentage(m_progress)));
    const QRectF track(0, labels.bottom() + 5, width(), 6);
    painter.fillPath(Drawing::capsule(track), UpdateStyle::fill().resolve(this));
    const double fraction = UpdateView::barFraction(m_progress);
    if (fraction > 0)
      painter.fillPath(Drawing::capsule(QRectF(track.topLeft(), QSizeF(std::max(track.width() * fraction, 6.0), 6))),
                       Palette::accent().resolve(this));
  }

private:
  QString m_label;
  double m_progress = 0;
};

UpdateView::UpdateView(UpdateModel &model, QWidget *parent) : QWidget(parent), m_model(model) {
  setObjectName(QStringLiteral("UpdateView"));
  setFixedWidth(kWidth);
  AppearanceScope::repaintOnChange(this);
  build();
  connect(&m_model, &UpdateModel::changed, this, &UpdateView::refresh);
  refresh();
}

UpdateView::~UpdateView() = default;

QString UpdateView::poseName(UpdateModel::Stage stage) {
  switch (stage) {
  case UpdateModel::Stage::checking:
  case UpdateModel::Stage::found:
  case UpdateModel::Stage::downloading:
  case UpdateModel::Stage::verifying: return QStringLiteral("PoboComIdeia");
  case UpdateModel::Stage::ready:
  case UpdateModel::Stage::installing:
  case UpdateModel::Stage::upToDate: return QStringLiteral("PoboFeliz");
  case UpdateModel::Stage::failed: return QStringLiteral("PoboPensando");
  case UpdateModel::Stage::skipped: return QStringLiteral("PoboNormal");
  case UpdateModel::Stage::later: return QStringLiteral("PoboDormindo");
  case UpdateModel::Stage::done: return QStringLiteral("PoboCelebrando");
  }
  return {};
}

int UpdateView::percentage(double progress) {
  // Not finite: nothing done. The driver only passes 0...1; the bound keeps the int whole.
  if (!std::isfinite(progress)) return 0;
  return int(std::clamp(std::round(progress * 100), -1.0e9, 1.0e9));
}

double UpdateView::barFraction(double progress) {
  if (!(progress > 0)) return 0;
  return progress > 1 ? 1 : progress;
}

void UpdateView::build() {
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  m_content = new QWidget;
  auto *content = new QVBoxLayout(m_content);
  content->setContentsMargins(0, 0, 0, 0);
  content->setSpacing(0);
  root->addWidget(m_content, 1);

  auto *top = new QHBoxLayout;
  top->setContentsMargins(18, 16, 18, 12);
  top->setSpacing(16);
  top->setAlignment(Qt::AlignTop);
  m_pose = new PosePicture;
  m_pose->setAccessibleName(QString());
  top->addWidget(m_pose, 0, Qt::AlignTop);
  auto *column = new QVBoxLayout;
  column->setSpacing(6);
  m_title = new KitLabel(QString(), Font::system(16, QFont::Bold), Palette::label());
  m_title->setObjectName(QStringLiteral("UpdateTitle"));
  m_title->setWraps(true);
  m_title->setFixedWidth(kTextColumnWidth);
  column->addWidget(m_title);
  m_detail = new KitLabel(QString(), Font::dsCallout(), Palette::secondaryLabel());
  m_detail->setObjectName(QStringLiteral("UpdateDetail"));
  m_detail->setWraps(true);
  m_detail->setFixedWidth(kTextColumnWidth);
  column->addWidget(m_detail);
  m_notes = new NotesBox;
  m_notes->setObjectName(QStringLiteral("UpdateNotes"));
  m_notes->setFixedWidth(kTextColumnWidth);
  column->addWidget(m_notes);
  m_progress = new ProgressBlock;
  m_progress->setObjectName(QStringLiteral("UpdateProgress"));
  m_progress->setFixedWidth(kTextColumnWidth);
  column->addWidget(m_progress);
  column->addStretch(1);
  top->addLayout(column, 1);
  content->addLayout(top, 1);

  auto *footerRow = new QWidget;
  footerRow->setFixedHeight(30 + 14);
  m_footer = new QHBoxLayout(footerRow);
  m_footer->setContentsMargins(18, 0, 18, 14);
  m_footer->setSpacing(8);
  m_checkbox = new UpdateCheckbox(viewTr("Install the next ones by myself"));
  m_checkbox->setObjectName(QStringLiteral("UpdateAutoInstall"));
  connect(m_checkbox, &QAbstractButton::toggled, this, [this](bool on) { m_model.setAutoInstall(on); });
  m_footer->addWidget(m_checkbox);
  m_footer->addStretch(1);
  using UpdateButtonStyle::Kind;
  m_cancel = addButton(viewTr("Cancel"), Kind::plain, &UpdateModel::onCancel);
  m_skip = addButton(viewTr("Skip this version"), Kind::plain, &UpdateModel::onSkip);
  m_later = addButton(viewTr("Later"), Kind::secondary, &UpdateModel::onLater);
  m_install = addButton(viewTr("Install and reopen"), Kind::primary, &UpdateModel::onInstall);
  m_reopen = addButton(viewTr("Reopen now"), Kind::primary, &UpdateModel::onRelaunch);
  m_close = addButton(viewTr("Close"), Kind::secondary, &UpdateModel::onClose);
  m_showAgain = addButton(viewTr("Show the notice again"), Kind::secondary, &UpdateModel::onShowAgain);
  content->addWidget(footerRow);

  for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
    auto *shortcut = new QShortcut(key, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &UpdateView::pressDefault);
  }
  auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &UpdateView::pressCancel);

  m_fade = new QGraphicsOpacityEffect(m_content);
  m_fade->setOpacity(1.0);
  m_content->setGraphicsEffect(m_fade);
  m_fadeSpring = new SpringAnimator(1.0, this);
  connect(m_fadeSpring, &SpringAnimator::valueChanged, m_fade, [this](double value) {
    m_fade->setOpacity(std::clamp(value, 0.0, 1.0));
  });
}

UpdateButtonStyle::Pill *UpdateView::addButton(const QString &title, UpdateButtonStyle::Kind kind,
                                               std::function<void()> UpdateModel::*callback) {
  auto *button = new UpdateButtonStyle::Pill(title, kind);
  button->setAction([this, callback] { run(callback); });
  m_footer->addWidget(button);
  return button;
}

void UpdateView::run(std::function<void()> UpdateModel::*callback) {
  // Read at the moment of the press; the callback may replace itself.
  const auto action = m_model.*callback;
  if (action) action();
}

void UpdateView::pressDefault() {
  for (UpdateButtonStyle::Pill *button : {m_install, m_reopen, m_close})
    if (button->isVisibleTo(this) && button->isEnabled()) {
      button->click();
      return;
    }
}

void UpdateView::pressCancel() {
  for (UpdateButtonStyle::Pill *button : {m_cancel, m_later})
    if (button->isVisibleTo(this) && button->isEnabled()) {
      button->click();
      return;
    }
}

void UpdateView::refresh() {
  using Stage = UpdateModel::Stage;
  const Stage stage = m_model.stage();
  if (m_shownStage && *m_shownStage != stage) {
    // A new stage settles in with the quick spring; at once under reduced motion.
    m_fadeSpring->jumpTo(0.35);
    m_fade->setOpacity(0.35);
    m_fadeSpring->animateTo(1.0, Animation::morphQuick());
    if (Motion::reduced()) m_fade->setOpacity(1.0);
  }
  m_shownStage = stage;

  m_pose->setPose(poseName(stage));
  m_title->setText(m_model.title());
  const QString detail = m_model.detail();
  m_detail->setText(detail);
  m_detail->setVisible(!detail.isEmpty());
  const bool notes = stage == Stage::found && !m_model.notes().isEmpty();
  if (notes) m_notes->display(m_model.newVersion(), m_model.notes());
  m_notes->setVisible(notes);
  const bool progress = stage == Stage::downloading || stage == Stage::verifying;
  if (progress)
    m_progress->display(stage == Stage::verifying ? viewTr("Checking") : viewTr("Downloading"), m_model.progress(),
                     m_model.title());
  m_progress->setVisible(progress);

  const bool found = stage == Stage::found;
  m_checkbox->setVisible(found && m_model.canAutoInstall());
  {
    const QSignalBlocker quiet(m_checkbox);
    m_checkbox->setChecked(m_model.autoInstall());
  }
  m_cancel->setVisible(stage == Stage::checking || stage == Stage::downloading);
  m_skip->setVisible(found && m_model.canSkip());
  m_later->setVisible(found);
  m_install->setText(m_model.opensPageOnly() ? viewTr("Open the page") : viewTr("Install and reopen"));
  m_install->setVisible(found);
  m_reopen->setVisible(stage == Stage::ready);
  m_reopen->setEnabled(!m_model.isRecording() && m_model.relaunchHold() == RelaunchHold::none);
  m_close->setVisible(stage == Stage::upToDate || stage == Stage::failed || stage == Stage::done);
  m_showAgain->setVisible(stage == Stage::skipped || stage == Stage::later);
  update();
  Q_EMIT contentChanged();
}

int UpdateView::preferredHeight() const {
  // Counted from the parts, so that it is right at once after a change of the model.
  constexpr int kTopRowMargins = 16 + 12;
  constexpr int kColumnSpacing = 6;
  constexpr int kFooterHeight = 30 + 14;
  int column = m_title->heightForWidth(kTextColumnWidth);
  if (!m_detail->isHidden()) column += kColumnSpacing + m_detail->heightForWidth(kTextColumnWidth);
  if (!m_notes->isHidden()) column += kColumnSpacing + m_notes->heightFor(kTextColumnWidth);
  if (!m_progress->isHidden()) column += kColumnSpacing + m_progress->height();
  return std::max(kMinimumHeight, kTopRowMargins + std::max(column, m_pose->height()) + kFooterHeight);
}

QList<UpdateButtonStyle::Pill *> UpdateView::footerButtons() const {
  QList<UpdateButtonStyle::Pill *> shown;
  for (UpdateButtonStyle::Pill *button : {m_cancel, m_skip, m_later, m_install, m_reopen, m_close, m_showAgain})
    if (button->isVisibleTo(this)) shown << button;
  return shown;
}

QString UpdateView::titleText() const { return m_title->text(); }
QString UpdateView::detailText() const { return m_detail->text(); }
bool UpdateView::showsDetail() const { return m_detail->isVisibleTo(this); }
QStringList UpdateView::noteLines() const { return m_notes->isVisibleTo(this) ? m_notes->lines() : QStringList(); }
bool UpdateView::showsProgress() const { return m_progress->isVisibleTo(this); }
QString UpdateView::progressLabel() const { return m_progress->label(); }

void UpdateView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), Palette::panel().resolve(this));
}
