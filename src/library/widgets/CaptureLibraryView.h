#pragma once

#include <QWidget>

// The root view of the library window.
class CaptureLibraryView final : public QWidget {
  Q_OBJECT
public:
  explicit CaptureLibraryView(QWidget *parent = nullptr);
};
