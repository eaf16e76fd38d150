#pragma once

#include <QWidget>

class KitLabel;

// An inspector line: the title in a 58-point column, then the control taking
// the remaining width, 10 points apart. A long title wraps inside its column,
// so the controls of consecutive rows stay aligned.
class InspectorRow : public QWidget {
  Q_OBJECT
public:
  static constexpr int kTitleWidth = 58;

  InspectorRow(QString title, QWidget *content, QWidget *parent = nullptr);

  [[nodiscard]] QWidget *content() const { return m_content; }
  [[nodiscard]] KitLabel *titleLabel() const { return m_title; }

private:
  KitLabel *m_title;
  QWidget *m_content;
};
