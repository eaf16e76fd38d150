#pragma once

#include <QWidget>

#include <optional>

class KitLabel;
class QVBoxLayout;

// A titled card of settings rows with an optional note under it: the rows
// stacked without spacing, a hairline between neighbours, on the panel colour
// with 12-point corners and a thin outline.
class SettingsGroup final : public QWidget {
  Q_OBJECT
public:
  SettingsGroup(const QString &title, const std::optional<QString> &note, QWidget *parent = nullptr);

  // Appends a row to the card; the group takes ownership.
  void addRow(QWidget *row);
  [[nodiscard]] QList<QWidget *> rows() const;
  [[nodiscard]] QString title() const;
  // The y of each divider in the card's coordinates (one above every row but the first).
  [[nodiscard]] QList<int> dividerPositions() const;

private:
  KitLabel *m_title;
  KitLabel *m_note = nullptr;
  QWidget *m_card;
  QVBoxLayout *m_rows;
};
