#include "AppCaptureTextRecognition.h"

#include "capture/ImageTextRecognizer.h"

QFuture<QString> AppCaptureTextRecognition::recognizeText(const QString &path) {
  return ImageTextRecognizer::recognizeText(path);
}
