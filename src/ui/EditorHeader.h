#pragma once

#include <QWidget>

class KitLabel;
class QHBoxLayout;

// The header bar of the editor windows: the document's title and subtitle at
// the leading side (one line each, cut in the middle) and the caller's glass
// controls at the trailing side, 52 points high across the full width.
class EditorHeader : public QWidget {
  Q_OBJECT
public:
  static constexpr int kHeight = 52;
  // The window manager draws the window buttons in its own title bar, so the
  // header needs no room for them at its leading edge.
  static constexpr int kLeadingInset = 14;
  static constexpr int kTrailingInset = 14;

  EditorHeader(QString title, QString subtitle, QWidget *parent = nullptr);

  void setTitle(const QString &title);
  void setSubtitle(const QString &subtitle);
  // Appends a control to the trailing group (8 points apart).
  void addTrailing(QWidget *control);
  [[nodiscard]] QHBoxLayout *trailingLayout() const { return m_trailing; }
  [[nodiscard]] KitLabel *titleLabel() const { return m_title; }
  [[nodiscard]] KitLabel *subtitleLabel() const { return m_subtitle; }

private:
  KitLabel *m_title;
  KitLabel *m_subtitle;
  QHBoxLayout *m_trailing;
};
