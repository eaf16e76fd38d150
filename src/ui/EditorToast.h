#pragma once

#include <QWidget>

// A transient one-line message on a glass capsule, 30 points high: an ordinary
// notice marked with the editor mark, or an error marked with a warning
// triangle. The window decides when it shows and how it moves.
class EditorToast : public QWidget {
  Q_OBJECT
public:
  EditorToast(QString text, bool isError, QWidget *parent = nullptr);

  [[nodiscard]] bool isError() const { return m_isError; }

  [[nodiscard]] QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  bool m_isError;
};
