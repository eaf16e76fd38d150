#pragma once

#include "capture/CaptureTextRecognition.h"

// The text recogniser of the text captures.
class AppCaptureTextRecognition final : public CaptureTextRecognition {
public:
  [[nodiscard]] QFuture<QString> recognizeText(const QString &path) override;
};
