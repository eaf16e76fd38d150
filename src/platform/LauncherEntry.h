#pragma once

#include <QString>

#include <optional>

// The progress bar of the application's launcher icon, as docks and task
// bars share it (the "com.canonical.Unity.LauncherEntry" D-Bus signal).
// GUI thread.
class LauncherEntry {
public:
  // `desktopFile`: the application's desktop entry name ("glimmora.desktop").
  explicit LauncherEntry(QString desktopFile);

  // Shows `progress` (0 ... 1); none hides the bar.
  void setProgress(std::optional<double> progress);
  [[nodiscard]] std::optional<double> progress() const { return m_progress; }

  // The properties of the signal for a progress.
  [[nodiscard]] static QVariantMap properties(std::optional<double> progress);

private:
  QString m_appURI;
  std::optional<double> m_progress;
};
