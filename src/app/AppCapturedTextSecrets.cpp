#include "AppCapturedTextSecrets.h"

#include "annotation/SmartRedactionRecognizer.h"

bool AppCapturedTextSecrets::looksSecret(const QString &line) const {
  return !SmartRedactionRecognizer::sensitiveRanges(line).isEmpty();
}
