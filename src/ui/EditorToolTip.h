#pragma once

#include <QWidget>

#include <optional>

// A floating label naming a tool, with its shortcut key in a key cap when it
// has one, on a small glass plate 26 points high.
class EditorToolTip : public QWidget {
  Q_OBJECT
public:
  explicit EditorToolTip(QString title, std::optional<QString> key = std::nullopt, QWidget *parent = nullptr);

  [[nodiscard]] QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
};
