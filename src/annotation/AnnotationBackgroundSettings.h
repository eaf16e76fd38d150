#pragma once

#include "Engine/AnnotationSwatch.h"
#include "platform/EnumNames.h"
#include "platform/Result.h"
#include "platform/SrgbColor.h"

#include <QColor>
#include <QFont>
#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>
#include <variant>

class JsonReader;

// The background look of one capture: the fill around the screenshot and the
// card, border, camera, blur and watermark effects. Plain values with equality
// over every field (doubles numerically). The defaults draw nothing.
//
// The same values are what the sidecar document and the saved styles store:
// each type's JSON form sits beside it (AnnotationBackgroundJson.cpp,
// AnnotationBackgroundEffectsJson.cpp). Each member is written under its own
// name, never as null; on reading, a member said to be optional may be absent
// or null, every other member is required. Numbers read as doubles (integers
// accepted), and reading never clamps: a look read from storage keeps its
// numbers as stored until it is made live (`live()`).

// A fill colour: a swatch with the background palette's named colours and
// titles. Stored as a swatch, every key required.
struct AnnotationBackgroundColor : Engine::AnnotationSwatch {
  AnnotationBackgroundColor() = default;
  AnnotationBackgroundColor(QString id, QString title, double red, double green, double blue, double alpha = 1)
      : AnnotationSwatch{std::move(id), std::move(title), red, green, blue, alpha} {}
  explicit AnnotationBackgroundColor(Engine::AnnotationSwatch swatch) : AnnotationSwatch(std::move(swatch)) {}

  // The title shown for a known id of the background palette, else the stored
  // title unchanged. Ids match exactly, letter case included.
  [[nodiscard]] QString displayTitle() const;

  // A colour chosen in the colour dialog: id "custom", always opaque.
  [[nodiscard]] static AnnotationBackgroundColor custom(const QColor &chosen);

  [[nodiscard]] static std::optional<AnnotationBackgroundColor> fromJson(const QJsonValue &value, JsonReader &reader,
                                                                         const QString &path);

  // The named colours. Ids once shipped keep naming the same colour, because
  // documents and styles store fills by value.
  [[nodiscard]] static const AnnotationBackgroundColor &black();
  [[nodiscard]] static const AnnotationBackgroundColor &graphite();
  [[nodiscard]] static const AnnotationBackgroundColor &paperLight();
  [[nodiscard]] static const AnnotationBackgroundColor &mist();
  [[nodiscard]] static const AnnotationBackgroundColor &silver();
  [[nodiscard]] static const AnnotationBackgroundColor &grey();
  [[nodiscard]] static const AnnotationBackgroundColor &darkLine();
  [[nodiscard]] static const AnnotationBackgroundColor &ink();
  [[nodiscard]] static const AnnotationBackgroundColor &readyGreen();
  [[nodiscard]] static const AnnotationBackgroundColor &leafGreen();
  [[nodiscard]] static const AnnotationBackgroundColor &brandBlue();
  [[nodiscard]] static const AnnotationBackgroundColor &terracotta();
  // The ten colours offered as plain fills, from paperLight to terracotta.
  [[nodiscard]] static const QList<AnnotationBackgroundColor> &plainPresets();
};

struct AnnotationBackgroundGradient {
  QString id;
  QString title;
  QList<AnnotationBackgroundColor> colors;
  // Unit points of the filled area, 0 to 1, y down.
  QPointF startPoint;
  QPointF endPoint;
  bool operator==(const AnnotationBackgroundGradient &) const = default;

  [[nodiscard]] QString displayTitle() const;
  // The eleven built-in gradients, top-left to bottom-right, "tinta" first.
  [[nodiscard]] static const QList<AnnotationBackgroundGradient> &presets();

  // "id", "title", "colors", and the points as "startX", "startY", "endX", "endY".
  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<AnnotationBackgroundGradient> fromJson(const QJsonValue &value,
                                                                            JsonReader &reader, const QString &path);
};

// A wallpaper image file remembered with the look.
struct AnnotationCustomWallpaper {
  QUrl url;
  bool operator==(const AnnotationCustomWallpaper &) const = default;
};

// The fill of a background: none, a colour, a gradient or a wallpaper.
struct AnnotationBackgroundStyle {
  struct None {
    bool operator==(const None &) const = default;
  };
  std::variant<None, AnnotationBackgroundColor, AnnotationBackgroundGradient, AnnotationCustomWallpaper> fill;

  bool operator==(const AnnotationBackgroundStyle &) const = default;

  [[nodiscard]] static AnnotationBackgroundStyle none() { return {}; }
  [[nodiscard]] static AnnotationBackgroundStyle solid(AnnotationBackgroundColor color) { return {std::move(color)}; }
  [[nodiscard]] static AnnotationBackgroundStyle gradient(AnnotationBackgroundGradient gradient) {
    return {std::move(gradient)};
  }
  [[nodiscard]] static AnnotationBackgroundStyle customWallpaper(AnnotationCustomWallpaper wallpaper) {
    return {std::move(wallpaper)};
  }
  [[nodiscard]] bool isNone() const { return std::holds_alternative<None>(fill); }

  // Colour components and gradient points limited to 0 ... 1, names and
  // colour lists cut to a style import's lengths.
  [[nodiscard]] AnnotationBackgroundStyle clampedToImportRanges() const;

  // An object with exactly one of the case keys "none" ({}), "solid"
  // ({"_0": colour}), "gradient" ({"_0": gradient}) and "customWallpaper"
  // ({"path": the wallpaper's file path}); other keys are ignored. None or
  // several case keys fail with a type mismatch, "Invalid number of keys
  // found, expected one.".
  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<AnnotationBackgroundStyle> fromJson(const QJsonValue &value, JsonReader &reader,
                                                                         const QString &path);
};

// Raw values: "auto", "square", "fourThree", "threeTwo", "sixteenNine".
enum class AnnotationBackgroundAspectRatio { automatic, square, fourThree, threeTwo, sixteenNine };
enum class AnnotationBackgroundAlignment {
  topLeading,
  top,
  topTrailing,
  leading,
  center,
  trailing,
  bottomLeading,
  bottom,
  bottomTrailing
};
// The look of the card's shadow. Raw values: "soft", "long", "glow", "crisp".
enum class AnnotationShadowStyle { soft, longShadow, glow, crisp };
// Clipped blurs only the screenshot inside its frame; bleed blurs the
// transformed screenshot together with its background.
enum class AnnotationProgressiveBlurEdgeMode { clipped, bleed };
enum class AnnotationProgressiveBlurMode { radial, directional };

// The titles the pickers show ("Auto", "1:1", "Top left", "Soft", "Screenshot", ...).
[[nodiscard]] QString backgroundTitle(AnnotationBackgroundAspectRatio ratio);
[[nodiscard]] QString backgroundTitle(AnnotationBackgroundAlignment alignment);
[[nodiscard]] QString backgroundTitle(AnnotationShadowStyle style);
[[nodiscard]] QString backgroundTitle(AnnotationProgressiveBlurEdgeMode mode);
[[nodiscard]] QString backgroundTitle(AnnotationProgressiveBlurMode mode);
// Width to height of a fixed canvas ratio; nothing for auto.
[[nodiscard]] std::optional<double> targetRatio(AnnotationBackgroundAspectRatio ratio);

template <>
struct EnumNames<AnnotationBackgroundAspectRatio> {
  static constexpr std::array<const char *, 5> names{"auto", "square", "fourThree", "threeTwo", "sixteenNine"};
};
template <>
struct EnumNames<AnnotationBackgroundAlignment> {
  static constexpr std::array<const char *, 9> names{
      "topLeading", "top", "topTrailing", "leading", "center", "trailing", "bottomLeading", "bottom", "bottomTrailing"};
};
template <>
struct EnumNames<AnnotationShadowStyle> {
  static constexpr std::array<const char *, 4> names{"soft", "long", "glow", "crisp"};
};
template <>
struct EnumNames<AnnotationProgressiveBlurEdgeMode> {
  static constexpr std::array<const char *, 2> names{"clipped", "bleed"};
};
template <>
struct EnumNames<AnnotationProgressiveBlurMode> {
  static constexpr std::array<const char *, 2> names{"radial", "directional"};
};

// The perspective camera on the capture card. Projection versions below 2
// are the earlier projection, whose neutral field of view is 45 degrees.
struct AnnotationCameraSettings {
  double panX = 0;
  double panY = 0;
  double tiltXDegrees = 0;
  double tiltYDegrees = 0;
  double rotationXDegrees = 0;
  double rotationYDegrees = 0;
  double rollDegrees = 0;
  double fieldOfViewDegrees = 24;
  double zoom = 1;
  qint64 projectionVersion = 2;
  bool operator==(const AnnotationCameraSettings &) const = default;

  // Whether the camera changes the card: a pan, tilt, rotation or roll other
  // than 0, or a zoom other than 1, beyond 0.0001. The field of view alone has none.
  [[nodiscard]] bool hasEffect() const;
  // No effect and the neutral field of view of its version (24, or 45 for version 1 and below).
  [[nodiscard]] bool isDefault() const;

  // Every number; a stored camera without "projectionVersion" predates the
  // current projection and reads as version 1.
  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<AnnotationCameraSettings> fromJson(const QJsonValue &value, JsonReader &reader,
                                                                        const QString &path);
};

struct AnnotationProgressiveBlurSettings {
  bool isEnabled = false;
  AnnotationProgressiveBlurEdgeMode edgeMode = AnnotationProgressiveBlurEdgeMode::bleed;
  AnnotationProgressiveBlurMode mode = AnnotationProgressiveBlurMode::radial;
  double strength = 18;
  double falloff = 0.55;
  double focusSize = 0.45;
  QPointF focusPosition{0.5, 0.5};
  double directionDegrees = 0;
  // The stored members this value cannot hold (an unknown "mode" or
  // "edgeMode", a set "isBokehEnabled"), written back as they were read.
  QJsonObject unread;
  bool operator==(const AnnotationProgressiveBlurSettings &) const = default;

  // The focus as "focusX" and "focusY"; "isBokehEnabled" written as false and
  // never used. An absent or unknown "edgeMode" follows "isEnabled" (clipped
  // when on), an unknown "mode" reads as radial, an absent "focusSize" as 0.45.
  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<AnnotationProgressiveBlurSettings> fromJson(const QJsonValue &value,
                                                                                 JsonReader &reader,
                                                                                 const QString &path);
};

struct AnnotationScreenshotBorderSettings {
  bool isEnabled = false;
  Engine::AnnotationSwatch color = Engine::Swatches::white();
  // A fraction of the capture's shorter side.
  double thickness = 0.012;
  double opacity = 1;
  bool operator==(const AnnotationScreenshotBorderSettings &) const = default;

  // Enabled, thicker than 0.0001 and more opaque than 0.0001.
  [[nodiscard]] bool isVisible() const;

  // The colour as a swatch with every key required.
  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<AnnotationScreenshotBorderSettings> fromJson(const QJsonValue &value,
                                                                                  JsonReader &reader,
                                                                                  const QString &path);
};

struct AnnotationWatermarkSettings {
  bool isEnabled = false;
  QString text;
  double density = 4;
  double fontSize = 72;
  double rotationDegrees = 45;
  double opacity = 0.18;
  SrgbColor color{0.9, 0.9, 0.9, 1};
  bool operator==(const AnnotationWatermarkSettings &) const = default;

  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<AnnotationWatermarkSettings> fromJson(const QJsonValue &value,
                                                                           JsonReader &reader, const QString &path);
};

namespace AnnotationWatermarkTypography {
// The compact semibold family the watermark prefers, when one is installed;
// nothing otherwise (the watermark then uses the semibold system font).
[[nodiscard]] std::optional<QString> compactFontName();
// The font the watermark draws with at a pixel size.
[[nodiscard]] QFont font(double pixelSize);
}  // namespace AnnotationWatermarkTypography

struct AnnotationBackgroundSettings {
  AnnotationBackgroundStyle style;
  // Fractions of the capture's shorter side.
  double padding = 0.08;
  double cornerRadius = 0.018;
  double shadow = 0.36;
  AnnotationShadowStyle shadowStyle = AnnotationShadowStyle::soft;
  AnnotationScreenshotBorderSettings border;
  AnnotationBackgroundAspectRatio aspectRatio = AnnotationBackgroundAspectRatio::automatic;
  AnnotationBackgroundAlignment alignment = AnnotationBackgroundAlignment::center;
  // Remembered apart from the fill: it may be set while the fill is a colour.
  std::optional<AnnotationCustomWallpaper> customWallpaper;
  AnnotationCameraSettings camera;
  AnnotationProgressiveBlurSettings progressiveBlur;
  AnnotationWatermarkSettings watermark;
  // The stored members this look cannot hold (an unknown "shadowStyle",
  // "aspectRatio" or "alignment"), written back as they were read.
  QJsonObject unread;

  bool operator==(const AnnotationBackgroundSettings &) const = default;

  // The same look with its numbers limited to the ranges a style import
  // accepts and its texts and colour lists cut to the import's lengths; the
  // border colour is limited like a fill colour.
  [[nodiscard]] AnnotationBackgroundSettings clampedToImportRanges() const;
  // The look as the editor holds it, however it was stored: limited as above,
  // with nothing unread kept.
  [[nodiscard]] AnnotationBackgroundSettings live() const;

  // Every member written, the wallpaper path ("customWallpaperPath") only
  // when the look remembers a wallpaper. Absent effects read as the defaults;
  // an absent or unknown "shadowStyle", "aspectRatio" and "alignment" as soft,
  // auto and center.
  [[nodiscard]] QJsonObject toJson() const;
  // The look inside a stored document.
  [[nodiscard]] static std::optional<AnnotationBackgroundSettings> fromJson(const QJsonValue &value,
                                                                            JsonReader &reader, const QString &path);
  // A stored look on its own; the failure names the member where reading stopped.
  [[nodiscard]] static Result<AnnotationBackgroundSettings> fromJson(const QJsonValue &value);

  // Whether the screenshot sits on a larger canvas: a fill, a camera effect or
  // a bleeding blur stronger than 0.01. A border, shadow or watermark alone never.
  [[nodiscard]] bool usesCanvasLayout() const;
  // Whether the framed-card layout is needed: a canvas, or a visible border.
  [[nodiscard]] bool requiresCanvasLayout() const;
  // Centre under a camera effect or without a canvas, else the chosen alignment.
  [[nodiscard]] AnnotationBackgroundAlignment effectiveCanvasAlignment() const;
  // Whether saving must compose a background layer at all: a fill, a camera
  // effect, a blur stronger than 0.01, a visible border, or an enabled
  // watermark with some opacity and non-blank text.
  [[nodiscard]] bool hasRenderableContent() const;
  // Whether every number of the look is finite; a look that is not cannot be stored.
  [[nodiscard]] bool isFinite() const;
};
