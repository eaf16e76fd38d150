#pragma once

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class PinnedScreenshotView;

// The window of one pin: frameless, above ordinary windows, shown without
// taking the focus (a click gives it the focus). It is moved by dragging the
// picture and resized from its edges, keeping the picture's proportions and
// at least 80 points on each side.
class PinnedPanel final : public QWidget {
  Q_OBJECT
public:
  PinnedPanel(QImage image, QUrl url, std::function<void()> onClose);
  ~PinnedPanel() override;

  [[nodiscard]] PinnedScreenshotView *view() const { return m_view; }
  [[nodiscard]] QUrl url() const { return m_url; }
  // The frame after dragging an edge from `start` by `delta`, proportions kept.
  [[nodiscard]] static QRect resizedFrame(const QRect &start, Qt::Edges edges, QPoint delta, double aspect);

protected:
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  [[nodiscard]] Qt::Edges edgesAt(QPoint position) const;

  QUrl m_url;
  double m_aspect;
  PinnedScreenshotView *m_view;
  struct Resize {
    Qt::Edges edges;
    QRect startFrame;
    QPoint startPointer;
  };
  std::optional<Resize> m_resize;
};
