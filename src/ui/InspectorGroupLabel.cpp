#include "InspectorGroupLabel.h"

#include "ui/Font.h"

InspectorGroupLabel::InspectorGroupLabel(QString title, QWidget *parent)
    : KitLabel(std::move(title), Font::inspectorLabel(), Color::secondary(), parent) {}
