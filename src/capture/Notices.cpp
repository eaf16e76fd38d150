#include "Notices.h"

#include "capture/CaptureLog.h"
#include "capture/AfterCaptureActions.h"

#include <QCoreApplication>

#include <cmath>

namespace Notices {

namespace {

Presenter &installedPresenter() {
  static Presenter installed;
  return installed;
}

QString noticeText(const char *text) { return QCoreApplication::translate("Notices", text); }

}  // namespace

void setPresenter(Presenter presenter) { installedPresenter() = std::move(presenter); }

bool hasPresenter() { return bool(installedPresenter()); }

void show(const Notice &notice) {
  if (const Presenter &presenter = installedPresenter()) {
    presenter(notice);
    return;
  }
  logLine(lcCapture, notice.detail ? notice.title + QStringLiteral(" ") + *notice.detail : notice.title);
}

void show(NoticeKind kind, const QString &title, const std::optional<QString> &detail, const std::optional<QString> &pose,
          bool important, bool reading, double seconds, std::optional<quint32> displayID) {
  show(Notice{kind, title, detail, pose, important, reading, seconds, displayID});
}

void captured(const UserDefaults &defaults) {
  if (AfterCaptureActions::isEnabled(AfterCaptureAction::annotate, AfterCaptureType::screenshot, defaults)) return;
  const bool copied = AfterCaptureActions::isEnabled(AfterCaptureAction::copy, AfterCaptureType::screenshot, defaults);
  show(NoticeKind::success, noticeText("Captured."),
       copied ? noticeText("Copied to the clipboard.") : noticeText("Saved to the library."), std::nullopt, false, false,
       2.4, std::nullopt);
}

QString formatDuration(double seconds) {
  // std::llround rounds halves away from zero.
  const qint64 whole = std::isfinite(seconds) ? std::max<qint64>(0, std::llround(seconds)) : 0;
  return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

void recorded(double durationSeconds, const UserDefaults &defaults) {
  const bool studio =
      AfterCaptureActions::isEnabled(AfterCaptureAction::openVideoEditor, AfterCaptureType::recording, defaults);
  show(NoticeKind::success, noticeText("Recorded %1.").arg(formatDuration(durationSeconds)),
       studio ? noticeText("Opened the project in the Studio.") : noticeText("The recording is already in the library."),
       QStringLiteral("celebrando"), true, false, 2.4, std::nullopt);
}

}  // namespace Notices
