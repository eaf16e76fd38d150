#pragma once

#include <QWidget>

class UserDefaults;

// The mascot's section of the General settings pane, built from the settings
// row kit: switches and choices for the mascot and the side tab, bound to
// their keys and following changes made anywhere else (the mascot's menu, the
// side-panel hot key). Rows whose switch is off are drawn faded and take no input.
// GUI thread only.
class PoboSettingsSection final : public QWidget {
  Q_OBJECT
public:
  explicit PoboSettingsSection(UserDefaults &store, QWidget *parent = nullptr);

  // The row widgets, in order.
  [[nodiscard]] QList<QWidget *> rowWidgets() const { return m_rows; }

private:
  UserDefaults &m_store;
  QList<QWidget *> m_rows;
};
