#pragma once

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class PinnedScreenshotView;
class UserDefaults;

// The window of one pin: frameless, above ordinary windows, shown without
// taking the focus (a click gives it the focus). It is moved by dragging the
// picture and resized from its edges, keeping the picture's proportions and
// never below `minimumSize` (PinnedScreenshotLayout::minimumSize).
class PinnedPanel final : public QWidget {
  Q_OBJECT
public:
  PinnedPanel(QImage image, QUrl url, QSize minimumSize, const UserDefaults &defaults, std::function<void()> onClose);
  ~PinnedPanel() override;

  [[nodiscard]] PinnedScreenshotView *view() const { return m_view; }
  [[nodiscard]] QUrl url() const { return m_url; }
  // The frame after dragging an edge from `start` by `delta`, proportions
  // kept, no narrower than `minimum`.
  [[nodiscard]] static QRect resizedFrame(const QRect &start, Qt::Edges edges, QPoint delta, double aspect,
                                          QSize minimum);
  // The picture's width over its height.
  [[nodiscard]] double aspect() const { return m_aspect; }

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
