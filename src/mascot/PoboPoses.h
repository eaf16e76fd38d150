#pragma once

#include <QList>
#include <QString>

#include <optional>

// One pose of the mascot's artwork: its name, the pixel size of its picture
// and the direction the picture itself faces (1 right, -1 left, 0 front,
// never mirrored).
struct PoboPose {
  QString name;
  int width = 0;
  int height = 0;
  int look = 0;

  bool operator==(const PoboPose &) const = default;
};

// The pose catalogue. The names are the mascot's own vocabulary, used verbatim
// in looks, requests and the names of the pictures.
namespace PoboPoses {

[[nodiscard]] const QList<PoboPose> &all();
// Exact, case-sensitive; nothing for any other text.
[[nodiscard]] std::optional<PoboPose> info(const QString &name);

}  // namespace PoboPoses
