#include "ui/ApplicationPalette.h"
#include "ui/FailureAlert.h"

#include "support/TestEnvironment.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

// The mean lightness (0 to 1) of a picture.
double meanLightness(const QImage &image) {
  double sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) sum += QColor(image.pixel(x, y)).lightnessF();
  return sum / (double(image.width()) * image.height());
}

QImage alertPicture(const QPalette &palette, const QString &name) {
  const QPalette before = QApplication::palette();
  QApplication::setPalette(palette);
  QMessageBox box(QMessageBox::NoIcon, QString(), QStringLiteral("Could not open screenshots folder."), QMessageBox::Ok);
  box.setInformativeText(QStringLiteral("/home/user/Pictures"));
  FailureAlert::useWarningSymbol(box);
  box.adjustSize();
  const QImage picture = box.grab().toImage();
  picture.save(testsupport::outputDir(QStringLiteral("ui")) + QLatin1Char('/') + name + QStringLiteral(".png"));
  QApplication::setPalette(before);
  return picture;
}

}  // namespace

TEST(ApplicationPalette, LightIsTheStylesOwnAndDarkTurnsEveryRoleDark) {
  const QPalette light = QApplication::style()->standardPalette();
  EXPECT_EQ(ApplicationPalette::forAppearance(false, light), light);
  const QPalette dark = ApplicationPalette::forAppearance(true, light);
  for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase})
    EXPECT_LT(dark.color(role).lightnessF(), 0.35) << role;
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    EXPECT_GT(dark.color(role).lightnessF(), 0.75) << role;
}

TEST(ApplicationPalette, AnAlertIsDarkInDarkAppearanceAndCarriesOurSymbol) {
  const QPalette light = QApplication::style()->standardPalette();
  const QImage lightAlert = alertPicture(light, QStringLiteral("alert-light"));
  const QImage darkAlert = alertPicture(ApplicationPalette::forAppearance(true, light), QStringLiteral("alert-dark"));
  EXPECT_GT(meanLightness(lightAlert), 0.6);
  EXPECT_LT(meanLightness(darkAlert), 0.35);

  QMessageBox box;
  FailureAlert::useWarningSymbol(box);
  EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
  EXPECT_FALSE(box.iconPixmap().isNull());
}
