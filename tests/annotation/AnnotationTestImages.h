#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QUrl>

// Image fixtures made at test time for the annotation tests.
namespace annotationtest {

// The folder of this test process's fixtures (inside the sandbox home).
QString fixtureFolder();

// Writes `bytes` to a new file of the fixture folder.
QUrl writeFile(const QString &name, const QByteArray &bytes);
// Encodes the image ("PNG", "JPEG") into a fixture file.
QUrl writeImage(const QString &name, const QImage &image, const char *format = "PNG");

// The JPEG of `image` with an EXIF orientation tag (6: turn a quarter
// clockwise to show upright).
QByteArray jpegWithOrientation(const QImage &image, quint16 orientation);

// A small whole JPEG of one colour, as a photo service sends.
QByteArray jpegBytes(QColor color = QColor(40, 90, 160));

// An image of four coloured quadrants (red, green / blue, yellow), easy to
// tell apart after a crop or a turn.
QImage quadrants(int width, int height);

// The family of a bundled font (":/fonts/<file>"), registered on first use.
QString bundledFontFamily(const QString &file);

}  // namespace annotationtest
