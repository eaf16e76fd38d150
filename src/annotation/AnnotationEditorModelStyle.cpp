// Tool style with its stored preset, text style, the inspector's choice of
// controls, and the background state of the editor model.

#include "annotation/AnnotationEditorModel.h"
#include "desktop/GlimmoraPreferences.h"
#include "Engine/Overloaded.h"
#include "annotation/AnnotationStylePreset.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <climits>
#include <cmath>

using Engine::AnnoShape;
using Engine::AnnotationTool;
using Engine::OneOf;

namespace {

constexpr double kReferenceSide = 900;

Engine::TextAlign textAlign(int code) {
  if (code == AnnotationEditorModel::kAlignCenter) return Engine::TextAlign::middle;
  if (code == AnnotationEditorModel::kAlignRight) return Engine::TextAlign::end;
  return Engine::TextAlign::start;
}

int alignmentCode(Engine::TextAlign align) {
  switch (align) {
    case Engine::TextAlign::middle:
      return AnnotationEditorModel::kAlignCenter;
    case Engine::TextAlign::end:
      return AnnotationEditorModel::kAlignRight;
    case Engine::TextAlign::start:
      break;
  }
  return AnnotationEditorModel::kAlignLeft;
}

// The swatch of a payload that has one.
const Engine::AnnotationSwatch *swatchOf(const AnnoShape &shape) {
  return std::visit(
      [](const auto &props) -> const Engine::AnnotationSwatch * {
        if constexpr (requires { props.swatch; })
          return &props.swatch;
        else
          return nullptr;
      },
      shape.kind);
}

// The stroke width of a payload that has one, 0 for the others.
double strokeWidthOf(const AnnoShape &shape) {
  return std::visit(
      Engine::Overloaded{
          [](const OneOf<Engine::GeoProps, Engine::DrawProps, Engine::ArrowProps> auto &p) { return p.strokeWidth; },
          [](const OneOf<Engine::TextProps, Engine::RedactionProps, Engine::HighlightProps,
                         Engine::NumberedProps> auto &) { return 0.0; }},
      shape.kind);
}

bool isSolidRectangle(const Engine::GeoProps &geo) {
  return geo.geo == Engine::GeoKind::rectangle && geo.fill == Engine::AnnoFillStyle::solid;
}

}  // namespace

// MARK: tool style

double AnnotationEditorModel::pixelsFromReference(double width) const {
  const double longer = m_engine.viewport.longerSide();
  return longer > 0 ? std::max(1.0, width * longer / kReferenceSide) : width;
}

double AnnotationEditorModel::referenceFromPixels(double width) const {
  const double longer = m_engine.viewport.longerSide();
  return longer > 0 ? width * kReferenceSide / longer : width;
}

void AnnotationEditorModel::selectTool(AnnotationTool tool) {
  m_engine.setTool(tool);
  saveAnnotationPreset();
  publish();
}

void AnnotationEditorModel::setSwatch(const Engine::AnnotationSwatch &swatch) {
  m_engine.current.swatch = swatch;
  saveAnnotationPreset();
  m_engine.applyStyleToSelection([&swatch](AnnoShape &shape) {
    std::visit(
        [&swatch](auto &props) {
          if constexpr (requires { props.swatch; }) props.swatch = swatch;
        },
        shape.kind);
  });
  publish();
}

Result<void> AnnotationEditorModel::setStrokeWidth(double width) {
  const double pixels = pixelsFromReference(width);
  if (!std::isfinite(width) || !std::isfinite(pixels))
    return Result<void>::failure(QStringLiteral("The stroke width is not a finite number."));
  m_engine.current.strokeWidth = width;
  saveAnnotationPreset();
  m_engine.applyStyleToSelection([pixels](AnnoShape &shape) {
    std::visit(Engine::Overloaded{[pixels](OneOf<Engine::GeoProps, Engine::DrawProps, Engine::ArrowProps> auto &p) {
                                    p.strokeWidth = pixels;
                                  },
                                  [](OneOf<Engine::TextProps, Engine::RedactionProps, Engine::HighlightProps,
                                           Engine::NumberedProps> auto &) {}},
               shape.kind);
  });
  publish();
  return Result<void>::success();
}

void AnnotationEditorModel::setDashStyle(Engine::DashStyle style) {
  m_engine.current.dash = style;
  saveAnnotationPreset();
  m_engine.applyStyleToSelection([style](AnnoShape &shape) {
    std::visit(Engine::Overloaded{[style](OneOf<Engine::GeoProps, Engine::ArrowProps> auto &p) { p.dash = style; },
                                  [](OneOf<Engine::DrawProps, Engine::TextProps, Engine::RedactionProps,
                                           Engine::HighlightProps, Engine::NumberedProps> auto &) {}},
               shape.kind);
  });
  publish();
}

Result<void> AnnotationEditorModel::setRedactionDensity(double density) {
  if (!std::isfinite(density))
    return Result<void>::failure(QStringLiteral("The redaction strength is not a finite number."));
  m_engine.current.redactionDensity = density;
  saveAnnotationPreset();
  m_engine.applyStyleToSelection([density](AnnoShape &shape) {
    if (auto *redaction = shape.as<Engine::RedactionProps>()) redaction->density = density;
  });
  publish();
  return Result<void>::success();
}

void AnnotationEditorModel::saveAnnotationPreset() {
  const TextStyle text = shownTextStyle();
  AnnotationStylePreset preset;
  preset.selectedToolRawValue = enumName(selectedTool());
  preset.swatchID = selectedSwatch().id;
  if (!Engine::Swatches::allCases().contains(selectedSwatch()))
    preset.customSwatch = selectedSwatch();
  preset.strokeWidth = strokeWidth();
  preset.redactionDensity = redactionDensity();
  preset.textFontName = enumName(text.family);
  preset.textFontSize = text.fontSize;
  preset.textIsBold = text.isBold;
  preset.textIsItalic = text.isItalic;
  preset.textIsUnderline = text.isUnderline;
  preset.textAlignmentRawValue = text.alignment;
  AnnotationPresetStore::save(defaults(), preset);
}

AnnotationTool AnnotationEditorModel::startingTool(AnnotationTool lastUsed) const {
  const QString value =
      defaults().string(GlimmoraPreferenceKeys::kAnnotationStartingTool).value_or(QStringLiteral("select"));
  if (value == QLatin1String("lastUsed")) return lastUsed;
  return enumFromName<AnnotationTool>(value).value_or(AnnotationTool::select);
}

void AnnotationEditorModel::applyAnnotationPreset() {
  const AnnotationStylePreset preset = AnnotationPresetStore::load(defaults());
  const AnnotationTool lastUsed =
      enumFromName<AnnotationTool>(preset.selectedToolRawValue).value_or(AnnotationTool::rectangle);
  // The dash style is not part of the preset: it stays as it is.
  m_engine.setTool(startingTool(lastUsed));
  Engine::AnnoEditor::CurrentStyle &current = m_engine.current;
  current.swatch = preset.swatch();
  current.strokeWidth = preset.strokeWidth;
  current.redactionDensity = preset.redactionDensity;
  TextStyle text;
  text.family = enumFromName<Engine::AnnoFontFamily>(preset.textFontName).value_or(Engine::AnnoFontFamily::pro);
  text.fontSize = preset.textFontSize;
  text.isBold = preset.textIsBold;
  text.isItalic = preset.textIsItalic;
  text.isUnderline = preset.textIsUnderline;
  text.alignment = int(std::clamp<qint64>(preset.textAlignmentRawValue, INT_MIN, INT_MAX));
  current.fontFamily = text.family;
  current.textFontSize = text.fontSize;
  current.textIsBold = text.isBold;
  current.textIsItalic = text.isItalic;
  current.textIsUnderline = text.isUnderline;
  current.textAlign = textAlign(text.alignment);
  showTextStyle(text);
}

void AnnotationEditorModel::syncStyleFromSelection() {
  if (m_engine.selectedIds().size() != 1) return;
  const AnnoShape *shape = m_engine.document().shape(*m_engine.selectedIds().cbegin());
  if (!shape) return;
  Engine::AnnoEditor::CurrentStyle &current = m_engine.current;
  const AnnotationTool tool = shape->tool();
  if (tool >= AnnotationTool::rectangle && tool <= AnnotationTool::text) {
    if (const Engine::AnnotationSwatch *swatch = swatchOf(*shape)) current.swatch = *swatch;
  }
  const bool hasStroke = tool == AnnotationTool::rectangle || tool == AnnotationTool::ellipse ||
                         tool == AnnotationTool::line || tool == AnnotationTool::arrow ||
                         tool == AnnotationTool::freehand;
  if (const double width = strokeWidthOf(*shape); hasStroke && width > 0)
    current.strokeWidth = referenceFromPixels(width);
  std::visit(Engine::Overloaded{
                 [&](const OneOf<Engine::GeoProps, Engine::ArrowProps> auto &p) { current.dash = p.dash; },
                 [&](const Engine::RedactionProps &p) { current.redactionDensity = p.density; },
                 // The engine keeps its own text style for the next text shape.
                 [&](const Engine::TextProps &p) {
                   showTextStyle(
                       {p.fontFamily, p.fontSize, p.isBold, p.isItalic, p.isUnderline, alignmentCode(p.align)});
                 },
                 [](const OneOf<Engine::DrawProps, Engine::HighlightProps, Engine::NumberedProps> auto &) {}},
             shape->kind);
}

void AnnotationEditorModel::deleteSelectedAnnotation() {
  if (m_engine.selectedIds().isEmpty()) return;
  m_engine.markUndo();
  m_engine.document().deleteShapes(m_engine.selectedIds());
  m_engine.setSelectedIds({});
  m_engine.stopEditingText();
  if (m_engine.onChange) m_engine.onChange();
}

void AnnotationEditorModel::selectAllAnnotations() {
  // The engine's select-all makes select its tool; the stored tool stays.
  m_engine.selectAll();
  publish();
}

// MARK: text style

AnnotationEditorModel::TextStyle AnnotationEditorModel::engineTextStyle() const {
  const Engine::AnnoEditor::CurrentStyle &current = m_engine.current;
  return {current.fontFamily,   current.textFontSize,    current.textIsBold,
          current.textIsItalic, current.textIsUnderline, alignmentCode(current.textAlign)};
}

void AnnotationEditorModel::showTextStyle(const TextStyle &style) {
  if (style == engineTextStyle())
    m_shownTextStyle.reset();
  else
    m_shownTextStyle = style;
}

// The text setters: the engine's style for the next text and the controls' both take the value.
void AnnotationEditorModel::changeTextStyle(
    const std::function<void(Engine::AnnoEditor::CurrentStyle &, TextStyle &)> &change) {
  TextStyle shown = shownTextStyle();
  change(m_engine.current, shown);
  showTextStyle(shown);
  saveAnnotationPreset();
}

std::optional<AnnoShape> AnnotationEditorModel::selectedTextShape() const {
  if (m_engine.selectedIds().size() != 1) return std::nullopt;
  const AnnoShape *shape = m_engine.document().shape(*m_engine.selectedIds().cbegin());
  if (!shape || !shape->is<Engine::TextProps>()) return std::nullopt;
  return *shape;
}

bool AnnotationEditorModel::isTextStyleAvailable() const {
  if (!m_engine.selectedIds().isEmpty()) return selectedTextShape().has_value();
  return selectedTool() == AnnotationTool::text;
}

double AnnotationEditorModel::selectedTextFontSize() const {
  const auto shape = selectedTextShape();
  return shape ? shape->as<Engine::TextProps>()->fontSize : textFontSize();
}

Engine::AnnoFontFamily AnnotationEditorModel::selectedTextFontFamily() const {
  const auto shape = selectedTextShape();
  return shape ? shape->as<Engine::TextProps>()->fontFamily : textFontFamily();
}

bool AnnotationEditorModel::selectedTextIsBold() const {
  const auto shape = selectedTextShape();
  return shape ? shape->as<Engine::TextProps>()->isBold : textIsBold();
}

bool AnnotationEditorModel::selectedTextIsItalic() const {
  const auto shape = selectedTextShape();
  return shape ? shape->as<Engine::TextProps>()->isItalic : textIsItalic();
}

bool AnnotationEditorModel::selectedTextIsUnderline() const {
  const auto shape = selectedTextShape();
  return shape ? shape->as<Engine::TextProps>()->isUnderline : textIsUnderline();
}

void AnnotationEditorModel::updateSelectedText(const std::function<void(Engine::TextProps &)> &change) {
  if (!selectedTextShape()) return;
  m_engine.applyStyleToSelection([&change](AnnoShape &shape) {
    if (auto *text = shape.as<Engine::TextProps>()) change(*text);
  });
}

Result<void> AnnotationEditorModel::setTextFontSize(double size) {
  if (!std::isfinite(size)) return Result<void>::failure(QStringLiteral("The font size is not a finite number."));
  const double value = std::max(4.0, size);
  changeTextStyle([value](auto &engine, TextStyle &shown) { engine.textFontSize = shown.fontSize = value; });
  updateSelectedText([value](Engine::TextProps &text) { text.fontSize = value; });
  publish();
  return Result<void>::success();
}

void AnnotationEditorModel::setTextFontFamily(Engine::AnnoFontFamily family) {
  changeTextStyle([family](auto &engine, TextStyle &shown) { engine.fontFamily = shown.family = family; });
  updateSelectedText([family](Engine::TextProps &text) { text.fontFamily = family; });
  publish();
}

void AnnotationEditorModel::setTextBold(bool bold) {
  changeTextStyle([bold](auto &engine, TextStyle &shown) { engine.textIsBold = shown.isBold = bold; });
  updateSelectedText([bold](Engine::TextProps &text) { text.isBold = bold; });
  publish();
}

void AnnotationEditorModel::setTextItalic(bool italic) {
  changeTextStyle([italic](auto &engine, TextStyle &shown) { engine.textIsItalic = shown.isItalic = italic; });
  updateSelectedText([italic](Engine::TextProps &text) { text.isItalic = italic; });
  publish();
}

void AnnotationEditorModel::setTextUnderline(bool underline) {
  changeTextStyle(
      [underline](auto &engine, TextStyle &shown) { engine.textIsUnderline = shown.isUnderline = underline; });
  updateSelectedText([underline](Engine::TextProps &text) { text.isUnderline = underline; });
  publish();
}

void AnnotationEditorModel::setTextAlignment(int code) {
  const Engine::TextAlign align = textAlign(code);
  changeTextStyle([align, code](auto &engine, TextStyle &shown) {
    engine.textAlign = align;
    shown.alignment = code;
  });
  updateSelectedText([align](Engine::TextProps &text) { text.align = align; });
  publish();
}

// MARK: inspector

std::optional<AnnotationTool> AnnotationEditorModel::inspectedTool() const {
  const QList<AnnoShape> selection = m_engine.selectedShapes();
  if (!selection.isEmpty()) return selection.first().tool();
  if (selectedTool() == AnnotationTool::select) return std::nullopt;
  return selectedTool();
}

bool AnnotationEditorModel::isColorStyleAvailable() const {
  const QList<AnnoShape> selection = m_engine.selectedShapes();
  if (!selection.isEmpty())
    return std::any_of(selection.cbegin(), selection.cend(), [](const AnnoShape &shape) {
      return std::visit(Engine::Overloaded{[](const OneOf<Engine::GeoProps, Engine::DrawProps, Engine::ArrowProps,
                                                          Engine::TextProps, Engine::NumberedProps> auto &) {
                                             return true;
                                           },
                                           [](const OneOf<Engine::RedactionProps, Engine::HighlightProps> auto &) {
                                             return false;
                                           }},
                        shape.kind);
    });
  const auto tool = inspectedTool();
  return tool && *tool >= AnnotationTool::rectangle && *tool <= AnnotationTool::text;
}

bool AnnotationEditorModel::isStrokeStyleAvailable() const {
  const QList<AnnoShape> selection = m_engine.selectedShapes();
  if (!selection.isEmpty())
    return std::any_of(selection.cbegin(), selection.cend(), [](const AnnoShape &shape) {
      return std::visit(Engine::Overloaded{[](const Engine::GeoProps &geo) { return !isSolidRectangle(geo); },
                                           [](const OneOf<Engine::DrawProps, Engine::ArrowProps> auto &) {
                                             return true;
                                           },
                                           [](const OneOf<Engine::TextProps, Engine::RedactionProps,
                                                          Engine::HighlightProps, Engine::NumberedProps> auto &) {
                                             return false;
                                           }},
                        shape.kind);
    });
  const auto tool = inspectedTool();
  return tool == AnnotationTool::rectangle || tool == AnnotationTool::ellipse || tool == AnnotationTool::line ||
         tool == AnnotationTool::arrow || tool == AnnotationTool::freehand;
}

bool AnnotationEditorModel::isDashStyleAvailable() const {
  const QList<AnnoShape> selection = m_engine.selectedShapes();
  if (!selection.isEmpty())
    return std::any_of(selection.cbegin(), selection.cend(), [](const AnnoShape &shape) {
      return std::visit(Engine::Overloaded{[](const Engine::GeoProps &geo) { return !isSolidRectangle(geo); },
                                           [](const Engine::ArrowProps &) { return true; },
                                           [](const OneOf<Engine::DrawProps, Engine::TextProps, Engine::RedactionProps,
                                                          Engine::HighlightProps, Engine::NumberedProps> auto &) {
                                             return false;
                                           }},
                        shape.kind);
    });
  const auto tool = inspectedTool();
  return tool == AnnotationTool::rectangle || tool == AnnotationTool::ellipse || tool == AnnotationTool::line ||
         tool == AnnotationTool::arrow;
}

bool AnnotationEditorModel::isRedactionStyleAvailable() const {
  const QList<AnnoShape> selection = m_engine.selectedShapes();
  if (!selection.isEmpty())
    return std::any_of(selection.cbegin(), selection.cend(),
                       [](const AnnoShape &shape) { return shape.is<Engine::RedactionProps>(); });
  const auto tool = inspectedTool();
  return tool == AnnotationTool::pixelate || tool == AnnotationTool::blur;
}

// MARK: background

Result<void> AnnotationEditorModel::setBackgroundSettings(const AnnotationBackgroundSettings &settings) {
  if (!settings.isFinite())
    return Result<void>::failure(QStringLiteral("The background look holds a number that is not finite."));
  assign(m_backgroundSettings, settings, Property::backgroundSettings);
  return Result<void>::success();
}

void AnnotationEditorModel::setAppliedBackgroundPresetID(const std::optional<QUuid> &id) {
  assign(m_appliedBackgroundPresetID, id, Property::appliedBackgroundPresetID);
}

void AnnotationEditorModel::setPreviewBackground(const std::optional<AnnotationBackgroundStyle> &style) {
  assign(m_previewBackground, style, Property::previewBackground);
}

void AnnotationEditorModel::previewBackground(const AnnotationBackgroundStyle &style, bool isHovering) {
  if (isHovering)
    setPreviewBackground(style);
  else if (m_previewBackground == style)
    setPreviewBackground(std::nullopt);
}

AnnotationBackgroundStyle AnnotationEditorModel::displayedBackgroundStyle() const {
  if (!m_previewBackground || m_previewBackground->isNone() || m_backgroundSettings.style.isNone())
    return m_backgroundSettings.style;
  return *m_previewBackground;
}
