#pragma once

#include <QUrl>

#include <optional>

// The panels and windows beside the shelf: Quick Look, the pins, the shelf's
// own panel and the editors a card opens. GUI thread.
class ShelfNeighbours {
public:
  virtual ~ShelfNeighbours() = default;

  // Previews the file in Quick Look.
  virtual void showQuickLook(const QUrl &file) = 0;
  // Closes Quick Look; nothing when it shows nothing.
  virtual void dismissQuickLook() = 0;
  // The file Quick Look was last asked to show and still stands for.
  [[nodiscard]] virtual std::optional<QUrl> quickLookURL() const = 0;
  [[nodiscard]] virtual bool isQuickLookVisible() const = 0;
  // Pins the image file to the screen.
  virtual void pin(const QUrl &file) = 0;
  // Closes the shelf's panel when no card is left on it.
  virtual void closePanelIfEmpty() = 0;
  // Opens the annotation editor on an image file, on a later turn.
  virtual void openAnnotation(const QUrl &file) = 0;
  // Opens the recording editor on a movie or a project folder, on a later turn.
  virtual void openVideoEditor(const QUrl &movie) = 0;
};
