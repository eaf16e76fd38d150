#include "ScreenRecordingSource.h"

std::optional<CaptureManifest::Source> ScreenRecordingSource::windowSource(const WindowList::Window &window) {
  const QString owner = window.className.isEmpty() ? window.instanceName : window.className;
  if (owner.isEmpty()) return std::nullopt;
  CaptureManifest::Source source;
  source.bundleIdentifier = owner;
  source.appName = owner;
  const QString title = window.title.trimmed();
  if (!title.isEmpty()) source.windowTitle = title;
  return source;
}
