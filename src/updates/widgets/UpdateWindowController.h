#pragma once

#include "updates/UpdateWindow.h"

#include <functional>
#include <memory>

class AppActivationPolicy;
class AppActivationPolicyGuard;
class PreviewWindowCaptureExclusion;
class QWidget;
class UpdateModel;
class UpdateView;

// The update window: titled and closable, 600 points wide and as high as its
// content, on the panel colour, kept out of the application's own captures
// like its other windows. The close button never closes it by itself: the
// request goes to onUserClose. One window serves every presentation; it
// reopens where it was. Only a presentation with activation counts the
// window with the activation policy (once per opening). GUI thread only.
class UpdateWindowController final : public UpdateWindow {
public:
  UpdateWindowController(UpdateModel &model, PreviewWindowCaptureExclusion &exclusion, AppActivationPolicy &policy);
  ~UpdateWindowController() override;

  void present(bool activate) override;
  void close() override;
  [[nodiscard]] bool isOpen() const override;
  void setOnUserClose(std::function<void()> callback) override { m_onUserClose = std::move(callback); }

  [[nodiscard]] QWidget *window() const;
  [[nodiscard]] UpdateView *view() const { return m_view; }
  [[nodiscard]] bool enteredActivationPolicy() const;

private:
  class Window;

  void fitContent();

  std::function<void()> m_onUserClose;
  std::unique_ptr<AppActivationPolicyGuard> m_policy;
  std::unique_ptr<Window> m_window;
  UpdateView *m_view = nullptr;
};
