#pragma once

#include "ui/InspectorSlider.h"
#include "ui/InspectorValueFormat.h"

#include <QString>

#include <cmath>
#include <functional>
#include <vector>

// What the item panes share: a pane holds its item as a value, each slider
// shows one Double field of it and hands an edited copy of the whole item to
// the model's edit operation under the slider's undo action name.
namespace StudioPaneControls {

// A stored value that is not a number shows as 0 rather than as "nan".
[[nodiscard]] inline double shown(double value) { return std::isfinite(value) ? value : 0; }

// Whole percent of a 0…1 value; typed numbers may end in "%".
[[nodiscard]] InspectorValueFormat percent();

// A leading-aligned column of widgets `spacing` points apart, no margins.
[[nodiscard]] QWidget *column(int spacing, const std::vector<QWidget *> &children);

// Shows or hides a group of controls with a fade of the fold spring: one that
// appears fades in, one that goes fades out and then leaves the layout; a
// change of mind turns the fade back. At once when motion is reduced or the
// group is off screen.
void setShownFading(QWidget *widget, bool shown);
// Whether the group is shown or appearing; false from the start of its fade-out.
[[nodiscard]] bool isShown(const QWidget *widget);

// Sliders bound to fields of one item; `show` puts an item's fields on them.
template <typename Item>
class Sliders {
public:
  using Edit = std::function<void(const Item &edited, const QString &actionName)>;

  Sliders(const Item &item, Edit edit) : m_item(item), m_edit(std::move(edit)) {}

  [[nodiscard]] const Item &item() const { return m_item; }

  InspectorSlider *add(const QString &title, double Item::*field, double lower, double upper,
                       const InspectorValueFormat &format, const QString &actionName, const QString &help = {}) {
    auto *slider = new InspectorSlider(title, shown(m_item.*field), lower, upper, format);
    slider->setObjectName(title);
    if (!help.isEmpty()) slider->setToolTip(help);
    QObject::connect(slider, &InspectorSlider::valueEdited, slider, [this, field, actionName](double value) {
      Item edited = m_item;
      edited.*field = value;
      m_edit(edited, actionName);
    });
    m_bound.push_back({slider, field});
    return slider;
  }

  void show(const Item &item) {
    m_item = item;
    for (const Bound &bound : m_bound) bound.slider->setValue(shown(item.*bound.field));
  }

private:
  struct Bound {
    InspectorSlider *slider;
    double Item::*field;
  };
  Item m_item;
  Edit m_edit;
  std::vector<Bound> m_bound;
};

}  // namespace StudioPaneControls
