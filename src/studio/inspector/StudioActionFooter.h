#pragma once

#include "studio/export/StudioExportController.h"

#include <QWidget>

#include <optional>

class GlassActionCapsule;
class GlassIconButton;
class QShortcut;
class QTimer;
class RecordingExportOptionsPopover;
class UserDefaults;

// The Studio's export control: an "Export" capsule that opens the export
// options and, while an export runs, shows its progress and cancels it; after
// a finished export a round button that shows the movie in the file manager;
// and, where asked, a status line under them (the settings, "Saved" with the
// file name, or the failure for 6 s). Ctrl+E presses the capsule.
class StudioActionFooter final : public QWidget {
  Q_OBJECT
public:
  struct Status {
    enum class Kind { summary, exported, failed };
    Kind kind = Kind::summary;
    QString text;
    QUrl url;
    bool operator==(const Status &) const = default;
  };

  // How long "Exported" shows on the capsule, and a failure in the status line.
  static constexpr int kFlashMilliseconds = 2400;
  static constexpr int kFailureMilliseconds = 6000;

  StudioActionFooter(StudioExportController &controller, UserDefaults &defaults, bool showsStatus,
                     QWidget *parent = nullptr);
  ~StudioActionFooter() override;

  // "MOV · Full size · 60 fps": container, resolution and frame rate.
  [[nodiscard]] static QString settingsSummary(const VideoCompressionSettings &settings);
  [[nodiscard]] Status currentStatus() const;
  // "summary-…", "exported-<path>" or "failed-…".
  [[nodiscard]] QString statusKey() const;

  [[nodiscard]] GlassActionCapsule *exportCapsule() const { return m_capsule; }
  [[nodiscard]] GlassIconButton *revealButton() const { return m_reveal; }
  [[nodiscard]] QWidget *statusLine() const { return m_statusLine; }
  // The open options popover; none while closed.
  [[nodiscard]] RecordingExportOptionsPopover *optionsPopover() const;
  [[nodiscard]] QWidget *optionsWindow() const { return m_popupWindow; }
  [[nodiscard]] std::optional<QString> exportFlash() const { return m_flash; }

  // The capsule's click: cancels a running export, otherwise opens the options.
  void pressExport();
  void closeOptions();

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void refresh();
  void followExportState();
  void statusKeyChanged();
  void openOptions();

  StudioExportController &m_controller;
  UserDefaults &m_defaults;
  bool m_showsStatus;
  GlassActionCapsule *m_capsule;
  GlassIconButton *m_reveal;
  QWidget *m_statusLine = nullptr;
  QShortcut *m_shortcut;
  QWidget *m_popupWindow = nullptr;
  std::optional<QString> m_flash;
  std::optional<QString> m_expiredFailure;
  QTimer *m_flashTimer;
  QTimer *m_failureTimer;
  StudioExportController::State m_lastState;
  QString m_lastStatusKey;
};
