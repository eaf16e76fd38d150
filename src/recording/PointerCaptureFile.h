#pragma once

#include "platform/EnumNames.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One pointer position of a recording. Times are seconds on the screen
// movie's timeline; positions are fractions of the recorded frame, origin at
// its top-left corner, y growing downward.
struct PointerTravelSample {
  enum class PointerTravelKind { move, drag };

  double time = 0;
  double x = 0;
  double y = 0;
  PointerTravelKind kind = PointerTravelKind::move;
  std::optional<QString> artworkID;

  bool operator==(const PointerTravelSample &) const = default;
};

// One button going down or up: 0 left, 1 right, 2 and above other buttons.
struct PointerPressEvent {
  enum class PressPhase { down, up };

  double time = 0;
  double x = 0;
  double y = 0;
  qint64 button = 0;
  PressPhase phase = PressPhase::down;
  std::optional<QString> artworkID;

  bool operator==(const PointerPressEvent &) const = default;
};

// One keystroke with the symbols of its modifiers and its key's label.
struct RecordingKeystrokeEvent {
  double time = 0;
  QStringList modifiers;
  QString key;

  bool operator==(const RecordingKeystrokeEvent &) const = default;
};

// One cursor image (PNG bytes) with its hot spot, in points of the image.
struct PointerArtwork {
  struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point &) const = default;
  };
  struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size &) const = default;
  };

  QString artworkID;
  QByteArray imageData;
  Point anchorPoint;
  Size referenceSize;

  bool operator==(const PointerArtwork &) const = default;
};

template <>
struct EnumNames<PointerTravelSample::PointerTravelKind> {
  static constexpr std::array names{"move", "drag"};
};
template <>
struct EnumNames<PointerPressEvent::PressPhase> {
  static constexpr std::array names{"down", "up"};
};

// "input.json": what the pointer and the keyboard did during a recording.
struct PointerCaptureFile {
  qint64 formatVersion = 1;
  QList<PointerTravelSample> travel;
  QList<PointerPressEvent> presses;
  QList<RecordingKeystrokeEvent> keystrokes;
  QList<PointerArtwork> artwork;
  bool isSanitized = false;

  bool operator==(const PointerCaptureFile &) const = default;

  [[nodiscard]] QJsonObject toJson() const;
  // Lenient for the document's keys, strict for its elements: one bad element
  // fails the whole document.
  [[nodiscard]] static std::optional<PointerCaptureFile> fromJson(const QJsonObject &object);

  [[nodiscard]] Result<QByteArray> encode() const;
  [[nodiscard]] static std::optional<PointerCaptureFile> decode(const QByteArray &json);
  // A missing, unreadable or undecodable file gives nothing; readers use the empty capture then.
  [[nodiscard]] static std::optional<PointerCaptureFile> read(const QString &path);
};
