#pragma once

#include "shelf/QuickLookContent.h"

#include <QWidget>

#include <functional>

class QLabel;
class KitButton;

// The content of the Quick Look panel: a header with close, expand, the file
// name and "Open with Glimmora"; the still or the playing movie; and below
// it the pixel size, the type, the length of a movie and the file size.
class QuickLookView final : public QWidget {
  Q_OBJECT
public:
  static constexpr qreal kCornerRadius = 16;

  QuickLookView(const QuickLookContent &content, bool isExpanded, std::function<void()> onClose,
                std::function<void()> onToggleExpand, std::function<void()> onOpen, QWidget *parent = nullptr);

  void setExpanded(bool isExpanded);
  [[nodiscard]] const QuickLookContent &content() const { return m_content; }
  // The area the picture or the movie takes.
  [[nodiscard]] QWidget *picture() const { return m_picture; }
  [[nodiscard]] KitButton *expandButton() const { return m_expand; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QuickLookContent m_content;
  KitButton *m_expand;
  QWidget *m_picture;
};
