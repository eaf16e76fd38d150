#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

#include <functional>

class GlassCapsuleButton;
class GlassMenuButton;
class QActionGroup;

// The row of glass controls shown while the user crops: a menu of aspect
// ratios, then Reset, Cancel (Escape) and Crop (Return), 30 points high and
// 8 points apart. It owns no crop state: it shows the ratio its owner passes
// and reports every choice and press; the owner changes its model and passes
// the new ratio back with setAspect().
//
// The ratios are given as values with their titles, in the order the menu
// lists them (the crop models' CropAspectRatio cases and titles), so that the
// kit needs nothing of the editor above it.
class GlassCropBar : public QWidget {
  Q_OBJECT
public:
  struct Aspect {
    QVariant value;
    QString title;
  };

  GlassCropBar(QList<Aspect> aspects, QVariant aspect, std::function<void(const QVariant &)> onAspectChange,
               std::function<void()> onReset, std::function<void()> onCancel, std::function<void()> onApply,
               QString resetHelp, QWidget *parent = nullptr);

  void setAspect(const QVariant &aspect);
  [[nodiscard]] QVariant aspect() const { return m_aspect; }

  [[nodiscard]] GlassMenuButton *aspectMenu() const { return m_menu; }
  [[nodiscard]] GlassCapsuleButton *resetButton() const { return m_reset; }
  [[nodiscard]] GlassCapsuleButton *cancelButton() const { return m_cancel; }
  [[nodiscard]] GlassCapsuleButton *applyButton() const { return m_apply; }

private:
  void showAspect();

  QList<Aspect> m_aspects;
  QVariant m_aspect;
  std::function<void(const QVariant &)> m_onAspectChange;
  GlassMenuButton *m_menu;
  QActionGroup *m_choices;
  GlassCapsuleButton *m_reset;
  GlassCapsuleButton *m_cancel;
  GlassCapsuleButton *m_apply;
};
