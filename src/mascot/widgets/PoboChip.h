#pragma once

#include "mascot/PoboDot.h"
#include "mascot/widgets/PoboOverlay.h"

#include <QString>
#include <QWidget>

#include <optional>

struct PoboChipContent {
  QString text;
  PoboDot dot = PoboDot::green;
  std::optional<double> progress;  // none: no bar; drawn clamped to 0...1

  bool operator==(const PoboChipContent &) const = default;
};

// The chip's look: a status dot, one monospaced line and, with a progress, a
// 70-point track with a green bar, on a glass capsule 30 high; 12 of room
// around it.
class PoboChipView final : public QWidget {
  Q_OBJECT
public:
  explicit PoboChipView(QWidget *parent = nullptr);

  void setContent(const PoboChipContent &content);
  [[nodiscard]] const PoboChipContent &content() const { return m_content; }
  [[nodiscard]] QSize fittingSize() const;
  [[nodiscard]] QRectF capsule() const;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  PoboChipContent m_content;
};

// The small capsule beside the mascot's feet while a long task runs.
class PoboChip final : public PoboOverlay {
  Q_OBJECT
public:
  PoboChip();

  // Updates the content; resizes the panel only when the fitting size changed.
  void set(const QString &text, PoboDot dot, std::optional<double> progress);
  void follow(const PoboPlacement &placement) override;

  [[nodiscard]] PoboChipView *view() const { return m_view; }

private:
  PoboChipView *m_view;
  QSize m_lastSize{160, 54};
};
