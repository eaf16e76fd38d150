#pragma once

#include <QWidget>

// The key-cap label inside an editor tool tip: the key in the brand
// monospaced face on a softly filled rounded rectangle.
class EditorKeyCap : public QWidget {
  Q_OBJECT
public:
  explicit EditorKeyCap(QString key, QWidget *parent = nullptr);

  [[nodiscard]] QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString m_key;
};
