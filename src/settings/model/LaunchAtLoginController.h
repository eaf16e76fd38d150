#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// Whether the session starts the application when the user signs in.
// requiresApproval never comes from the autostart entry; it exists for the
// callers' states.
enum class LaunchAtLoginStatus { disabled, enabled, requiresApproval };

// The application's login item: an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/glimmora.desktop) that starts the running
// executable with --autostart. Its status is read back from the file.
namespace LaunchAtLoginController {

[[nodiscard]] QString entryPath();

// Enabled when the entry exists and is not hidden (Hidden=true) or switched
// off by the desktop (X-GNOME-Autostart-enabled=false).
[[nodiscard]] LaunchAtLoginStatus currentStatus();
[[nodiscard]] LaunchAtLoginStatus status(const QString &entryPath);

// Writes or removes the entry unless it already matches. Fails with the
// reason the file could not be written or removed.
[[nodiscard]] Result<void> setEnabled(bool enabled);
[[nodiscard]] Result<void> setEnabled(bool enabled, const QString &entryPath, const QString &executable);

// The entry that starts `executable`; fails for a path that an entry cannot
// hold (a line break or another control character).
[[nodiscard]] Result<QByteArray> entryContents(const QString &executable);

}  // namespace LaunchAtLoginController

// The launch-at-login switch of the General pane and the welcome window: the
// status as last read, and the error line of the last failed change.
// GUI thread only.
class LaunchAtLoginSwitch final : public QObject {
  Q_OBJECT
public:
  using Setter = std::function<Result<void>(bool)>;
  using Reader = std::function<LaunchAtLoginStatus()>;

  // Over the real autostart entry.
  explicit LaunchAtLoginSwitch(QObject *parent = nullptr);
  LaunchAtLoginSwitch(Setter setter, Reader reader, QObject *parent = nullptr);

  [[nodiscard]] LaunchAtLoginStatus status() const { return m_status; }
  // The switch shows on only for enabled.
  [[nodiscard]] bool isOn() const { return m_status == LaunchAtLoginStatus::enabled; }
  // Empty when the last change worked.
  [[nodiscard]] const QString &error() const { return m_error; }

  // Reads the status again.
  void refresh();
  // Clears the error, makes the change, keeps the failure's text as the
  // error line, and reads the status again in every case.
  void change(bool enabled);

Q_SIGNALS:
  void changed();

private:
  Setter m_setter;
  Reader m_reader;
  LaunchAtLoginStatus m_status;
  QString m_error;
};
