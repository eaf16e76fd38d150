// Tool style with its stored preset, text style, the inspector's choice of
// controls, and the background state of the editor model.

#include "annotation/AnnotationEditorModel.h"
#include "annotation/AnnotationStylePreset.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <climits>
#include <cmath>

using Engine::AnnoShape;
using Engine::AnnotationTool;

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

double strokeWidthOf(const AnnoShape &shape) {
  if (const auto *geo = shape.as<Engine::GeoProps>()) return geo->strokeWidth;
  if (const auto *draw = shape.as<Engine::DrawProps>()) return draw->strokeWidth;
  if (const auto *arrow = shape.as<Engine::ArrowProps>()) return arrow->strokeWidth;
  return 0;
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
  setSelectedTool(tool);
  m_engine.setTool(tool);
  saveAnnotationPreset();
}

void AnnotationEditorModel::setSwatch(const Engine::AnnotationSwatch &swatch) {
  assign(m_selectedSwatch, swatch, Property::selectedSwatch);
  m_engine.current.swatch = swatch;
  saveAnnotationPreset();
  m_engine.applyStyleToSelection([&swatch](AnnoShape &shape) {
    std::visit(
        [&swatch](auto &props) {
          if constexpr (requires { props.swatch; }) props.swatch = swatch;
        },
        shape.kind);
  });
}

bool AnnotationEditorModel::setStrokeWidth(double width) {
  const double pixels = pixelsFromReference(width);
  if (!std::isfinite(width) || !std::isfinite(pixels)) return false;
  assign(m_strokeWidth, width, Property::strokeWidth);
  m_engine.current.strokeWidth = width;
  saveAnnotationPreset();
  m_engine.applyStyleToSelection([pixels](AnnoShape &shape) {
    if (auto *geo = shape.as<Engine::GeoProps>()) geo->strokeWidth = pixels;
    if (auto *draw = shape.as<Engine::DrawProps>()) draw->strokeWidth = pixels;
    if (auto *arrow = shape.as<Engine::ArrowProps>()) arrow->strokeWidth = pixels;
  });
  return true;
}

void AnnotationEditorModel::setDashStyle(Engine::DashStyle style) {
  assign(m_dashStyle, style, Property::dashStyle);
  m_engine.current.dash = style;
  saveAnnotationPreset();
  m_engine.applyStyleToSelection([style](AnnoShape &shape) {
    if (auto *geo = shape.as<Engine::GeoProps>()) geo->dash = style;
    if (auto *arrow = shape.as<Engine::ArrowProps>()) arrow->dash = style;
  });
}

bool AnnotationEditorModel::setRedactionDensity(double density) {
  if (!std::isfinite(density)) return false;
  assign(m_redactionDensity, density, Property::redactionDensity);
  m_engine.current.redactionDensity = density;
  saveAnnotationPreset();
  m_engine.applyStyleToSelection([density](AnnoShape &shape) {
    if (auto *redaction = shape.as<Engine::RedactionProps>()) redaction->density = density;
  });
  return true;
}

void AnnotationEditorModel::saveAnnotationPreset() {
  AnnotationStylePreset preset;
  preset.selectedToolRawValue = enumName(m_selectedTool);
  preset.swatchID = m_selectedSwatch.id;
  if (!Engine::Swatches::allCases().contains(m_selectedSwatch))
    preset.customSwatch = Engine::CodableSwatch::from(m_selectedSwatch);
  preset.strokeWidth = m_strokeWidth;
  preset.redactionDensity = m_redactionDensity;
  preset.textFontName = enumName(m_textFontFamily);
  preset.textFontSize = m_textFontSize;
  preset.textIsBold = m_textIsBold;
  preset.textIsItalic = m_textIsItalic;
  preset.textIsUnderline = m_textIsUnderline;
  preset.textAlignmentRawValue = m_textAlignment;
  AnnotationPresetStore::save(defaults(), preset);
}

AnnotationTool AnnotationEditorModel::startingTool(AnnotationTool lastUsed) const {
  const QString value = defaults().string(QStringLiteral("annotationStartingTool")).value_or(QStringLiteral("select"));
  if (value == QLatin1String("lastUsed")) return lastUsed;
  return enumFromName<AnnotationTool>(value).value_or(AnnotationTool::select);
}

void AnnotationEditorModel::applyAnnotationPreset() {
  const AnnotationStylePreset preset = AnnotationPresetStore::load(defaults());
  const AnnotationTool lastUsed =
      enumFromName<AnnotationTool>(preset.selectedToolRawValue).value_or(AnnotationTool::rectangle);
  setSelectedTool(startingTool(lastUsed));
  assign(m_selectedSwatch, preset.swatch(), Property::selectedSwatch);
  assign(m_strokeWidth, preset.strokeWidth, Property::strokeWidth);
  assign(m_redactionDensity, preset.redactionDensity, Property::redactionDensity);
  assign(m_textFontFamily,
         enumFromName<Engine::AnnoFontFamily>(preset.textFontName).value_or(Engine::AnnoFontFamily::pro),
         Property::textFontFamily);
  assign(m_textFontSize, preset.textFontSize, Property::textFontSize);
  assign(m_textIsBold, preset.textIsBold, Property::textIsBold);
  assign(m_textIsItalic, preset.textIsItalic, Property::textIsItalic);
  assign(m_textIsUnderline, preset.textIsUnderline, Property::textIsUnderline);
  assign(m_textAlignment, int(std::clamp<qint64>(preset.textAlignmentRawValue, INT_MIN, INT_MAX)),
         Property::textAlignment);

  m_engine.setTool(m_selectedTool);
  Engine::AnnoEditor::CurrentStyle &current = m_engine.current;
  current.swatch = m_selectedSwatch;
  current.strokeWidth = m_strokeWidth;
  current.redactionDensity = m_redactionDensity;
  current.fontFamily = m_textFontFamily;
  current.textFontSize = m_textFontSize;
  current.textIsBold = m_textIsBold;
  current.textIsItalic = m_textIsItalic;
  current.textIsUnderline = m_textIsUnderline;
  current.textAlign = textAlign(m_textAlignment);
}

void AnnotationEditorModel::syncStyleFromSelection() {
  if (m_engine.selectedIds().size() != 1) return;
  const AnnoShape *shape = m_engine.document().shape(*m_engine.selectedIds().cbegin());
  if (!shape) return;
  const AnnotationTool tool = shape->tool();
  if (tool >= AnnotationTool::rectangle && tool <= AnnotationTool::text) {
    if (const Engine::AnnotationSwatch *swatch = swatchOf(*shape)) {
      assign(m_selectedSwatch, *swatch, Property::selectedSwatch);
      m_engine.current.swatch = *swatch;
    }
  }
  const bool hasStroke = tool == AnnotationTool::rectangle || tool == AnnotationTool::ellipse ||
                         tool == AnnotationTool::line || tool == AnnotationTool::arrow ||
                         tool == AnnotationTool::freehand;
  if (const double width = strokeWidthOf(*shape); hasStroke && width > 0) {
    assign(m_strokeWidth, referenceFromPixels(width), Property::strokeWidth);
    m_engine.current.strokeWidth = m_strokeWidth;
  }
  if (const auto *geo = shape->as<Engine::GeoProps>()) {
    assign(m_dashStyle, geo->dash, Property::dashStyle);
    m_engine.current.dash = geo->dash;
  } else if (const auto *arrow = shape->as<Engine::ArrowProps>()) {
    assign(m_dashStyle, arrow->dash, Property::dashStyle);
    m_engine.current.dash = arrow->dash;
  } else if (const auto *redaction = shape->as<Engine::RedactionProps>()) {
    assign(m_redactionDensity, redaction->density, Property::redactionDensity);
    m_engine.current.redactionDensity = redaction->density;
  } else if (const auto *text = shape->as<Engine::TextProps>()) {
    // The engine keeps its own text style for the next text shape.
    assign(m_textFontFamily, text->fontFamily, Property::textFontFamily);
    assign(m_textFontSize, text->fontSize, Property::textFontSize);
    assign(m_textIsBold, text->isBold, Property::textIsBold);
    assign(m_textIsItalic, text->isItalic, Property::textIsItalic);
    assign(m_textIsUnderline, text->isUnderline, Property::textIsUnderline);
    assign(m_textAlignment, alignmentCode(text->align), Property::textAlignment);
  }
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
  setSelectedTool(AnnotationTool::select);
  m_engine.selectAll();
}

// MARK: text style

std::optional<AnnoShape> AnnotationEditorModel::selectedTextShape() const {
  if (m_engine.selectedIds().size() != 1) return std::nullopt;
  const AnnoShape *shape = m_engine.document().shape(*m_engine.selectedIds().cbegin());
  if (!shape || !shape->is<Engine::TextProps>()) return std::nullopt;
  return *shape;
}

bool AnnotationEditorModel::isTextStyleAvailable() const {
  if (!m_engine.selectedIds().isEmpty()) return selectedTextShape().has_value();
  return m_selectedTool == AnnotationTool::text;
}

double AnnotationEditorModel::selectedTextFontSize() const {
  const auto shape = selectedTextShape();
  return shape ? shape->as<Engine::TextProps>()->fontSize : m_textFontSize;
}

Engine::AnnoFontFamily AnnotationEditorModel::selectedTextFontFamily() const {
  const auto shape = selectedTextShape();
  return shape ? shape->as<Engine::TextProps>()->fontFamily : m_textFontFamily;
}

bool AnnotationEditorModel::selectedTextIsBold() const {
  const auto shape = selectedTextShape();
  return shape ? shape->as<Engine::TextProps>()->isBold : m_textIsBold;
}

bool AnnotationEditorModel::selectedTextIsItalic() const {
  const auto shape = selectedTextShape();
  return shape ? shape->as<Engine::TextProps>()->isItalic : m_textIsItalic;
}

bool AnnotationEditorModel::selectedTextIsUnderline() const {
  const auto shape = selectedTextShape();
  return shape ? shape->as<Engine::TextProps>()->isUnderline : m_textIsUnderline;
}

void AnnotationEditorModel::updateSelectedText(const std::function<void(Engine::TextProps &)> &change) {
  m_engine.applyStyleToSelection([&change](AnnoShape &shape) {
    if (auto *text = shape.as<Engine::TextProps>()) change(*text);
  });
}

bool AnnotationEditorModel::setTextFontSize(double size) {
  if (!std::isfinite(size)) return false;
  const double value = std::max(4.0, size);
  assign(m_textFontSize, value, Property::textFontSize);
  m_engine.current.textFontSize = value;
  saveAnnotationPreset();
  if (selectedTextShape()) updateSelectedText([value](Engine::TextProps &text) { text.fontSize = value; });
  return true;
}

void AnnotationEditorModel::setTextFontFamily(Engine::AnnoFontFamily family) {
  assign(m_textFontFamily, family, Property::textFontFamily);
  m_engine.current.fontFamily = family;
  saveAnnotationPreset();
  if (selectedTextShape()) updateSelectedText([family](Engine::TextProps &text) { text.fontFamily = family; });
}

void AnnotationEditorModel::setTextBold(bool bold) {
  assign(m_textIsBold, bold, Property::textIsBold);
  m_engine.current.textIsBold = bold;
  saveAnnotationPreset();
  if (selectedTextShape()) updateSelectedText([bold](Engine::TextProps &text) { text.isBold = bold; });
}

void AnnotationEditorModel::setTextItalic(bool italic) {
  assign(m_textIsItalic, italic, Property::textIsItalic);
  m_engine.current.textIsItalic = italic;
  saveAnnotationPreset();
  if (selectedTextShape()) updateSelectedText([italic](Engine::TextProps &text) { text.isItalic = italic; });
}

void AnnotationEditorModel::setTextUnderline(bool underline) {
  assign(m_textIsUnderline, underline, Property::textIsUnderline);
  m_engine.current.textIsUnderline = underline;
  saveAnnotationPreset();
  if (selectedTextShape()) updateSelectedText([underline](Engine::TextProps &text) { text.isUnderline = underline; });
}

void AnnotationEditorModel::setTextAlignment(int code) {
  const Engine::TextAlign align = textAlign(code);
  assign(m_textAlignment, code, Property::textAlignment);
  m_engine.current.textAlign = align;
  saveAnnotationPreset();
  if (selectedTextShape()) updateSelectedText([align](Engine::TextProps &text) { text.align = align; });
}

// MARK: inspector

std::optional<AnnotationTool> AnnotationEditorModel::inspectedTool() const {
  const QList<AnnoShape> selection = m_engine.selectedShapes();
  if (!selection.isEmpty()) return selection.first().tool();
  if (m_selectedTool == AnnotationTool::select) return std::nullopt;
  return m_selectedTool;
}

bool AnnotationEditorModel::isColorStyleAvailable() const {
  const QList<AnnoShape> selection = m_engine.selectedShapes();
  if (!selection.isEmpty())
    return std::any_of(selection.cbegin(), selection.cend(), [](const AnnoShape &shape) {
      return !shape.is<Engine::RedactionProps>() && !shape.is<Engine::HighlightProps>();
    });
  const auto tool = inspectedTool();
  return tool && *tool >= AnnotationTool::rectangle && *tool <= AnnotationTool::text;
}

bool AnnotationEditorModel::isStrokeStyleAvailable() const {
  const QList<AnnoShape> selection = m_engine.selectedShapes();
  if (!selection.isEmpty())
    return std::any_of(selection.cbegin(), selection.cend(), [](const AnnoShape &shape) {
      if (shape.is<Engine::DrawProps>() || shape.is<Engine::ArrowProps>()) return true;
      const auto *geo = shape.as<Engine::GeoProps>();
      return geo && !isSolidRectangle(*geo);
    });
  const auto tool = inspectedTool();
  return tool == AnnotationTool::rectangle || tool == AnnotationTool::ellipse || tool == AnnotationTool::line ||
         tool == AnnotationTool::arrow || tool == AnnotationTool::freehand;
}

bool AnnotationEditorModel::isDashStyleAvailable() const {
  const QList<AnnoShape> selection = m_engine.selectedShapes();
  if (!selection.isEmpty())
    return std::any_of(selection.cbegin(), selection.cend(), [](const AnnoShape &shape) {
      if (shape.is<Engine::ArrowProps>()) return true;
      const auto *geo = shape.as<Engine::GeoProps>();
      return geo && !isSolidRectangle(*geo);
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

bool AnnotationEditorModel::setBackgroundSettings(const AnnotationBackgroundSettings &settings) {
  if (!settings.isFinite()) return false;
  assign(m_backgroundSettings, settings, Property::backgroundSettings);
  return true;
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
