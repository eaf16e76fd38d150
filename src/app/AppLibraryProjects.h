#pragma once

#include "library/LibraryProjects.h"

class GlimmoraApp;

// The recorder, the Studio's open projects, its render of final videos and
// the project store, as the library reaches them.
class AppLibraryProjects final : public LibraryProjects {
public:
  // The Studio's parts are made after the library, which they list: each call finds them through `app`.
  explicit AppLibraryProjects(const GlimmoraApp &app) : m_app(app) {}

  [[nodiscard]] std::optional<QString> activeRecordingFolder() const override;
  void flushDrafts() override;
  void resolveMovie(const QUrl &movie, std::function<void(Result<QUrl>)> done) override;
  Result<void> setDisplayName(const RecordingSession &session, const QString &name) override;
  void reloadProjects() override;

private:
  const GlimmoraApp &m_app;
};
