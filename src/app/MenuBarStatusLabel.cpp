#include "MenuBarStatusLabel.h"

#include "app/MenuBarStatusImage.h"

#include <QCoreApplication>

MenuBarStatusLabel MenuBarStatusLabel::make(ScreenRecordingState state, double elapsedTime, bool dark,
                                            qreal devicePixelRatio) {
  if (state != ScreenRecordingState::recording && state != ScreenRecordingState::paused)
    return {std::nullopt, QStringLiteral("Glimmora")};
  const QString clock = MenuBarStatusImage::clock(elapsedTime);
  return {MenuBarStatusImage::recording(clock, dark, devicePixelRatio),
          QCoreApplication::translate("MenuBarStatusLabel", "Glimmora, recording ") + clock};
}
