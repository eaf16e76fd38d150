#pragma once

#include "updates/RelaunchHold.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The one state of the update window: the stage the user sees, the versions,
// the release-note lines, the download's progress and size, the flags that
// decide which controls show, the message of the up-to-date and failure
// stages, and the callbacks its buttons run. The user driver writes it; the
// update view reads it. A write of an equal value changes nothing.
// GUI thread only.
class UpdateModel final : public QObject {
  Q_OBJECT
public:
  enum class Stage { checking, found, downloading, verifying, ready, installing, upToDate, failed, skipped, later, done };

  struct Message {
    QString title;
    QString detail;
    bool operator==(const Message &) const = default;
  };

  explicit UpdateModel(QObject *parent = nullptr);

  [[nodiscard]] Stage stage() const { return m_stage; }
  void setStage(Stage stage);
  [[nodiscard]] const QString &currentVersion() const { return m_currentVersion; }
  void setCurrentVersion(const QString &version);
  [[nodiscard]] const QString &newVersion() const { return m_newVersion; }
  void setNewVersion(const QString &version);
  [[nodiscard]] const QStringList &notes() const { return m_notes; }
  void setNotes(const QStringList &notes);
  // Fraction done, 0 to 1 (the driver passes nothing else).
  [[nodiscard]] double progress() const { return m_progress; }
  void setProgress(double progress);
  [[nodiscard]] const std::optional<QString> &sizeText() const { return m_sizeText; }
  void setSizeText(const std::optional<QString> &text);
  [[nodiscard]] bool canSkip() const { return m_canSkip; }
  void setCanSkip(bool canSkip);
  [[nodiscard]] bool isRecording() const { return m_isRecording; }
  void setIsRecording(bool recording);
  // What the ready stage waits for before it reopens the application; a
  // running recording is also `isRecording`.
  [[nodiscard]] RelaunchHold relaunchHold() const { return m_relaunchHold; }
  void setRelaunchHold(RelaunchHold hold);
  // The ready stage of an update the user did not ask for waits for "Reopen now".
  [[nodiscard]] bool waitsForConsent() const { return m_waitsForConsent; }
  void setWaitsForConsent(bool waits);
  [[nodiscard]] const std::optional<Message> &message() const { return m_message; }
  void setMessage(const std::optional<Message> &message);
  // The found stage offers the new version's page only: this copy installs nothing.
  [[nodiscard]] bool opensPageOnly() const { return m_opensPageOnly; }
  void setOpensPageOnly(bool pageOnly);
  [[nodiscard]] bool canAutoInstall() const { return m_canAutoInstall; }
  void setCanAutoInstall(bool can);
  [[nodiscard]] bool autoInstall() const { return m_autoInstall; }
  // Tells onAutoInstallChange when the value changes.
  void setAutoInstall(bool on);

  // The texts of the current stage.
  [[nodiscard]] QString title() const;
  [[nodiscard]] QString detail() const;

  // Run by the buttons of the same names; the model never runs them.
  std::function<void()> onInstall;
  std::function<void()> onSkip;
  std::function<void()> onLater;
  std::function<void()> onCancel;
  std::function<void()> onRelaunch;
  std::function<void()> onClose;
  std::function<void()> onShowAgain;
  // Told each change of autoInstall.
  std::function<void(bool)> onAutoInstallChange;

Q_SIGNALS:
  // A field the window shows changed.
  void changed();

private:
  template <typename T>
  void assign(T &field, const T &value);

  Stage m_stage = Stage::checking;
  QString m_currentVersion;
  QString m_newVersion;
  QStringList m_notes;
  double m_progress = 0;
  std::optional<QString> m_sizeText;
  bool m_canSkip = true;
  bool m_isRecording = false;
  RelaunchHold m_relaunchHold = RelaunchHold::none;
  bool m_waitsForConsent = false;
  std::optional<Message> m_message;
  bool m_opensPageOnly = false;
  bool m_canAutoInstall = false;
  bool m_autoInstall = false;
};
