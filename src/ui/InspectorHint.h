#pragma once

#include "ui/KitLabel.h"

#include <optional>

// A line of explanation under a control, wrapping onto as many lines as it
// needs; grey, or in `tint` at full strength.
class InspectorHint : public KitLabel {
  Q_OBJECT
public:
  explicit InspectorHint(QString text, std::optional<DynamicColor> tint = std::nullopt, QWidget *parent = nullptr);
};
