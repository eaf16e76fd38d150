#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The desktop's light or dark appearance and its reduced-motion wish.
//
// Read from the desktop portal's "org.freedesktop.appearance" settings
// ("color-scheme": 1 prefers dark, 2 prefers light; "reduced-motion": 1 asks
// for less motion) over the session bus, and followed through the portal's
// SettingChanged signal. Without a portal, or when the portal states no
// preference, dark is inferred from the application palette's window colour
// and motion is full.
//
// Thread-safety: GUI thread only.
class Appearance final : public QObject {
  Q_OBJECT
public:
  // One per process: it mirrors the session's one appearance setting into Qt's process-wide palette.
  static Appearance &shared();

  explicit Appearance(QObject *parent = nullptr);
  // Reads the settings interface of another bus name (tests run a portal of their own).
  Appearance(QString portalService, QObject *parent);
  ~Appearance() override;

  [[nodiscard]] bool isDark() const;
  [[nodiscard]] bool reducesMotion() const;

  // Pins a value regardless of the desktop (tests, previews); nullopt follows
  // the desktop again. Emits changed() when the effective value changes.
  void forceDark(std::optional<bool> dark);
  void forceReducedMotion(std::optional<bool> reduced);

  // Whether a portal answered when the reader started.
  [[nodiscard]] bool hasPortal() const { return m_hasPortal; }

Q_SIGNALS:
  // The effective dark flag or reduced-motion flag changed.
  void changed();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  class PortalListener;
  friend class PortalListener;

  void readPortal();
  void portalSettingChanged(const QString &group, const QString &key, const QVariant &value);
  [[nodiscard]] bool paletteLooksDark() const;
  void applyIfChanged(const std::function<void()> &change);

  QString m_portalService;
  bool m_hasPortal = false;
  std::optional<quint32> m_colorScheme;  // as the portal reported it
  bool m_portalReducedMotion = false;
  bool m_paletteDark = false;
  std::optional<bool> m_forcedDark;
  std::optional<bool> m_forcedReducedMotion;
};
