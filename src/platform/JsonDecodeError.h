#pragma once

#include <QString>

// Why a stored value could not be read: the path of the failing member
// (for example "shapes[2].kind.geo._0.w") and a description.
struct JsonDecodeError {
  enum class Kind { keyNotFound, typeMismatch, valueNotFound, dataCorrupted };
  Kind kind = Kind::dataCorrupted;
  QString path;
  QString message;
};
