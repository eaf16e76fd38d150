#include "EngineBuilders.h"
#include "EngineTestSupport.h"

#include "Engine/widgets/AnnoCanvasView.h"
#include "Engine/AnnoEditor.h"
#include "Engine/widgets/AnnoTextEditorOverlay.h"
#include "Engine/EngineFonts.h"
#include "Engine/TextMeasure.h"

#include "support/ReferenceImage.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsScene>
#include <QLabel>
#include <QLinearGradient>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <numbers>

using namespace Engine;
using namespace enginetest;

namespace {

// A screenshot-like picture: a gradient, a window with lines of text.
QImage fakeScreenshot(QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, size.width(), size.height());
  gradient.setColorAt(0, QColor(236, 240, 247));
  gradient.setColorAt(1, QColor(200, 214, 236));
  painter.fillRect(image.rect(), gradient);
  painter.setPen(QColor(40, 40, 48));
  QFont font(QStringLiteral("Inter"));
  font.setPixelSize(size.height() / 40);
  painter.setFont(font);
  for (int line = 0; line < 30; ++line)
    painter.drawText(QPointF(size.width() * 0.05, size.height() * (0.06 + line * 0.031)),
                     QStringLiteral("Line %1 of a document: account 4242 4242 4242 4242, mail user%1@example.com").arg(line));
  return image;
}

// The host of a canvas: the screenshot shown beneath, the canvas on top.
class Host : public QWidget {
public:
  explicit Host(QSize size) {
    resize(size);
    background = new QLabel(this);
    background->setGeometry(rect());
    canvas = new AnnoCanvasView(previews, this);
    canvas->setGeometry(rect());
  }
  void show(const QImage &image) {
    background->setPixmap(QPixmap::fromImage(image.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
  }
  void mousePressEvent(QMouseEvent *event) override {
    presses.append(event->position());
    event->accept();
  }

  std::shared_ptr<AnnoRedactionPreviewCache> previews = std::make_shared<AnnoRedactionPreviewCache>();
  QLabel *background = nullptr;
  AnnoCanvasView *canvas = nullptr;
  QList<QPointF> presses;
};

// The live text editor the canvas shows, if any.
AnnoTextEditorOverlay *liveTextEditor(AnnoCanvasView &canvas) {
  const QList<QGraphicsItem *> items = canvas.scene()->items();
  for (QGraphicsItem *item : items)
    if (auto *overlay = dynamic_cast<AnnoTextEditorOverlay *>(item)) return overlay;
  return nullptr;
}

QString picturePath(const QString &name) { return testsupport::outputDir(QStringLiteral("Engine")) + QLatin1Char('/') + name; }

// What the canvas draws over a white page, at one device pixel per point
// whatever the screen says. The screenshot shows only where redactions sample it.
QImage picture(AnnoCanvasView &canvas) {
  QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(1);
  image.fill(Qt::white);
  static_cast<QWidget &>(canvas).render(&image);
  return image;
}

// Antialiased edges may round differently by one step; any drawing change moves many pixels.
constexpr testsupport::ImageTolerance kCanvasTolerance{2, 0};

AnnoShape shapeAt(const char *id, double x, double y, AnnoShapeKind kind, double rotation = 0) {
  return {sid(id), x, y, rotation, 1, std::move(kind)};
}

GeoProps geo(GeoKind kind, double w, double h, DashStyle dash, AnnoFillStyle fill, const AnnotationSwatch &swatch,
             double cornerRadius = 0) {
  GeoProps props;
  props.geo = kind;
  props.w = w;
  props.h = h;
  props.dash = dash;
  props.fill = fill;
  props.swatch = swatch;
  props.strokeWidth = 8;
  props.cornerRadius = cornerRadius;
  return props;
}

ArrowProps arrowProps(Vec end, Arrowhead startHead, Arrowhead endHead, double bend = 0, DashStyle dash = DashStyle::solid,
                      const AnnotationSwatch &swatch = Swatches::red()) {
  ArrowProps props;
  props.start = {0, 0};
  props.end = end;
  props.bend = bend;
  props.arrowheadStart = startHead;
  props.arrowheadEnd = endHead;
  props.dash = dash;
  props.swatch = swatch;
  props.strokeWidth = 8;
  return props;
}

TextProps textProps(const QString &text, AnnoFontFamily family, double size, const AnnotationSwatch &swatch,
                    bool bold = true, bool italic = false, bool underline = false, TextAlign align = TextAlign::start) {
  TextProps props;
  props.text = text;
  props.fontFamily = family;
  props.fontSize = size;
  props.swatch = swatch;
  props.isBold = bold;
  props.isItalic = italic;
  props.isUnderline = underline;
  props.align = align;
  return props;
}

DrawProps scribble(double width, bool pen, const AnnotationSwatch &swatch, double phase) {
  DrawProps props;
  for (int i = 0; i <= 60; ++i) {
    const double t = i / 60.0;
    props.points.append(Vec{t * 360, std::sin(t * 9 + phase) * 50, pen ? 0.15 + 0.85 * std::sin(t * std::numbers::pi) : 0.5});
  }
  props.isComplete = true;
  props.isPen = pen;
  props.strokeWidth = width;
  props.swatch = swatch;
  return props;
}

// Every kind of shape, every arrowhead and every dash style, in page units of a 2800 × 2000 image.
std::pair<QList<AnnoShape>, QList<ArrowBinding>> gallery() {
  QList<AnnoShape> shapes;
  const std::array<DashStyle, 4> dashes{DashStyle::draw, DashStyle::solid, DashStyle::dashed, DashStyle::dotted};
  for (std::size_t i = 0; i < dashes.size(); ++i) {
    const QByteArray id = "rect_" + enumName(dashes[i]).toLatin1();
    shapes << shapeAt(id.constData(), 80 + 320 * double(i), 80,
                      geo(GeoKind::rectangle, 260, 170, dashes[i], AnnoFillStyle::none, Swatches::red()));
  }
  shapes << shapeAt("rounded", 1380, 80, geo(GeoKind::rectangle, 260, 170, DashStyle::solid, AnnoFillStyle::none, Swatches::blue(), 40));
  shapes << shapeAt("solidRect", 1700, 80, geo(GeoKind::rectangle, 260, 170, DashStyle::solid, AnnoFillStyle::solid, Swatches::green()));
  shapes << shapeAt("ellipse", 2020, 80, geo(GeoKind::ellipse, 300, 170, DashStyle::dashed, AnnoFillStyle::none, Swatches::purple()));
  shapes << shapeAt("solidEllipse", 2380, 80, geo(GeoKind::ellipse, 300, 170, DashStyle::solid, AnnoFillStyle::solid, Swatches::orange()));

  const auto heads = enumCases<Arrowhead>();
  for (std::size_t i = 0; i < heads.size(); ++i) {
    const QByteArray id = "head_" + enumName(heads[i]).toLatin1();
    shapes << shapeAt(id.constData(), 80 + 340 * double(i), 360, arrowProps({260, 80}, Arrowhead::none, heads[i]));
  }
  for (std::size_t i = 0; i < dashes.size(); ++i) {
    const QByteArray id = "arrow_" + enumName(dashes[i]).toLatin1();
    shapes << shapeAt(id.constData(), 80 + 340 * double(i), 560,
                      arrowProps({280, 0}, Arrowhead::dot, Arrowhead::triangle, 0, dashes[i], Swatches::blue()));
  }
  shapes << shapeAt("bentUp", 1500, 620, arrowProps({420, 0}, Arrowhead::none, Arrowhead::arrow, -90));
  shapes << shapeAt("bentDown", 2000, 560, arrowProps({420, 60}, Arrowhead::diamond, Arrowhead::arrow, 90, DashStyle::dashed));

  shapes << shapeAt("boxA", 120, 800, geo(GeoKind::rectangle, 220, 160, DashStyle::solid, AnnoFillStyle::none, Swatches::black()));
  shapes << shapeAt("boxB", 760, 900, geo(GeoKind::ellipse, 240, 180, DashStyle::solid, AnnoFillStyle::none, Swatches::black()));
  shapes << shapeAt("glued", 0, 0, arrowProps({1, 1}, Arrowhead::none, Arrowhead::arrow));
  shapes << shapeAt("gluedCurve", 0, 0, arrowProps({1, 1}, Arrowhead::none, Arrowhead::triangle, 120, DashStyle::solid, Swatches::purple()));

  shapes << shapeAt("ink", 1150, 860, scribble(10, false, Swatches::red(), 0));
  shapes << shapeAt("pen", 1150, 1000, scribble(12, true, Swatches::blue(), 1));
  DrawProps loop;
  for (int i = 0; i <= 40; ++i) loop.points.append(Vec{120 * std::cos(i * std::numbers::pi / 20) - 120, 80 * std::sin(i * std::numbers::pi / 20), 0.5});
  loop.isComplete = loop.isClosed = true;
  loop.strokeWidth = 9;
  loop.swatch = Swatches::turquoise();
  shapes << shapeAt("loop", 1850, 960, loop);

  shapes << shapeAt("textPro", 2000, 820, textProps(QStringLiteral("Pro bold"), AnnoFontFamily::pro, 64, Swatches::red()));
  shapes << shapeAt("textCompact", 80, 1140,
                    textProps(QStringLiteral("Compact italic underlined"), AnnoFontFamily::compact, 64, Swatches::blue(), false, true, true));
  shapes << shapeAt("textRounded", 80, 1260,
                    textProps(QStringLiteral("Rounded\ntwo lines, centred"), AnnoFontFamily::rounded, 56, Swatches::purple(), true, false, false, TextAlign::middle));
  shapes << shapeAt("textTurned", 900, 1200, textProps(QStringLiteral("Turned 30°"), AnnoFontFamily::pro, 60, Swatches::orange()),
                    std::numbers::pi / 6);

  const std::array<qint64, 4> values{1, 12, 123, 4567};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const QByteArray id = "badge" + QByteArray::number(qlonglong(i));
    shapes << shapeAt(id.constData(), 1450 + 130 * double(i), 1200,
                      NumberedProps{values[i], 100, i == 3 ? Swatches::yellow() : Swatches::red()});
  }
  shapes << shapeAt("blur", 80, 1500, RedactionProps{RedactionKind::blur, 900, 180, 0});
  shapes << shapeAt("pixelate", 80, 1720, RedactionProps{RedactionKind::pixelate, 900, 180, 0.55});
  shapes << shapeAt("turnedPixelate", 1200, 1560, RedactionProps{RedactionKind::pixelate, 500, 160, 0.3}, 0.25);
  shapes << shapeAt("spot", 1850, 1450, HighlightProps{800, 380});
  shapes << shapeAt("overSpot", 1950, 1620, arrowProps({500, 100}, Arrowhead::none, Arrowhead::arrow));

  const QList<ArrowBinding> bindings{bind("glued", "boxA", ArrowTerminal::start), bind("glued", "boxB", ArrowTerminal::end),
                                     bind("gluedCurve", "boxA", ArrowTerminal::start),
                                     bind("gluedCurve", "boxB", ArrowTerminal::end)};
  return {shapes, bindings};
}

}  // namespace

class CanvasTest : public testing::Test {
protected:
  void SetUp() override {
    // The screenshot's text is drawn in a bundled font, the same on every machine.
    EngineFonts::registerFonts();
    editor = std::make_shared<AnnoEditor>();
    host = std::make_unique<Host>(QSize(1400, 1000));
    image = fakeScreenshot(QSize(2800, 2000));
    host->show(image);
    host->canvas->configure(editor, image, QRectF(0, 0, 1400, 1000), QSizeF(2800, 2000));
  }
  // Drawing fills the render cache: it must match the shapes as they are.
  void TearDown() override { EXPECT_CONSISTENT(editor->document()); }

  std::shared_ptr<AnnoEditor> editor;
  std::unique_ptr<Host> host;
  QImage image;
};

TEST_F(CanvasTest, GalleryOfEveryShapeKindArrowheadAndDashStyle) {
  auto [shapes, bindings] = gallery();
  editor->replaceDocument(shapes, bindings);
  host->canvas->configure(editor, image, QRectF(0, 0, 1400, 1000), QSizeF(2800, 2000));
  const QImage shown = picture(*host->canvas);
  EXPECT_TRUE(testsupport::matchesReference(shown, QStringLiteral("Engine/canvas_gallery"), kCanvasTolerance));

  // Spot checks at half scale: the solid rectangle, the blurred band, the dimmed page.
  EXPECT_EQ(shown.pixelColor(1830 / 2, 165 / 2).rgb(), Swatches::green().color().rgb());
  EXPECT_LT(shown.pixelColor(1000 / 2, 1100 / 2).lightness(), 150);  // dimmed by the spotlight
  for (const AnnoShape &shape : editor->document().shapes()) {
    if (shape.is<ArrowProps>()) {
      EXPECT_TRUE(editor->document().arrowInfo(shape.id)->isValid) << shape.id.raw.toStdString();
    }
  }
  EXPECT_EQ(host->previews->cache().entryCount(), 3);
}

TEST_F(CanvasTest, SelectionOverlaysBindingHintAndMarquee) {
  editor->replaceDocument({shapeAt("turned", 400, 300, geo(GeoKind::rectangle, 400, 200, DashStyle::solid, AnnoFillStyle::none, Swatches::red()), 0.3),
                           shapeAt("target", 1600, 900, geo(GeoKind::ellipse, 300, 300, DashStyle::solid, AnnoFillStyle::none, Swatches::blue())),
                           shapeAt("bent", 1400, 300, arrowProps({800, 200}, Arrowhead::none, Arrowhead::arrow, 150))},
                          {});
  editor->setTool(AnnotationTool::select);
  editor->setSelectedIds({sid("turned")});
  host->canvas->configure(editor, image, QRectF(0, 0, 1400, 1000), QSizeF(2800, 2000));
  EXPECT_TRUE(testsupport::matchesReference(picture(*host->canvas), QStringLiteral("Engine/canvas_selection_rotated"),
                                            kCanvasTolerance));

  editor->setSelectedIds({sid("bent")});
  host->canvas->configure(editor, image, QRectF(0, 0, 1400, 1000), QSizeF(2800, 2000));
  const QImage arrowHandles = picture(*host->canvas);
  EXPECT_TRUE(
      testsupport::matchesReference(arrowHandles, QStringLiteral("Engine/canvas_selection_arrow"), kCanvasTolerance));
  // The middle handle: a white disc rimmed in the selection blue.
  const auto middle = editor->document().arrowInfo(sid("bent"))->middle;
  const QPoint middleInView = QPointF((1400 + middle.x) / 2, (300 + middle.y) / 2).toPoint();
  EXPECT_EQ(arrowHandles.pixelColor(middleInView).rgb(), QColor(Qt::white).rgb());

  // A marquee while brushing, and the hint of a dragged arrow end over the ellipse.
  editor->setSelectedIds({});
  editor->pointerDown(PointerInfo::atView({100, 700}, editor->viewport));
  editor->pointerMove(PointerInfo::atView({300, 900}, editor->viewport));
  editor->setTool(AnnotationTool::arrow);
  editor->pointerUp(PointerInfo::atView({300, 900}, editor->viewport));
  editor->pointerDown(PointerInfo::atView({600, 800}, editor->viewport));
  editor->pointerMove(PointerInfo::atView({900, 560}, editor->viewport));
  EXPECT_EQ(editor->hintedBindingId(), sid("target"));
  host->canvas->configure(editor, image, QRectF(0, 0, 1400, 1000), QSizeF(2800, 2000));
  EXPECT_TRUE(
      testsupport::matchesReference(picture(*host->canvas), QStringLiteral("Engine/canvas_binding_hint"), kCanvasTolerance));
  editor->pointerUp(PointerInfo::atView({900, 560}, editor->viewport));

  // With a creation tool the selection is not drawn.
  editor->setTool(AnnotationTool::rectangle);
  editor->setSelectedIds({sid("bent")});
  host->canvas->configure(editor, image, QRectF(0, 0, 1400, 1000), QSizeF(2800, 2000));
  EXPECT_NE(picture(*host->canvas).pixelColor(middleInView).rgb(), QColor(Qt::white).rgb());
}

TEST_F(CanvasTest, PressesPassThroughExceptOnTheLiveTextEditor) {
  QTest::mouseClick(host->canvas->viewport(), Qt::LeftButton, {}, QPoint(200, 200));
  ASSERT_EQ(host->presses.size(), 1);
  EXPECT_EQ(host->presses.front(), QPointF(200, 200));

  editor->setTool(AnnotationTool::text);
  editor->pointerDown(PointerInfo::atView({200, 200}, editor->viewport));
  ASSERT_TRUE(liveTextEditor(*host->canvas));
  const QPointF inside = liveTextEditor(*host->canvas)->mapToScene(QPointF(5, 5));
  QTest::mouseClick(host->canvas->viewport(), Qt::LeftButton, {}, inside.toPoint());
  EXPECT_EQ(host->presses.size(), 1);
  QTest::mouseClick(host->canvas->viewport(), Qt::LeftButton, {}, QPoint(900, 900));
  EXPECT_EQ(host->presses.size(), 2);
}

TEST_F(CanvasTest, LiveTextFollowsTheShapeScaleAndRotation) {
  editor->setTool(AnnotationTool::text);
  editor->pointerDown(PointerInfo::atView({300, 300}, editor->viewport));
  const AnnoShapeID id = *editor->editingTextId();
  AnnoTextEditorOverlay *overlay = liveTextEditor(*host->canvas);
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->shapeId(), id);
  // An empty 48-point text at half scale: 24-point display, at least 0.6 × 24 wide and 1.35 × 24 high.
  EXPECT_GE(overlay->boundingRect().width(), 14.4 - 1e-9);
  EXPECT_GE(overlay->boundingRect().height(), 32.4 - 1e-9);

  host->canvas->setFocus();
  QTest::keyClicks(host->canvas, QStringLiteral("Hello"));
  EXPECT_EQ(editor->document().shape(id)->as<TextProps>()->text, QStringLiteral("Hello"));
  const double measured = TextMeasure::measure(*editor->document().shape(id)->as<TextProps>()).width();
  EXPECT_NEAR(overlay->boundingRect().width(), std::ceil(measured / 2) + 12, 14);

  editor->document().update(id, [](AnnoShape &s) { s.rotation = std::numbers::pi / 6; });
  host->canvas->configure(editor, image, QRectF(0, 0, 1400, 1000), QSizeF(2800, 2000));
  EXPECT_NEAR(overlay->rotation(), 30, 1e-9);
  EXPECT_EQ(overlay->pos(), QPointF(editor->document().shape(id)->x / 2, editor->document().shape(id)->y / 2));
  QTest::keyClicks(host->canvas, QStringLiteral(" world"));
  ASSERT_TRUE(host->grab().toImage().save(picturePath(QStringLiteral("canvas_live_text_rotated.png"))));
  EXPECT_EQ(editor->document().shape(id)->as<TextProps>()->text, QStringLiteral("Hello world"));

  QApplication::clipboard()->setText(QStringLiteral("!"));
  QTest::keyClick(host->canvas, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor->document().shape(id)->as<TextProps>()->text, QStringLiteral("Hello world!"));

  QTest::keyClick(host->canvas, Qt::Key_Escape);
  EXPECT_FALSE(editor->editingTextId());
  EXPECT_FALSE(liveTextEditor(*host->canvas));
  EXPECT_TRUE(editor->document().shape(id));
  EXPECT_EQ(editor->undoStack().undoCount(), 1u);
}

TEST_F(CanvasTest, PastedRichTextKeepsOnlyItsCharacters) {
  editor->setTool(AnnotationTool::text);
  editor->pointerDown(PointerInfo::atView({300, 300}, editor->viewport));
  const AnnoShapeID id = *editor->editingTextId();
  AnnoTextEditorOverlay *overlay = liveTextEditor(*host->canvas);
  QTextCursor cursor(overlay->document());
  cursor.insertHtml(QStringLiteral("<b>bold</b><table><tr><td>cell</td></tr></table><img src=\"x.png\">"));
  const QString stored = editor->document().shape(id)->as<TextProps>()->text;
  EXPECT_FALSE(stored.contains(QChar::ObjectReplacementCharacter));
  EXPECT_TRUE(stored.contains(QStringLiteral("bold")));
  EXPECT_EQ(overlay->document()->toPlainText(), stored);
}

TEST_F(CanvasTest, ZoomEmptiesThePreviewsAndAnEmptyFrameDrawsNothing) {
  editor->replaceDocument({shapeAt("blur", 100, 100, RedactionProps{RedactionKind::blur, 400, 300, 0.5})}, {});
  host->canvas->configure(editor, image, QRectF(0, 0, 1400, 1000), QSizeF(2800, 2000));
  host->grab();
  EXPECT_EQ(host->previews->cache().entryCount(), 1);
  host->canvas->configure(editor, image, QRectF(0, 0, 1400, 1000), QSizeF(2800, 2000));
  EXPECT_EQ(host->previews->cache().entryCount(), 1);
  host->canvas->configure(editor, image, QRectF(10, 0, 1400, 1000), QSizeF(2800, 2000));
  EXPECT_EQ(host->previews->cache().entryCount(), 0);

  editor->replaceDocument({shapeAt("box", 0, 0, geo(GeoKind::rectangle, 2800, 2000, DashStyle::solid, AnnoFillStyle::solid, Swatches::red()))}, {});
  host->canvas->configure(editor, image, QRectF(0, 0, 0, 0), QSizeF(2800, 2000));
  QImage canvasOnly(host->canvas->size(), QImage::Format_ARGB32_Premultiplied);
  canvasOnly.fill(Qt::transparent);
  QPainter painter(&canvasOnly);
  host->canvas->drawContents(painter);
  painter.end();
  EXPECT_EQ(canvasOnly.pixelColor(50, 50).alpha(), 0);

  host->canvas->releaseResources();
  EXPECT_EQ(host->previews->cache().leaseCount(), 0);
}

TEST(PointerInfo, TabletEventsCarryPenPressure) {
  const AnnoViewport viewport{QRectF(10, 0, 500, 500), QSizeF(1000, 1000)};
  const QPointingDevice stylus(QStringLiteral("stylus"), 7, QInputDevice::DeviceType::Stylus,
                               QPointingDevice::PointerType::Pen, QInputDevice::Capability::Position | QInputDevice::Capability::Pressure,
                               1, 3);
  const QTabletEvent pen(QEvent::TabletMove, &stylus, QPointF(60, 50), QPointF(60, 50), 0.8, 0, 0, 0, 0, 0,
                         Qt::ShiftModifier | Qt::AltModifier, Qt::LeftButton, Qt::LeftButton);
  const PointerInfo fromPen = PointerInfo::fromEvent(pen, viewport);
  EXPECT_TRUE(fromPen.isPen);
  EXPECT_DOUBLE_EQ(fromPen.pressure, 0.8);
  EXPECT_EQ(fromPen.point, Vec(100, 100));
  EXPECT_TRUE(fromPen.shiftKey && fromPen.optionKey && !fromPen.commandKey);

  const QMouseEvent mouse(QEvent::MouseButtonPress, QPointF(10, 0), QPointF(10, 0), Qt::LeftButton, Qt::LeftButton,
                          Qt::ControlModifier);
  const PointerInfo fromMouse = PointerInfo::fromEvent(mouse, viewport);
  EXPECT_FALSE(fromMouse.isPen);
  EXPECT_EQ(fromMouse.pressure, 0.5);
  EXPECT_TRUE(fromMouse.commandKey);
  EXPECT_EQ(fromMouse.point, Vec(0, 0));
}
