#include "ScreenRecordingCaptureTarget.h"

#include "platform/WindowList.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

QString targetTr(const char *text) { return QCoreApplication::translate("ScreenRecordingManager", text); }

constexpr double kMaximumFrameRate = 60;

std::optional<DisplayInfo> findDisplay(const QList<DisplayInfo> &displays, quint32 id) {
  for (const DisplayInfo &display : displays)
    if (display.id == id) return display;
  return std::nullopt;
}

}  // namespace

ScreenRecordingCaptureTarget::Desktop ScreenRecordingCaptureTarget::Desktop::current() {
  Desktop desktop;
  desktop.displays = Displays::list();
  desktop.windowRect = [](quint32 window) { return WindowList::rootGeometry(window); };
  return desktop;
}

std::optional<QRectF> ScreenRecordingCaptureTarget::recordedArea(const ScreenRecordingSource &source,
                                                                 const Desktop &desktop) {
  switch (source.kind) {
    case ScreenRecordingSource::Kind::fullscreen:
      if (const auto display = findDisplay(desktop.displays, source.displayID)) return QRectF(display->bounds);
      return std::nullopt;
    case ScreenRecordingSource::Kind::area:
      if (source.rect.isEmpty()) return std::nullopt;
      return source.rect;
    case ScreenRecordingSource::Kind::window:
      if (!desktop.windowRect) return std::nullopt;
      if (const auto rect = desktop.windowRect(source.windowID)) return QRectF(*rect);
      return std::nullopt;
  }
  return std::nullopt;
}

int ScreenRecordingCaptureTarget::evenSize(double value) {
  const int whole = std::isfinite(value) ? int(std::clamp(std::floor(value), 0.0, 1e6)) : 0;
  return std::max(2, whole & ~1);
}

QRectF ScreenRecordingCaptureTarget::clamped(const QRectF &rect, const QRectF &bounds) {
  if (!(bounds.width() > 0) || !(bounds.height() > 0)) return {};
  const double width = std::min(bounds.width(), std::max(1.0, rect.width()));
  const double height = std::min(bounds.height(), std::max(1.0, rect.height()));
  const double x = std::min(bounds.right() - width, std::max(rect.left(), bounds.left()));
  const double y = std::min(bounds.bottom() - height, std::max(rect.top(), bounds.top()));
  return {x, y, width, height};
}

QRectF ScreenRecordingCaptureTarget::sourceRect(const QRectF &selection, const std::optional<QRectF> &screenFrame,
                                                const QRectF &contentRect) {
  if (screenFrame && screenFrame->width() > 0 && screenFrame->height() > 0 && contentRect.width() > 0 &&
      contentRect.height() > 0) {
    const QRectF &screen = *screenFrame;
    const double left = std::clamp(selection.left() - screen.left(), 0.0, screen.width());
    const double right = std::clamp(selection.right() - screen.left(), 0.0, screen.width());
    const double top = std::clamp(selection.top() - screen.top(), 0.0, screen.height());
    const double bottom = std::clamp(selection.bottom() - screen.top(), 0.0, screen.height());
    const double sx = contentRect.width() / screen.width();
    const double sy = contentRect.height() / screen.height();
    double width = (right - left) * sx;
    double height = (bottom - top) * sy;
    if (!(width >= 1)) width = 1;
    if (!(height >= 1)) height = 1;
    return clamped(QRectF(contentRect.left() + left * sx, contentRect.top() + top * sy, width, height), contentRect);
  }
  return clamped(selection, contentRect);
}

Result<ScreenRecordingCaptureTarget> ScreenRecordingCaptureTarget::make(const ScreenRecordingSource &source,
                                                                        const Desktop &desktop,
                                                                        const ScreenRecordingCaptureOptions &options) {
  ScreenRecordingCaptureTarget target;
  target.capturesAudio = options.includesSystemAudio;
  target.microphoneDeviceID = options.microphoneDeviceID;
  target.stream.maximumFrameRate = kMaximumFrameRate;
  QRect recorded;
  switch (source.kind) {
    case ScreenRecordingSource::Kind::fullscreen: {
      const auto display = findDisplay(desktop.displays, source.displayID);
      if (!display) return Failure(targetTr("The display to record is no longer connected."));
      recorded = QRect(display->bounds.topLeft(),
                       QSize(evenSize(display->bounds.width()), evenSize(display->bounds.height())));
      target.displayID = display->id;
      break;
    }
    case ScreenRecordingSource::Kind::area: {
      const auto display = findDisplay(desktop.displays, source.displayID);
      if (!display) return Failure(targetTr("The display to record is no longer connected."));
      const QRectF screen(display->bounds);
      const QRectF content(QPointF(0, 0), screen.size());
      const QRectF cut = sourceRect(source.rect, screen, content);
      // Whole pixels of an even size, still inside the display.
      const int width = std::min(evenSize(cut.width()), display->bounds.width() & ~1);
      const int height = std::min(evenSize(cut.height()), display->bounds.height() & ~1);
      const QRectF placed = clamped(QRectF(std::round(cut.left()), std::round(cut.top()), width, height), content);
      recorded = QRect(display->bounds.topLeft() + QPoint(int(placed.left()), int(placed.top())), QSize(width, height));
      target.displayID = display->id;
      break;
    }
    case ScreenRecordingSource::Kind::window: {
      const auto rect = desktop.windowRect ? desktop.windowRect(source.windowID) : std::nullopt;
      if (!rect || rect->isEmpty()) return Failure(targetTr("The window to record is no longer open."));
      recorded = QRect(rect->topLeft(), QSize(evenSize(rect->width()), evenSize(rect->height())));
      target.tracksDynamicGeometry = true;
      break;
    }
  }
  target.width = recorded.width();
  target.height = recorded.height();
  target.stream.outputSize = recorded.size();
  if (source.kind == ScreenRecordingSource::Kind::window) {
    target.stream.kind = ScreenStreamConfiguration::Kind::window;
    target.stream.window = source.windowID;
  } else {
    target.stream.kind = ScreenStreamConfiguration::Kind::area;
    target.stream.area = recorded;
  }
  // The movie shows exactly this rectangle: the pointer is mapped through the same numbers.
  target.inputMapping = {QRectF(recorded), recorded.width(), recorded.height()};
  return target;
}
