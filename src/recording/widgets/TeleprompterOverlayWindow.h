#pragma once

#include "recording/teleprompter/TeleprompterOverlay.h"
#include "recording/teleprompter/TeleprompterOverlayModel.h"

#include <QPainterPath>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <optional>

class QScreen;
class QVariantAnimation;
class UserDefaults;

// The island's outline: the top corners flare out into the screen's edge
// like the sides of a camera notch; the bottom corners are rounded.
[[nodiscard]] QPainterPath teleprompterNotchPath(const QRectF &rect, double topCornerRadius, double bottomCornerRadius);

// The click-through island at the top centre of the recorded display that
// shows the script a few lines at a time and highlights the last word said.
class TeleprompterOverlayWindow final : public QWidget, public TeleprompterOverlay {
  Q_OBJECT
public:
  // Room around the island for its shadow.
  static constexpr int kShadowMargin = 40;

  // The line count is read from `defaults`, which outlives the window.
  explicit TeleprompterOverlayWindow(const UserDefaults &defaults);
  // Screens here have no notch; tests and unusual displays hand one in.
  static inline std::function<std::optional<TeleprompterOverlayModel::Notch>(QScreen *)> notchOf;

  void show(const QString &script, std::optional<quint32> displayID);
  void showScript(const QString &script, std::optional<quint32> displayID) override { show(script, displayID); }
  void updateProgress(int spokenWordCount) override;
  void hideIsland() override;
  [[nodiscard]] const TeleprompterOverlayModel &model() const { return m_model; }
  // Jumps running animations to their ends (for pictures and tests).
  void settle();

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void paintText(QPainter &painter, const QRectF &island, double opacity);

  const UserDefaults &m_defaults;
  TeleprompterOverlayModel m_model;
  QVariantAnimation *m_expansion;  // 0 collapsed ... 1 expanded
  QVariantAnimation *m_scroll;     // the top line, in lines
  quint64 m_hideGeneration = 0;
  bool m_composited = true;
  QRegion m_cut;  // the window's shape where no compositor runs
};
