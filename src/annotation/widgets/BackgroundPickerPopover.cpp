#include "BackgroundPickerPopover.h"

#include "ui/BandedScrollBarStyle.h"
#include "ui/Font.h"
#include "ui/KitButton.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"
#include "ui/PlainToolTip.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kBackgroundPopoverPadding = 14;

// The header's plain "None": secondary text that previews the empty fill under the pointer.
class BackgroundPopoverNoneButton final : public KitButton {
public:
  BackgroundPopoverNoneButton(std::function<void(bool hovering)> onHover, QWidget *parent)
      : KitButton(parent), m_onHover(std::move(onHover)) {
    setText(BackgroundPickerPopover::tr("None"));
    setAccessibleName(text());
    setFont(Font::inspectorValue());
  }

  [[nodiscard]] QSize sizeHint() const override {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 4, metrics.height() + 4};
  }

protected:
  void enterEvent(QEnterEvent *event) override {
    KitButton::enterEvent(event);
    if (m_onHover) m_onHover(true);
  }
  void leaveEvent(QEvent *event) override {
    KitButton::leaveEvent(event);
    if (m_onHover) m_onHover(false);
  }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(Palette::secondaryLabel().resolve(isDark()));
    painter.drawText(rect(), Qt::AlignCenter, text());
  }

private:
  std::function<void(bool)> m_onHover;
};

}  // namespace

BackgroundPickerPopover::BackgroundPickerPopover(const AnnotationBackgroundPickerCollaborators &sources,
                                                 QList<AnnotationWallpaperPack> packs, Callbacks callbacks,
                                                 QWidget *parent)
    : QWidget(parent), m_callbacks(std::move(callbacks)) {
  setFixedSize(kSize);
  auto *stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);

  auto *header = new QWidget(this);
  header->setFixedHeight(44);
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(kBackgroundPopoverPadding, 0, kBackgroundPopoverPadding, 0);
  row->setSpacing(8);
  row->addWidget(new KitLabel(tr("Background"), Font::system(13, QFont::DemiBold), Palette::label(), header));
  row->addStretch(1);
  m_none = new BackgroundPopoverNoneButton(
      [this](bool hovering) {
        if (m_callbacks.onPreview) m_callbacks.onPreview(AnnotationBackgroundStyle::none(), hovering);
      },
      header);
  setPlainToolTip(m_none, tr("Remove the background"));
  // The button vanishes under the pointer, so the preview of the empty fill ends first.
  m_none->setAction([this] {
    if (m_callbacks.onEndPreview) m_callbacks.onEndPreview();
    m_callbacks.setStyle(AnnotationBackgroundStyle::none());
    refresh();
  });
  row->addWidget(m_none);
  stack->addWidget(header);

  InspectorBackgroundFillPicker::Callbacks pickerCallbacks = m_callbacks;
  // A choice refreshes the popover too, so "None" comes back with a fill.
  pickerCallbacks.setStyle = [this](const AnnotationBackgroundStyle &style) {
    m_callbacks.setStyle(style);
    m_none->setVisible(!(m_callbacks.style() == AnnotationBackgroundStyle::none()));
  };
  pickerCallbacks.onEditorAction = [] {};
  m_scroll = new QScrollArea(this);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(true);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_scroll->viewport()->setAutoFillBackground(false);
  BandedScrollBarStyle::applyTo(*m_scroll);
  auto *body = new QWidget;
  auto *bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(kBackgroundPopoverPadding, 0, kBackgroundPopoverPadding, kBackgroundPopoverPadding);
  m_picker = new InspectorBackgroundFillPicker(sources, std::move(packs), std::nullopt,
                                               std::move(pickerCallbacks), body);
  bodyLayout->addWidget(m_picker);
  m_scroll->setWidget(body);
  // The scroll area fills the widget it is given; the popover's own ground shows through.
  body->setAutoFillBackground(false);
  stack->addWidget(m_scroll, 1);
  refresh();
}

void BackgroundPickerPopover::refresh() {
  m_none->setVisible(!(m_callbacks.style() == AnnotationBackgroundStyle::none()));
  m_picker->refresh();
}

void BackgroundPickerPopover::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), Palette::panel().resolve(this));
}

void BackgroundPickerPopover::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  if (m_callbacks.onEndPreview) m_callbacks.onEndPreview();
}
