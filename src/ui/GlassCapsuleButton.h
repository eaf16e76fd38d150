#pragma once

#include "ui/DynamicColor.h"
#include "ui/KitButton.h"

#include <optional>

// A capsule glass button with a title and an optional symbol before it. The
// prominent one carries the accent glass; a tint overrides that. The title is
// never truncated: a long title widens the button.
class GlassCapsuleButton : public KitButton {
  Q_OBJECT
public:
  // The sizes of capsule and menu buttons: compact below a height of 28 points.
  struct Metrics {
    qreal horizontalPadding;
    qreal symbolSize;
    qreal titleSize;
  };
  [[nodiscard]] static Metrics metrics(qreal height);

  GlassCapsuleButton(QString title, QString systemImage, qreal height, bool isProminent = false,
                     std::optional<DynamicColor> tint = std::nullopt, std::function<void()> action = {},
                     QWidget *parent = nullptr);

  [[nodiscard]] QString title() const { return m_title; }
  void setTitle(const QString &title);
  void setSystemImage(const QString &name);
  void setProminent(bool prominent);
  void setTint(std::optional<DynamicColor> tint);

  [[nodiscard]] QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  [[nodiscard]] bool hitButton(const QPoint &pos) const override;

private:
  [[nodiscard]] QFont titleFont() const;

  QString m_title;
  QString m_systemImage;  // empty: no symbol
  qreal m_height;
  bool m_isProminent;
  std::optional<DynamicColor> m_tint;
};
