#include "ShelfItem.h"

#include <QCoreApplication>

QString ShelfFlash::text() const {
  switch (kind) {
  case Kind::saved:
    return QCoreApplication::translate("ShelfFlash", "I saved it in %1.").arg(payload);
  case Kind::compressed:
    return QCoreApplication::translate("ShelfFlash", "I copied the smaller JPG\n%1").arg(payload);
  case Kind::copied:
    return QCoreApplication::translate("ShelfFlash", "I copied.");
  case Kind::copiedText:
    return QCoreApplication::translate("ShelfFlash", "I copied the text.");
  case Kind::pinned:
    return QCoreApplication::translate("ShelfFlash", "I pinned it to the screen.");
  }
  return {};
}
