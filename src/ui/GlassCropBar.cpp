#include "GlassCropBar.h"

#include "ui/GlassCapsuleButton.h"
#include "ui/GlassMenuButton.h"
#include "ui/PlainToolTip.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QShortcut>

namespace {
constexpr qreal kHeight = 30;
}

GlassCropBar::GlassCropBar(QList<Aspect> aspects, QVariant aspect, std::function<void(const QVariant &)> onAspectChange,
                           std::function<void()> onReset, std::function<void()> onCancel,
                           std::function<void()> onApply, QString resetHelp, QWidget *parent)
    : QWidget(parent),
      m_aspects(std::move(aspects)),
      m_aspect(std::move(aspect)),
      m_onAspectChange(std::move(onAspectChange)),
      m_menu(new GlassMenuButton(QString(), QStringLiteral("aspectratio"), kHeight, tr("Crop aspect ratio"), this)),
      m_choices(new QActionGroup(this)),
      m_reset(new GlassCapsuleButton(tr("Reset"), {}, kHeight, false, std::nullopt, std::move(onReset), this)),
      m_cancel(new GlassCapsuleButton(tr("Cancel"), {}, kHeight, false, std::nullopt, onCancel, this)),
      m_apply(new GlassCapsuleButton(tr("Crop"), QStringLiteral("crop"), kHeight, true, std::nullopt, onApply, this)) {
  setPlainToolTip(m_reset, resetHelp);  // shown verbatim
  m_cancel->setToolTip(tr("Cancel Crop (Esc)"));
  m_apply->setToolTip(tr("Apply the crop (Return)"));

  // The menu lists the ratios directly, the current one checked.
  m_menu->menu()->setTitle(tr("Aspect Ratio"));
  m_menu->menu()->setAccessibleName(tr("Aspect Ratio"));
  m_choices->setExclusive(true);
  for (const Aspect &choice : m_aspects) {
    QAction *action = m_menu->menu()->addAction(choice.title);
    action->setCheckable(true);
    action->setData(choice.value);
    m_choices->addAction(action);
  }
  connect(m_choices, &QActionGroup::triggered, this, [this](QAction *action) {
    const QVariant chosen = action->data();
    // The owner decides: until it passes the new ratio back, the old one stays shown.
    showAspect();
    if (m_onAspectChange) m_onAspectChange(chosen);
  });

  // While the bar is shown, Escape cancels and Return crops.
  auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [onCancel] {
    if (onCancel) onCancel();
  });
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto *confirm = new QShortcut(QKeySequence(key), this);
    connect(confirm, &QShortcut::activated, this, [onApply] {
      if (onApply) onApply();
    });
  }

  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  for (QWidget *control : {static_cast<QWidget *>(m_menu), static_cast<QWidget *>(m_reset),
                           static_cast<QWidget *>(m_cancel), static_cast<QWidget *>(m_apply)})
    row->addWidget(control, 0, Qt::AlignVCenter);
  showAspect();
}

void GlassCropBar::setAspect(const QVariant &aspect) {
  m_aspect = aspect;
  showAspect();
}

void GlassCropBar::showAspect() {
  QString title;
  for (QAction *action : m_choices->actions()) {
    const bool current = action->data() == m_aspect;
    action->setChecked(current);
    if (current) title = action->text();
  }
  m_menu->setTitle(title);
}
