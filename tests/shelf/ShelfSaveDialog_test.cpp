// The save dialog of the shelf's cards and of pins, driven as a user drives
// it: a name typed into Qt's own file dialog and Return pressed.
#include "ShelfTestSupport.h"

#include "shelf/widgets/PinnedScreenshotView.h"
#include "shelf/widgets/ShelfSaveDialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

namespace {

QFileDialog *openSaveDialog() {
  QFileDialog *found = nullptr;
  testsupport::waitUntil([&] {
    for (QWidget *window : QApplication::topLevelWidgets())
      if (auto *dialog = qobject_cast<QFileDialog *>(window); dialog && dialog->isVisible()) found = dialog;
    return found != nullptr;
  });
  return found;
}

// Puts `path` into the name field and presses Return there (set rather than
// typed: the field's completer would take the keys meanwhile).
void typeAndAccept(QFileDialog *dialog, const QString &path) {
  ASSERT_NE(dialog, nullptr);
  auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->setText(path);
  QTest::keyClick(name, Qt::Key_Return);
}

SavePanelRequest screenshotRequest() {
  return {QStringLiteral("Save Screenshot"), QStringLiteral("Glimmora_capture.png"), {QStringLiteral("PNG (*.png)")}};
}

TEST(ShelfSaveDialog, GivesTheFileTheUserNamed) {
  const QString target = shelftest::scratchFolder() + QStringLiteral("/named in the dialog.png");
  std::optional<std::optional<QUrl>> answer;
  ShelfSaveDialog::choose(screenshotRequest(), [&](std::optional<QUrl> chosen) { answer = chosen; });
  QFileDialog *dialog = openSaveDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save Screenshot"));
  typeAndAccept(dialog, target);
  ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, QUrl::fromLocalFile(target));
}

TEST(ShelfSaveDialog, CancelGivesNothing) {
  std::optional<std::optional<QUrl>> answer;
  ShelfSaveDialog::choose(screenshotRequest(), [&](std::optional<QUrl> chosen) { answer = chosen; });
  QFileDialog *dialog = openSaveDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->reject();
  ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, std::nullopt);
}

// A pin saves through the same dialog; a save that fails is told in an alert.
TEST(ShelfSaveDialog, APinWritesTheNamedFileAndAlertsWhenItCannot) {
  const QUrl capture = shelftest::importedCapture(Qt::darkMagenta);
  PinnedScreenshotView pin(QImage(capture.toLocalFile()), capture, UserDefaults::standard(), [] {});
  const QString target = shelftest::scratchFolder() + QStringLiteral("/pinned copy.png");
  QFile::remove(target);
  pin.save();
  typeAndAccept(openSaveDialog(), target);
  ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(target); }));
  EXPECT_EQ(QImage(target).pixelColor(100, 100), QColor(Qt::darkMagenta));

  // No file can be made in /proc, not even by root.
  pin.save();
  typeAndAccept(openSaveDialog(), QStringLiteral("/proc/glimmora-pin.png"));
  QPointer<QMessageBox> alert;
  ASSERT_TRUE(testsupport::waitUntil([&] {
    for (QWidget *window : QApplication::topLevelWidgets())
      if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible()) alert = box;
    return !alert.isNull();
  })) << "the failure was not told";
  EXPECT_EQ(alert->text(), QStringLiteral("The capture could not be saved"));
  alert->close();
}

}  // namespace
