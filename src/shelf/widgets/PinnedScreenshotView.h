#pragma once

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>

class QMenu;
class QTimer;
class ShelfChipButton;
class UserDefaults;

// What a pin shows: the picture with rounded corners and a light border, and
// while the pointer is over it a toolbar to close, copy and save. Its context
// menu copies, copies the recognised text, saves and closes. Everything acts
// on the capture file, not on the reduced picture shown.
class PinnedScreenshotView final : public QWidget {
  Q_OBJECT
public:
  // `defaults` holds the format saves are written in and outlives the view.
  PinnedScreenshotView(QImage image, QUrl url, const UserDefaults &defaults, std::function<void()> onClose,
                       QWidget *parent = nullptr);

  [[nodiscard]] bool isToolbarShown() const;
  [[nodiscard]] ShelfChipButton *closeButton() const { return m_close; }
  [[nodiscard]] ShelfChipButton *copyButton() const { return m_copy; }
  [[nodiscard]] ShelfChipButton *saveButton() const { return m_save; }
  [[nodiscard]] QMenu *makeContextMenu();

  void copy();
  void copyText();
  void save();

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  void setHovered(bool hovered);
  void layoutToolbar();

  QImage m_image;
  QUrl m_url;
  const UserDefaults &m_defaults;
  std::function<void()> m_onClose;
  bool m_isHovered = false;
  ShelfChipButton *m_close;
  ShelfChipButton *m_copy;
  ShelfChipButton *m_save;
  QTimer *m_copiedEnd;
};
