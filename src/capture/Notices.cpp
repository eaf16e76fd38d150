#include "Notices.h"

#include "capture/AfterCaptureActions.h"
#include "capture/NoticeSink.h"

#include <QCoreApplication>

#include <cmath>

namespace Notices {

namespace {

QString noticeText(const char *text) { return QCoreApplication::translate("Notices", text); }

}  // namespace

void captured(NoticeSink &notices, const UserDefaults &defaults) {
  if (AfterCaptureActions::isEnabled(AfterCaptureAction::annotate, AfterCaptureType::screenshot, defaults)) return;
  const bool copied = AfterCaptureActions::isEnabled(AfterCaptureAction::copy, AfterCaptureType::screenshot, defaults);
  notices.show(Notice{.kind = NoticeKind::success,
                      .title = noticeText("Captured."),
                      .detail = copied ? noticeText("Copied to the clipboard.") : noticeText("Saved to the library.")});
}

QString formatDuration(double seconds) {
  // std::llround rounds halves away from zero.
  const qint64 whole = std::isfinite(seconds) ? std::max<qint64>(0, std::llround(seconds)) : 0;
  return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

void recorded(NoticeSink &notices, double durationSeconds, const UserDefaults &defaults) {
  const bool studio =
      AfterCaptureActions::isEnabled(AfterCaptureAction::openVideoEditor, AfterCaptureType::recording, defaults);
  notices.show(Notice{.kind = NoticeKind::success,
                      .title = noticeText("Recorded %1.").arg(formatDuration(durationSeconds)),
                      .detail = studio ? noticeText("Opened the project in the Studio.")
                                       : noticeText("The recording is already in the library."),
                      .pose = QStringLiteral("celebrando"),
                      .important = true});
}

}  // namespace Notices
