#include "InspectorRow.h"

#include "ui/DynamicColor.h"
#include "ui/Font.h"
#include "ui/KitLabel.h"

#include <QHBoxLayout>

InspectorRow::InspectorRow(QString title, QWidget *content, QWidget *parent)
    : QWidget(parent), m_title(new KitLabel(std::move(title), Font::inspectorLabel(), Color::secondary(), this)),
      m_content(content) {
  m_title->setWraps(true);
  m_title->setFixedWidth(kTitleWidth);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  layout->addWidget(m_title, 0, Qt::AlignVCenter);
  layout->addWidget(m_content, 1, Qt::AlignVCenter);
}
