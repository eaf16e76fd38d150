#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

// A titled card of settings rows with an optional note under it: the rows
// stacked without spacing, a hairline between neighbours, on the panel colour
// with 12-point corners.
class SettingsGroup final : public QWidget {
  Q_OBJECT
public:
  SettingsGroup(const QString &title, const std::optional<QString> &note, QWidget *parent = nullptr);

  // Appends a row to the card; the group takes ownership.
  void addRow(QWidget *row);

protected:
  void changeEvent(QEvent *event) override;

private:
  void applyColors();

  QLabel *m_title;
  QLabel *m_note = nullptr;
  QWidget *m_card;
  QVBoxLayout *m_rows;
};
