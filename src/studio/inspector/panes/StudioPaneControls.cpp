#include "StudioPaneControls.h"

#include <QVBoxLayout>

InspectorValueFormat StudioPaneControls::percent() {
  return InspectorValueFormat{100, 0, QStringLiteral("%"), false, 0.01, {QStringLiteral("%")}};
}

QWidget *StudioPaneControls::column(int spacing, const std::vector<QWidget *> &children) {
  auto *widget = new QWidget;
  auto *layout = new QVBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (QWidget *child : children) layout->addWidget(child);
  return widget;
}
