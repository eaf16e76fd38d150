#include "AppCaptureStills.h"

#include "capture/ImageTextRecognizer.h"
#include "capture/ScreenshotManager.h"

namespace {

// The manager answers with a file URL; the coordinator takes a path.
auto toPath(CaptureFileCompletion done) {
  return [done = std::move(done)](const StillCaptureOutcome &file) {
    if (!file) return done(file.error());
    done(file.value() ? std::optional<QString>(file.value()->toLocalFile()) : std::nullopt);
  };
}

ScreenshotManager::Shadow shadow(bool include) {
  return include ? ScreenshotManager::Shadow::include : ScreenshotManager::Shadow::omit;
}

}  // namespace

void AppCaptureStills::captureFullscreen(std::optional<quint32> displayID, CaptureFileCompletion done) {
  m_stills.captureFullscreen(displayID, toPath(std::move(done)));
}

void AppCaptureStills::captureWindow(bool includeShadow, int delaySeconds, CaptureFileCompletion done) {
  m_stills.captureWindow(shadow(includeShadow), delaySeconds, toPath(std::move(done)));
}

void AppCaptureStills::captureArea(bool includeShadow, int delaySeconds, CaptureFileCompletion done) {
  m_stills.captureArea(shadow(includeShadow), delaySeconds, toPath(std::move(done)));
}

void AppCaptureStills::captureTextArea(int delaySeconds, CaptureFileCompletion done) {
  // The recogniser holds some 15 MB that only text captures use: it is set up
  // as the first one begins, while the user picks the area, not at start.
  ImageTextRecognizer::warmUpWhenIdle();
  m_stills.captureTextArea(delaySeconds, toPath(std::move(done)));
}
