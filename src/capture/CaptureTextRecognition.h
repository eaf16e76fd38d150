#pragma once

#include <QFuture>
#include <QString>

// Reads the text of a picture. Called on the GUI thread; the work runs elsewhere.
class CaptureTextRecognition {
public:
  virtual ~CaptureTextRecognition() = default;

  // The lines of the picture file, in reading order; empty when it shows no text.
  [[nodiscard]] virtual QFuture<QString> recognizeText(const QString &path) = 0;
};
