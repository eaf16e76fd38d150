#pragma once

#include "Engine/AnnoShapeEnums.h"
#include "Engine/AnnotationSwatch.h"
#include "ui/InspectorSegmented.h"

#include <QColor>
#include <QColorDialog>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>



// The one colour chooser of the application, shared by every colour well:
// it reports to whoever presented it last, and stays open when that
// presenter's window closes. The chooser is made on the first presentation
// and goes with the bridge.
class AnnotationColorPanelBridge final : public QObject {
  Q_OBJECT
public:
  explicit AnnotationColorPanelBridge(QObject *parent = nullptr);
  ~AnnotationColorPanelBridge() override;

  // Opens the chooser (no opacity control) on `current` and sends every
  // colour picked from now on to `onChange` alone.
  void present(const QColor &current, std::function<void(const QColor &)> onChange);

  // The chooser once presented; null before.
  [[nodiscard]] QColorDialog *panel() const { return m_panel; }

private:
  void colorDidChange(const QColor &colour);

  std::function<void(const QColor &)> m_onChange;
  QPointer<QColorDialog> m_panel;
};

// A row of colour circles, the annotation palette then a well for any other
// colour, against the trailing edge of the width it gets. It changes nothing
// itself: a pick, or every colour chosen in the colour panel, goes to
// `onSelect`. The ring follows `selected`, asked on every paint. The well
// opens `colorPanel`.
class AnnotationSwatchStrip final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kDiscSide = 20;
  static constexpr int kSpacing = 6;

  AnnotationSwatchStrip(AnnotationColorPanelBridge &colorPanel, std::function<Engine::AnnotationSwatch()> selected,
                        std::function<void(const Engine::AnnotationSwatch &)> onSelect, QWidget *parent = nullptr);

  // Neither a palette colour nor any other built-in colour: what the well shows.
  [[nodiscard]] static bool isCustom(const Engine::AnnotationSwatch &swatch);

  // The palette buttons in order, then the well.
  [[nodiscard]] QList<QWidget *> swatchButtons() const { return m_buttons; }
  [[nodiscard]] QWidget *customWell() const { return m_buttons.isEmpty() ? nullptr : m_buttons.last(); }
  [[nodiscard]] QSize sizeHint() const override;

private:
  std::function<Engine::AnnotationSwatch()> m_selected;
  std::function<void(const Engine::AnnotationSwatch &)> m_onSelect;
  QList<QWidget *> m_buttons;
};

// The stroke pattern of shapes and arrows: Solid, Dashed, Dotted. The
// freehand pattern is offered by none of them and selects none.
class AnnotationDashPicker final : public InspectorSegmented {
  Q_OBJECT
public:
  AnnotationDashPicker(std::function<Engine::DashStyle()> dash, std::function<void(Engine::DashStyle)> onSelect,
                       QWidget *parent = nullptr);
  [[nodiscard]] static QString title(Engine::DashStyle dash);
};
