#include "Notices.h"

#include "capture/AfterCaptureActions.h"
#include "capture/CaptureLog.h"

#include <QCoreApplication>

#include <cmath>

namespace Notices {

namespace {
Presenter &presenter() {
  static Presenter installed;
  return installed;
}
}  // namespace

void setPresenter(Presenter installed) { presenter() = std::move(installed); }

void show(NoticeKind kind, const QString &title, const std::optional<QString> &detail, const std::optional<QString> &pose,
          bool important, bool reading, double seconds, std::optional<quint32> displayID) {
  if (const Presenter &installed = presenter()) {
    installed(Notice{kind, title, detail, pose, important, reading, seconds, displayID});
    return;
  }
  logLine(lcCapture, detail ? title + QStringLiteral(" ") + *detail : title);
}

void captured() {
  if (AfterCaptureActions::isEnabled(AfterCaptureAction::annotate, AfterCaptureType::screenshot)) return;
  const bool copied = AfterCaptureActions::isEnabled(AfterCaptureAction::copy, AfterCaptureType::screenshot);
  show(NoticeKind::success, QCoreApplication::translate("Notices", "Captured."),
       copied ? QCoreApplication::translate("Notices", "Copied to the clipboard.")
              : QCoreApplication::translate("Notices", "Saved to the library."));
}

QString formatDuration(double seconds) {
  const qint64 whole = std::isfinite(seconds) ? std::max<qint64>(0, std::llround(seconds)) : 0;
  return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

void recorded(double durationSeconds) {
  const bool studio = AfterCaptureActions::isEnabled(AfterCaptureAction::openVideoEditor, AfterCaptureType::recording);
  show(NoticeKind::success, QCoreApplication::translate("Notices", "Recorded ") + formatDuration(durationSeconds) + QStringLiteral("."),
       studio ? QCoreApplication::translate("Notices", "Opened the project in the Studio.")
              : QCoreApplication::translate("Notices", "The recording is already in the library."));
}

}  // namespace Notices
