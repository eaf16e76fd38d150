#include "RenderSheet.h"

#include "support/ReferenceImage.h"
#include "support/TestEnvironment.h"
#include "ui/AppearanceScope.h"
#include "ui/BrandFonts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWidget>

namespace rendersheet {

namespace {

constexpr qreal kScale = 2.0;
constexpr int kMargin = 16;
constexpr int kLabelWidth = 90;

class Stage final : public QWidget {
public:
  explicit Stage(const DynamicColor &ground) : m_ground(ground) {}

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), m_ground.resolve(this));
  }

private:
  DynamicColor m_ground;
};

}  // namespace

void hover(QWidget *widget) {
  const QPointF centre = QRectF(widget->rect()).center();
  QEnterEvent event(centre, widget->mapTo(widget->window(), centre), widget->mapToGlobal(centre));
  QApplication::sendEvent(widget, &event);
}

State atRest() {
  return {QStringLiteral("rest"), [](QWidget *) {}};
}

namespace {

// A state set on a row of controls reaches each button in it.
QList<QWidget *> targets(QWidget *w) {
  if (qobject_cast<QAbstractButton *>(w)) return {w};
  QList<QWidget *> buttons;
  for (QAbstractButton *button : w->findChildren<QAbstractButton *>()) buttons.append(button);
  return buttons.isEmpty() ? QList<QWidget *>{w} : buttons;
}

}  // namespace

State hovered() {
  return {QStringLiteral("hovered"), [](QWidget *w) {
            for (QWidget *target : targets(w)) hover(target);
          }};
}

State pressed() {
  return {QStringLiteral("pressed"), [](QWidget *w) {
            for (QWidget *target : targets(w)) {
              hover(target);
              if (auto *button = qobject_cast<QAbstractButton *>(target)) button->setDown(true);
            }
          }};
}

State disabled() {
  return {QStringLiteral("disabled"), [](QWidget *w) { w->setEnabled(false); }};
}

QImage render(const QString &name, const std::function<QWidget *(QWidget *stage)> &make, const QList<State> &states,
              const DynamicColor &ground, QSize stageSize) {
  // As the application does at launch.
  BrandFonts::registerFonts(*QThreadPool::globalInstance());
  QList<QList<QImage>> cells;  // per state: light, dark
  QSize cellSize;
  for (const State &state : states) {
    QList<QImage> row;
    for (const bool dark : {false, true}) {
      Stage stage(ground);
      AppearanceScope::setForcedDark(&stage, dark);
      auto *layout = new QVBoxLayout(&stage);
      layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
      QWidget *control = make(&stage);
      layout->addWidget(control, 0, Qt::AlignLeft | Qt::AlignTop);
      layout->addStretch(1);
      QSize size = stageSize;
      if (!size.isValid()) {
        QSize hint = control->sizeHint().expandedTo(control->minimumSize());
        if (control->hasHeightForWidth()) hint.setHeight(std::max(hint.height(), control->heightForWidth(hint.width())));
        size = hint + QSize(2 * kMargin, 2 * kMargin);
      }
      stage.resize(size);
      // The stage holds the focus, so that showing it gives no field the focus; a state asks for it itself.
      stage.setFocusPolicy(Qt::StrongFocus);
      stage.setFocus();
      stage.show();
      layout->activate();
      state.apply(control);
      QApplication::processEvents();
      QImage image(size * kScale, QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(kScale);
      image.fill(Qt::transparent);
      stage.render(&image);
      row.append(image);
      cellSize = cellSize.expandedTo(size);
    }
    cells.append(row);
  }
  const int headerHeight = 20;
  const QSize sheetSize(kLabelWidth + 2 * cellSize.width(), headerHeight + states.size() * cellSize.height());
  QImage sheet(sheetSize * kScale, QImage::Format_ARGB32_Premultiplied);
  sheet.setDevicePixelRatio(kScale);
  sheet.fill(QColor(0x80, 0x80, 0x80));
  QPainter painter(&sheet);
  QFont font;
  font.setPixelSize(11);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRectF(kLabelWidth, 0, cellSize.width(), headerHeight), Qt::AlignCenter, QStringLiteral("light"));
  painter.drawText(QRectF(kLabelWidth + cellSize.width(), 0, cellSize.width(), headerHeight), Qt::AlignCenter,
                   QStringLiteral("dark"));
  for (int r = 0; r < states.size(); ++r) {
    const int y = headerHeight + r * cellSize.height();
    painter.drawText(QRectF(4, y, kLabelWidth - 8, cellSize.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     states[r].name);
    painter.drawImage(QPointF(kLabelWidth, y), cells[r][0]);
    painter.drawImage(QPointF(kLabelWidth + cellSize.width(), y), cells[r][1]);
  }
  painter.end();
  sheet.save(testsupport::outputDir(QStringLiteral("ui")) + QLatin1Char('/') + name + QStringLiteral(".png"));
  return sheet;
}

testing::AssertionResult check(const QString &name, const std::function<QWidget *(QWidget *stage)> &make,
                               const QList<State> &states, const DynamicColor &ground, QSize stageSize) {
  return testsupport::matchesReference(render(name, make, states, ground, stageSize), QStringLiteral("ui/") + name,
                                       {.channelTolerance = 6, .maxBadPixels = 16});
}

}  // namespace rendersheet
