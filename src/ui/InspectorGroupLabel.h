#pragma once

#include "ui/KitLabel.h"

// The small caption above a group of inspector controls.
class InspectorGroupLabel : public KitLabel {
  Q_OBJECT
public:
  explicit InspectorGroupLabel(QString title, QWidget *parent = nullptr);
};
