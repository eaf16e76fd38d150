#pragma once

#include "platform/EnumNames.h"

#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class PermissionProbe;

// What the help dialog explains where another system would open its privacy page.
enum class PermissionHelpTopic { screenRecording, microphone, camera, inputMonitoring };

// Whether the application may capture the screen, use a microphone and use a
// camera. Linux keeps no permission database on X11, so the probe finds out by
// trying (see PermissionProbe). Each owner (the settings view, the welcome
// view) has its own instance. While at least one owner watches, the grants are
// read again every 1.5 seconds; the probe runs off the GUI thread and its
// answer is applied on it. granted() notifies only when the set changes.
// GUI thread only.
class SettingsPermissions final : public QObject {
  Q_OBJECT
public:
  enum class Kind { screenRecording, microphone, camera };
  using Grants = QSet<Kind>;

  static constexpr int kPollIntervalMs = 1500;

  // `openSettings` shows the help of a permission that the user must grant
  // outside the application.
  SettingsPermissions(std::shared_ptr<PermissionProbe> probe, std::function<void(PermissionHelpTopic)> openSettings,
                      QObject *parent = nullptr);
  ~SettingsPermissions() override;

  [[nodiscard]] const Grants &granted() const { return m_granted; }
  [[nodiscard]] bool isGranted(Kind kind) const { return m_granted.contains(kind); }
  // Screen recording when it is missing; the other two are optional.
  [[nodiscard]] std::optional<Kind> missingRequired() const;

  [[nodiscard]] qint64 watchers() const { return m_watchers; }
  [[nodiscard]] bool isPolling() const { return m_poll.isActive(); }

  // One more watcher: reads the grants at once and polls while watched.
  void beginWatching();
  // One watcher less; the poll stops with the last. Never below zero.
  void endWatching();

  // Tries the permission the way its first use would; when it is still not
  // held, shows its help. Returns at once; the outcome arrives as a change of
  // granted().
  void request(Kind kind);

  [[nodiscard]] static PermissionHelpTopic helpTopic(Kind kind);

Q_SIGNALS:
  void grantedChanged();

private:
  void refresh();
  void apply(const Grants &grants);

  std::shared_ptr<PermissionProbe> m_probe;
  std::function<void(PermissionHelpTopic)> m_openSettings;
  Grants m_granted;
  qint64 m_watchers = 0;
  QTimer m_poll;
  bool m_refreshRunning = false;
  bool m_refreshAgain = false;
};

template <>
struct EnumNames<SettingsPermissions::Kind> {
  static constexpr std::array names{"screenRecording", "microphone", "camera"};
};
