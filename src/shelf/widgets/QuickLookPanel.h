#pragma once

#include <QWidget>

#include <functional>

class QuickLookView;
struct QuickLookContent;

// The Quick Look window: frameless, floating above ordinary windows, moved by
// its background and resized from its edges. Space and Escape close it while
// it has the focus. Its content is rebuilt for each presentation.
class QuickLookPanel final : public QWidget {
  Q_OBJECT
public:
  QuickLookPanel(std::function<void()> onDismiss, std::function<void()> onToggleExpand, std::function<void()> onOpen);
  ~QuickLookPanel() override;

  void setContent(const QuickLookContent &content, bool isExpanded);
  void setExpanded(bool isExpanded);
  [[nodiscard]] QuickLookView *view() const { return m_view; }

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

private:
  [[nodiscard]] Qt::Edges edgesAt(QPoint position) const;
  void applyShape();

  std::function<void()> m_onDismiss;
  std::function<void()> m_onToggleExpand;
  std::function<void()> m_onOpen;
  QuickLookView *m_view = nullptr;
};
