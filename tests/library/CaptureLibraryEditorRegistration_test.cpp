#include "library/CaptureLibraryFiles.h"
#include "library/widgets/CaptureLibraryEditorRegistration.h"
#include "support/TestEnvironment.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(EditorRegistration, HoldsTheWindowsURLWhileItIsShown) {
  const QUrl first = QUrl::fromLocalFile(QStringLiteral("/registration/first.png"));
  const QUrl second = QUrl::fromLocalFile(QStringLiteral("/registration/second.png"));
  QWidget window;
  auto *registration = new CaptureLibraryEditorRegistration(&window, first);
  EXPECT_FALSE(CaptureLibraryOpenEditors::isEditing(first));
  window.show();
  EXPECT_TRUE(CaptureLibraryOpenEditors::isEditing(first));
  registration->setURL(second);
  EXPECT_FALSE(CaptureLibraryOpenEditors::isEditing(first));
  EXPECT_TRUE(CaptureLibraryOpenEditors::isEditing(second));
  registration->setURL(QUrl());
  EXPECT_FALSE(CaptureLibraryOpenEditors::isEditing(second));
  registration->setURL(second);
  window.hide();
  EXPECT_FALSE(CaptureLibraryOpenEditors::isEditing(second));
  window.show();
  EXPECT_TRUE(CaptureLibraryOpenEditors::isEditing(second));
  // Two windows on one file hold two registrations.
  {
    QWidget other;
    CaptureLibraryEditorRegistration otherRegistration(&other, second);
    other.show();
    window.hide();
    EXPECT_TRUE(CaptureLibraryOpenEditors::isEditing(second));
  }
  EXPECT_FALSE(CaptureLibraryOpenEditors::isEditing(second));
}

}  // namespace
