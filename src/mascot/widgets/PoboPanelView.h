#pragma once

#include <QWidget>

struct PoboEnvironment;
class PoboSideTabModel;
class PoboSprites;
class QGridLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class PoboDropZone;
class PoboPinButton;

// The quick panel: a glass column 320 wide on the right screen edge, rounded
// on the side facing the screen, with the header (mark, title, pin, close),
// the search field, the capture actions with their shortcuts, the recent
// captures, a drop zone for images and the library row. It renders its
// model and hands every action to it; every action that leaves the panel
// goes through the model's leave hook. 40 of clear room on the left and 24
// above and below hold its shadow.
// GUI thread only.
class PoboPanelView final : public QWidget {
  Q_OBJECT
public:
  PoboPanelView(PoboSideTabModel &model, const PoboEnvironment &world, PoboSprites &sprites, QWidget *parent = nullptr);
  ~PoboPanelView() override;

  [[nodiscard]] QLineEdit *searchField() const { return m_search; }
  // The glass column in view coordinates.
  [[nodiscard]] QRectF column() const;
  [[nodiscard]] QPainterPath columnShape() const;

  // The shortcut text of every capture action, as the tiles show it.
  [[nodiscard]] QString shortcutText(int captureAction) const;
  // The library window's shortcut, written like the capture shortcuts.
  [[nodiscard]] static QString libraryShortcutText();

protected:
  void paintEvent(QPaintEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget *makeHeader();
  QWidget *makeSearch();
  QWidget *makeActions();
  void rebuildRecents();

  PoboSideTabModel &m_model;
  const PoboEnvironment &m_world;
  PoboSprites &m_sprites;
  QLineEdit *m_search = nullptr;
  QWidget *m_searchBox = nullptr;
  PoboPinButton *m_pin = nullptr;
  QVBoxLayout *m_recentsLayout = nullptr;
  QWidget *m_recentsContent = nullptr;
  PoboDropZone *m_dropZone = nullptr;
};
