#include "UnavailableCameraMatte.h"

#include "studio/model/StudioModelLog.h"

bool UnavailableCameraMatte::isComplete(const QUrl &) const { return false; }

QFuture<void> UnavailableCameraMatte::generate(const QUrl &) {
  static bool said = false;
  if (!std::exchange(said, true))
    logLine(lcStudioModel, QStringLiteral("The person cut-out is not part of this version: no camera matte is made"));
  return QtFuture::makeReadyFuture();
}
