#pragma once

#include "studio/exportsettings/VideoCompressionSettings.h"

#include <QObject>
#include <QString>
#include <QUrl>

// What the Studio's export footer works with: the open project's export
// settings, the state of its video export, and the operations to start and
// cancel one. The editor model of a Studio window provides it.
// GUI thread only.
class StudioExportController : public QObject {
  Q_OBJECT
public:
  // Where the video export of the project stands.
  struct State {
    enum class Kind { idle, exporting, finished, failed };
    Kind kind = Kind::idle;
    // exporting: 0 ... 1.
    double progress = 0;
    // finished: the saved movie.
    QUrl url;
    // failed: what went wrong.
    QString message;

    [[nodiscard]] static State idle() { return {}; }
    [[nodiscard]] static State exporting(double progress) { return {Kind::exporting, progress, {}, {}}; }
    [[nodiscard]] static State finished(const QUrl &url) { return {Kind::finished, 0, url, {}}; }
    [[nodiscard]] static State failed(const QString &message) { return {Kind::failed, 0, {}, message}; }
    bool operator==(const State &) const = default;
  };

  using QObject::QObject;

  // True once the project has been opened.
  [[nodiscard]] virtual bool isLoaded() const = 0;
  [[nodiscard]] virtual VideoCompressionSettings exportSettings() const = 0;
  [[nodiscard]] virtual State exportState() const = 0;
  // Keeps the settings for the project when they changed and starts an export with them.
  virtual void exportWith(const VideoCompressionSettings &settings) = 0;
  // Stops a running export; the state goes back to idle.
  virtual void cancelExport() = 0;
  // Shows a saved movie selected in the file manager.
  virtual void reveal(const QUrl &file) = 0;

Q_SIGNALS:
  // isLoaded, the settings or the state changed.
  void changed();
};
