#include "SettingsReadiness.h"

#include "settings/model/AppVersion.h"
#include "settings/model/GlimmoraBuildInfo.h"
#include "settings/model/SettingsPermissions.h"
#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/Palette.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

QFont readinessTitleFont() { return Font::system(12, QFont::DemiBold); }

const QString &readinessVersionLine() {
  static const QString line =
      AppVersion::readinessLine(QStringLiteral(GLIMMORA_SHORT_VERSION), QStringLiteral(GLIMMORA_BUILD_NUMBER));
  return line;
}

}  // namespace

SettingsReadiness::SettingsReadiness(SettingsPermissions &permissions, QWidget *parent)
    : KitButton(parent), m_permissions(permissions) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  connect(&m_permissions, &SettingsPermissions::grantedChanged, this, &SettingsReadiness::refresh);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (const auto missing = m_permissions.missingRequired()) m_permissions.request(*missing);
  });
  refresh();
}

bool SettingsReadiness::isReady() const { return !m_permissions.missingRequired().has_value(); }

QString SettingsReadiness::firstLine() const { return isReady() ? tr("Ready to capture") : tr("Needs a permission"); }

QString SettingsReadiness::secondLine() const {
  return isReady() ? readinessVersionLine() : tr("Allow screen recording");
}

void SettingsReadiness::refresh() {
  setCursor(isReady() ? Qt::ArrowCursor : Qt::PointingHandCursor);
  setAccessibleName(firstLine() + QStringLiteral(", ") + secondLine());
  update();
}

QSize SettingsReadiness::sizeHint() const {
  const qreal lines = QFontMetricsF(readinessTitleFont()).height() + 1 + QFontMetricsF(Font::dsCaption()).height();
  return {180, int(std::ceil(lines)) + 20};
}

QSize SettingsReadiness::minimumSizeHint() const { return {60, sizeHint().height()}; }

void SettingsReadiness::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(Drawing::continuousRoundedRect(QRectF(rect()), 12), Palette::fill().resolve(this));
  const bool ready = isReady();
  const qreal centreY = height() / 2.0;
  painter.fillPath(Drawing::circle(QRectF(12, centreY - 4.5, 9, 9)),
                   (ready ? Palette::dot() : Palette::warning()).resolve(this));
  const qreal textX = 12 + 9 + 10;
  const QFontMetricsF titleMetrics(readinessTitleFont());
  const QFontMetricsF captionMetrics(Font::dsCaption());
  const qreal top = centreY - (titleMetrics.height() + 1 + captionMetrics.height()) / 2;
  const qreal textWidth = width() - textX - 12;
  painter.setFont(readinessTitleFont());
  painter.setPen(Palette::label().resolve(this));
  painter.drawText(QRectF(textX, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   titleMetrics.elidedText(firstLine(), Qt::ElideRight, textWidth));
  painter.setFont(Font::dsCaption());
  painter.setPen(Palette::tertiaryLabel().resolve(this));
  painter.drawText(QRectF(textX, top + titleMetrics.height() + 1, textWidth, captionMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, captionMetrics.elidedText(secondLine(), Qt::ElideRight, textWidth));
}
