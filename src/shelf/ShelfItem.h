#pragma once

#include "capture/PreviewMediaKind.h"

#include <QImage>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// What a busy card is doing.
enum class ShelfActivity {
  compressing,  // a smaller JPEG copy is being made
  preparing,    // a recording's final movie is being rendered
};

// A short confirmation shown over a card.
struct ShelfFlash {
  enum class Kind { saved, compressed, copied, copiedText, pinned };

  Kind kind = Kind::copied;
  // The folder of `saved`, the size summary of `compressed`; empty otherwise.
  QString payload;

  [[nodiscard]] static ShelfFlash saved(QString folder) { return {Kind::saved, std::move(folder)}; }
  [[nodiscard]] static ShelfFlash compressed(QString summary) { return {Kind::compressed, std::move(summary)}; }
  [[nodiscard]] static ShelfFlash copied() { return {Kind::copied, {}}; }
  [[nodiscard]] static ShelfFlash copiedText() { return {Kind::copiedText, {}}; }
  [[nodiscard]] static ShelfFlash pinned() { return {Kind::pinned, {}}; }

  // The sentence shown on the card.
  [[nodiscard]] QString text() const;

  bool operator==(const ShelfFlash &) const = default;
};

// One card of the shelf. A value; the shelf owns the list.
struct ShelfItem {
  QUuid id;
  // The capture the card shows: a file of the history, a recording's movie or
  // a compressed copy. Changes when an annotation is saved over the card.
  QUrl url;
  QImage thumbnail;
  PreviewMediaKind kind = PreviewMediaKind::image;
  // Where the capture was saved outside the history; none while unsaved.
  std::optional<QUrl> savedURL;
  // True when `savedURL` is the application's own copy in the export folder
  // (automatic save or the Save button), false for a place the user chose.
  // Only the application's own copy is ever rewritten after an annotation.
  bool savedCopyIsOwn = false;
  std::optional<ShelfActivity> activity;
  std::optional<ShelfFlash> flash;
  // Taken hold of by an editor, Quick Look or an action: never closes on its own.
  bool isEngaged = false;

  bool operator==(const ShelfItem &) const = default;
};
