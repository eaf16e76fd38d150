#pragma once

#include <QObject>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

// The recording bar's hover tooltips: a tooltip shows 0.16 s after the
// pointer rests on a control; once one has shown, the next control's shows at
// once until the pointer has been off every control for 0.5 s.
class BarTooltipModel final : public QObject {
  Q_OBJECT
public:
  static constexpr int kShowDelayMs = 160;
  static constexpr int kCoolDownMs = 500;

  struct Target {
    QString id;
    QString text;
    QRectF frame;  // the control's frame in the bar
    bool operator==(const Target &) const = default;
  };
  // Runs `task` after `milliseconds` on this thread; QTimer's by default.
  using Scheduler = std::function<void(int milliseconds, std::function<void()> task)>;

  explicit BarTooltipModel(Scheduler scheduler = {}, QObject *parent = nullptr);

  [[nodiscard]] const std::optional<Target> &visible() const { return m_visible; }

  void hover(const QString &id, const QString &text, const QRectF &frame);
  // The pointer left `id`; a late exit from a control no longer hovered changes nothing.
  void endHover(const QString &id);
  // A press: the tooltip goes at once, without its fade; warmth is kept.
  void dismiss();

Q_SIGNALS:
  // `animated` is false when the tooltip must vanish without its fade.
  void visibleChanged(bool animated);

private:
  void setVisible(std::optional<Target> target, bool animated = true);

  Scheduler m_schedule;
  std::optional<Target> m_visible;
  std::optional<QString> m_hovered;
  bool m_isWarm = false;
  // A task runs only while its ticket is still the current one.
  quint64 m_showTicket = 0;
  quint64 m_coolTicket = 0;
};
