#include "InspectorHint.h"

#include "ui/Font.h"

InspectorHint::InspectorHint(QString text, std::optional<DynamicColor> tint, QWidget *parent)
    : KitLabel(std::move(text), Font::inspectorLabel(), tint.value_or(Color::secondary()), parent) {
  setWraps(true);
}
