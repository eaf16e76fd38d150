#pragma once

#include <QWidget>

#include <optional>

class InspectorToggle;
class InspectorSegmented;
class QLabel;
class QPlainTextEdit;
class UserDefaults;

// The teleprompter's panel above the picker row: the on switch, the script
// and how many lines the island shows. Everything is stored as it changes.
class RecordingBarTeleprompter final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kHeight = 252;

  // The script, its switch and its line count are stored in `defaults`, which outlives the panel.
  explicit RecordingBarTeleprompter(UserDefaults &defaults, QWidget *parent = nullptr);

  [[nodiscard]] InspectorToggle *enabledToggle() const { return m_toggle; }
  [[nodiscard]] QPlainTextEdit *editor() const { return m_editor; }
  [[nodiscard]] InspectorSegmented *lineCountPicker() const { return m_lines; }
  [[nodiscard]] QString summaryText() const;
  [[nodiscard]] QString subtitleText() const;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  UserDefaults &m_defaults;
  void refreshTexts();

  InspectorToggle *m_toggle = nullptr;
  QLabel *m_subtitle = nullptr;
  QPlainTextEdit *m_editor = nullptr;
  QLabel *m_summary = nullptr;
  InspectorSegmented *m_lines = nullptr;
  std::optional<bool> m_coloursDark;
};
