#include "AnnoTextEditorOverlay.h"

#include "Engine/AnnoEditor.h"
#include "Engine/TextMeasure.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <cmath>
#include <numbers>

namespace Engine {

namespace {

// Dots per inch of the device the item is drawn on, to turn view points into
// a point size.
double deviceDpi(const QGraphicsItem &item) {
  if (item.scene() && !item.scene()->views().isEmpty()) return item.scene()->views().front()->logicalDpiY();
  if (const QScreen *screen = QGuiApplication::primaryScreen()) return screen->logicalDotsPerInchY();
  return 96;
}

}  // namespace

AnnoTextEditorOverlay::AnnoTextEditorOverlay(std::weak_ptr<AnnoEditor> editor, AnnoShapeID shapeId)
    : m_editor(std::move(editor)), m_shapeId(std::move(shapeId)) {
  setTextInteractionFlags(Qt::TextEditorInteraction);
  setFlag(QGraphicsItem::ItemIsFocusable);
  document()->setDocumentMargin(0);
  document()->setUndoRedoEnabled(false);  // undo belongs to the engine
  connect(document(), &QTextDocument::contentsChanged, this, [this] { textDidChange(); });
}

void AnnoTextEditorOverlay::loadText() {
  const auto editor = m_editor.lock();
  if (!editor || !m_shapeId) return;
  const AnnoShape *shape = editor->document().shape(*m_shapeId);
  if (!shape || !shape->is<TextProps>()) return;
  {
    const QSignalBlocker blocker(document());
    setPlainText(shape->as<TextProps>()->text);
  }
  sync();
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  setTextCursor(cursor);
}

void AnnoTextEditorOverlay::sync() {
  const auto editor = m_editor.lock();
  if (!editor || !m_shapeId) return;
  const AnnoShape *found = editor->document().shape(*m_shapeId);
  if (!found || !found->is<TextProps>()) return;
  const AnnoShape shape = *found;
  const TextProps &props = *shape.as<TextProps>();
  const AnnoViewport &viewport = editor->viewport;
  const double s = viewport.imageSize.width() > 0 && viewport.imageFrame.width() > 0
                       ? viewport.imageFrame.width() / viewport.imageSize.width()
                       : 1.0;
  const double displaySize = std::max(1.0, s * props.fontSize);

  TextProps display = props;
  display.fontSize = displaySize;
  display.w = props.w * s;
  QFont font = TextMeasure::font(display, props.fontSize);
  // TextMeasure sizes fonts in points of a 72-dpi page; here they are view points.
  font.setPointSizeF(displaySize * 72 / deviceDpi(*this));
  const QColor color = props.swatch.color();
  QTextCharFormat characters = TextMeasure::attributes(display, color);
  characters.setFont(font);
  QTextBlockFormat paragraph;
  const auto style = TextMeasure::paragraphStyle(display);
  paragraph.setAlignment(style.alignment);
  paragraph.setLineHeight(1.35 * displaySize, QTextBlockFormat::FixedHeight);

  const GeometryPtr outline = editor->document().geometry(*m_shapeId);
  const QSizeF box = outline ? QSizeF(outline->bounds().w * s, outline->bounds().h * s) : QSizeF();
  QSizeF size(std::max(box.width(), 0.6 * displaySize), std::max(box.height(), 1.35 * displaySize));

  m_syncing = true;
  {
    const QSignalBlocker blocker(document());
    document()->setDefaultFont(font);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(style.alignment);
    option.setWrapMode(style.wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    document()->setDefaultTextOption(option);
    setDefaultTextColor(color);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(paragraph);
    all.setCharFormat(characters);
    QTextCursor typing = textCursor();
    typing.setCharFormat(characters);
    setTextCursor(typing);

    if (props.autoSize) {
      document()->setTextWidth(1000000);
      double used = 0;
      for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        if (const QTextLayout *layout = block.layout())
          for (int i = 0; i < layout->lineCount(); ++i) used = std::max(used, layout->lineAt(i).naturalTextWidth());
      const double width = std::ceil(used);
      setTextWidth(width + 2);
      size = QSizeF(std::max(size.width(), width + 0.5 * displaySize),
                    std::max(size.height(), std::ceil(document()->size().height())));
    } else {
      setTextWidth(size.width());
    }
  }
  m_syncing = false;

  prepareGeometryChange();
  m_minimumSize = size;
  setRotation(0);
  setPos(viewport.imageFrame.x() + shape.x * s, viewport.imageFrame.y() + shape.y * s);
  setRotation(shape.rotation * 180 / std::numbers::pi);
  update();
}

QRectF AnnoTextEditorOverlay::boundingRect() const {
  const QRectF text = QGraphicsTextItem::boundingRect();
  return {0, 0, std::max(text.width(), m_minimumSize.width()), std::max(text.height(), m_minimumSize.height())};
}

QPainterPath AnnoTextEditorOverlay::shape() const {
  QPainterPath path;
  path.addRect(boundingRect());
  return path;
}

void AnnoTextEditorOverlay::keepPlainText() {
  // Pasted or dropped rich content may bring images or tables: only the text stays.
  const QString plain = document()->toPlainText();
  QString cleaned = plain;
  cleaned.remove(QChar::ObjectReplacementCharacter);
  if (cleaned == plain && document()->rootFrame()->childFrames().isEmpty()) return;
  const int position = textCursor().position();
  const QSignalBlocker blocker(document());
  setPlainText(cleaned);
  QTextCursor cursor(document());
  cursor.setPosition(std::min(position, int(cleaned.size())));
  setTextCursor(cursor);
}

void AnnoTextEditorOverlay::textDidChange() {
  if (m_syncing || !m_shapeId) return;
  keepPlainText();
  if (const auto editor = m_editor.lock()) editor->updateEditingText(*m_shapeId, document()->toPlainText());
  sync();
}

void AnnoTextEditorOverlay::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    if (const auto editor = m_editor.lock()) editor->stopEditingText();
    return;
  }
  if (event->matches(QKeySequence::Paste)) {
    event->accept();
    if (const QClipboard *clipboard = QGuiApplication::clipboard()) {
      QTextCursor cursor = textCursor();
      cursor.insertText(clipboard->text());
      setTextCursor(cursor);
    }
    return;
  }
  QGraphicsTextItem::keyPressEvent(event);
}

}  // namespace Engine
