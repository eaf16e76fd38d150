#pragma once

#include <QWidget>

class QLabel;

// One row of a settings group: the title with an optional error line on the
// left, a control at the right edge at its ideal size. Inset 14 points left
// and right and 10 top and bottom; at least 52 points high.
class SettingsRow final : public QWidget {
  Q_OBJECT
public:
  // The row takes ownership of `trailing`.
  SettingsRow(const QString &title, QWidget *trailing, QWidget *parent = nullptr);

  // Shown verbatim under the title; empty hides the line.
  void setError(const QString &error);
  [[nodiscard]] QString error() const;
  [[nodiscard]] QString title() const;

protected:
  void changeEvent(QEvent *event) override;

private:
  void applyColors();

  QLabel *m_title;
  QLabel *m_error;
};
