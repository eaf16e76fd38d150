#pragma once

#include "shelf/ShelfNeighbours.h"

class GlimmoraApp;

// Quick Look, the pins, the shelf's panel and the editors of the application.
class AppShelfNeighbours final : public ShelfNeighbours {
public:
  // The panels are made after the shelf, which they show: each call finds them through `app`.
  explicit AppShelfNeighbours(const GlimmoraApp &app) : m_app(app) {}

  void showQuickLook(const QUrl &file) override;
  void dismissQuickLook() override;
  [[nodiscard]] std::optional<QUrl> quickLookURL() const override;
  [[nodiscard]] bool isQuickLookVisible() const override;
  void pin(const QUrl &file) override;
  void closePanelIfEmpty() override;
  void openAnnotation(const QUrl &file) override;
  void openVideoEditor(const QUrl &movie) override;

private:
  const GlimmoraApp &m_app;
};
