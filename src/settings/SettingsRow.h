#pragma once

#include "settings/model/SettingsBinding.h"

#include <QWidget>

class KitLabel;
class QHBoxLayout;

// One row of a settings group: an optional symbol tile, then the title with
// its detail, footnote and error lines (each shown only when set), and a
// control at the right edge at its ideal size. Inset 14 points left and right
// and 10 top and bottom; at least 52 points high. A dimmed row draws at 45 %
// and takes no input; the controls inside it count as disabled.
class SettingsRow : public QWidget {
  Q_OBJECT
public:
  static constexpr double kDimmedOpacity = 0.45;

  // The row takes ownership of `trailing` (which may be null).
  SettingsRow(const QString &title, QWidget *trailing, QWidget *parent = nullptr);

  void setDetail(const QString &detail);
  void setFootnote(const QString &footnote);
  // Shown verbatim; empty hides the line.
  void setError(const QString &error);
  // A symbol name; empty removes the tile.
  void setSymbol(const QString &symbol);
  void setDimmed(bool dimmed);
  // Dimmed exactly while `condition` reads true, following its keys.
  void bindDimmed(SettingsBinding<bool> condition);

  [[nodiscard]] QString title() const;
  [[nodiscard]] QString detail() const;
  [[nodiscard]] QString footnote() const;
  [[nodiscard]] QString error() const;
  [[nodiscard]] QString symbol() const { return m_symbol; }
  [[nodiscard]] bool isDimmed() const { return m_dimmed; }
  [[nodiscard]] QWidget *trailing() const { return m_trailing; }
  // The text lines shown, top to bottom.
  [[nodiscard]] QStringList visibleLines() const;

private:
  KitLabel *m_title;
  KitLabel *m_detail;
  KitLabel *m_footnote;
  KitLabel *m_error;
  QWidget *m_symbolTile = nullptr;
  QWidget *m_trailing;
  QHBoxLayout *m_layout;
  QString m_symbol;
  bool m_dimmed = false;
};
