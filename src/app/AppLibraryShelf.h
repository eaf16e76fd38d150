#pragma once

#include "library/LibraryShelf.h"

class GlimmoraApp;

// The application's shelf, as the library takes cards off it.
class AppLibraryShelf final : public LibraryShelf {
public:
  // The shelf is made after the library: each call finds it through `app`.
  explicit AppLibraryShelf(const GlimmoraApp &app) : m_app(app) {}

  void dismissVideo(const QUrl &target) override;
  void dismissRecording(const RecordingSession &session) override;
  void dismissImage(const QUrl &file) override;

private:
  const GlimmoraApp &m_app;
};
