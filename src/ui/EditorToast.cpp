#include "EditorToast.h"

#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"
#include "ui/EditorMark.h"
#include "ui/Font.h"
#include "ui/GlassSurface.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"
#include "ui/SymbolImage.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

// The warning triangle in the danger colour.
class ErrorMarker final : public QWidget {
public:
  explicit ErrorMarker(QWidget *parent) : QWidget(parent) {
    const int side = int(std::ceil(SymbolImage::boxSide(11)));
    setFixedSize(side, side);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    SymbolImage::paint(painter, QStringLiteral("exclamationmark.triangle.fill"), QRectF(rect()).center(), 11,
                       Palette::danger().resolve(this), QFont::DemiBold);
  }
};

}  // namespace

EditorToast::EditorToast(QString text, bool isError, QWidget *parent) : QWidget(parent), m_isError(isError) {
  AppearanceScope::repaintOnChange(this);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(10, 0, 14, 0);
  row->setSpacing(7);
  QWidget *marker = isError ? static_cast<QWidget *>(new ErrorMarker(this))
                            : static_cast<QWidget *>(new EditorMark(14, Palette::dot(), std::nullopt, this));
  row->addWidget(marker, 0, Qt::AlignVCenter);
  row->addWidget(new KitLabel(std::move(text), Font::system(12, QFont::DemiBold), Palette::label(), this), 0,
                 Qt::AlignVCenter);
  setFixedHeight(30);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void EditorToast::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const QPainterPath shape = Drawing::capsule(QRectF(rect()));
  GlassSurface::paintBackground(painter, shape, GlimmoraGlass{}, this);
  GlassSurface::paintOutline(painter, shape, this);
}

QSize EditorToast::sizeHint() const { return QSize(QWidget::sizeHint().width(), 30); }
