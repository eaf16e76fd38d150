#pragma once

#include <QPointer>
#include <QWidget>

class KitLabel;
class QMessageBox;
class SettingsPill;
class SettingsRow;
class SettingsToggleRow;
struct SettingsContext;

// The About pane: the application's icon, wordmark, version and tagline, its
// update controls, the welcome again, the privacy page, the notices of the
// programs and fonts by other makers, and a card that introduces the mascot.
// Follows the updater's published values.
class SettingsAboutPane final : public QWidget {
  Q_OBJECT
public:
  explicit SettingsAboutPane(SettingsContext &context, QWidget *parent = nullptr);

  [[nodiscard]] QString versionText() const;
  [[nodiscard]] SettingsPill *checkButton() const { return m_check; }
  // The "I found …" line; hidden while no newer version is known.
  [[nodiscard]] QWidget *foundLine() const { return m_found; }
  // "Look for updates by myself": the updater's own setting, dimmed while there is no updater that runs.
  [[nodiscard]] SettingsToggleRow *automaticUpdatesRow() const { return m_automatic; }
  // Opens the notices file with the desktop's text viewer. When no viewer
  // takes it, or it cannot be written out, an alert says so and where it is.
  void openNotices();
  // The alert of the last page or file that could not be opened; null when none is shown.
  [[nodiscard]] QMessageBox *openFailure() const;

private:
  QWidget *makeHero();
  QWidget *makeUpdatesGroup();
  QWidget *makeMoreGroup();
  QWidget *makeMascotCard();
  void refreshUpdates();
  // Opens a web page; when no browser takes it, says so with the address to copy.
  void openPage(const QUrl &url, const QString &what);
  void explainOpenFailure(const QString &message, const QString &detail, const QString &copyTitle, const QString &copied);

  SettingsContext &m_context;
  SettingsPill *m_check = nullptr;
  QWidget *m_found = nullptr;
  KitLabel *m_foundText = nullptr;
  QPointer<QMessageBox> m_openFailure;
  SettingsToggleRow *m_automatic = nullptr;
};
