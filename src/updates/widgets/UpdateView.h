#pragma once

#include "updates/UpdateModel.h"

#include <QWidget>

class KitLabel;
class QBoxLayout;
class QGraphicsOpacityEffect;
class SpringAnimator;
class UpdateCheckbox;
namespace UpdateButtonStyle {
enum class Kind;
class Pill;
}  // namespace UpdateButtonStyle

// The whole content of the update window: the mascot in a pose for the stage,
// the stage's title and detail, the release notes of an offered version, the
// progress of a download or of the checks, and a footer with the stage's
// buttons, which run the model's callbacks. Every text from outside (notes,
// versions, messages) is shown as plain text. 600 points wide, at least 256
// high. GUI thread only.
class UpdateView final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kWidth = 600;
  static constexpr int kMinimumHeight = 256;

  explicit UpdateView(UpdateModel &model, QWidget *parent = nullptr);
  ~UpdateView() override;

  // The pose picture of a stage ("PoboComIdeia", ...).
  [[nodiscard]] static QString poseName(UpdateModel::Stage stage);
  // The whole-number percentage of a progress (halves away from zero; 0 when
  // not finite); the bar's filled fraction is the progress clamped to 0...1.
  [[nodiscard]] static int percentage(double progress);
  [[nodiscard]] static double barFraction(double progress);

  // The height the content needs at the window's width.
  [[nodiscard]] int preferredHeight() const;

  // The footer's buttons by title, in order, shown ones only (for tests and
  // accessibility checks).
  [[nodiscard]] QList<UpdateButtonStyle::Pill *> footerButtons() const;
  [[nodiscard]] UpdateCheckbox *autoInstallCheckbox() const { return m_checkbox; }
  [[nodiscard]] QString titleText() const;
  [[nodiscard]] QString detailText() const;
  [[nodiscard]] bool showsDetail() const;
  [[nodiscard]] QStringList noteLines() const;
  [[nodiscard]] bool showsProgress() const;
  [[nodiscard]] QString progressLabel() const;

Q_SIGNALS:
  // What the view shows changed; its preferred height may differ.
  void contentChanged();

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  class PosePicture;
  class NotesBox;
  class ProgressBlock;

  void build();
  void refresh();
  void pressDefault();
  void pressCancel();
  UpdateButtonStyle::Pill *addButton(const QString &title, UpdateButtonStyle::Kind kind,
                                     std::function<void()> UpdateModel::*callback);
  void run(std::function<void()> UpdateModel::*callback);

  UpdateModel &m_model;
  PosePicture *m_pose = nullptr;
  KitLabel *m_title = nullptr;
  KitLabel *m_detail = nullptr;
  NotesBox *m_notes = nullptr;
  ProgressBlock *m_progress = nullptr;
  QBoxLayout *m_footer = nullptr;
  UpdateCheckbox *m_checkbox = nullptr;
  UpdateButtonStyle::Pill *m_cancel = nullptr;
  UpdateButtonStyle::Pill *m_skip = nullptr;
  UpdateButtonStyle::Pill *m_later = nullptr;
  UpdateButtonStyle::Pill *m_install = nullptr;
  UpdateButtonStyle::Pill *m_reopen = nullptr;
  UpdateButtonStyle::Pill *m_close = nullptr;
  UpdateButtonStyle::Pill *m_showAgain = nullptr;
  QWidget *m_content = nullptr;
  QGraphicsOpacityEffect *m_fade = nullptr;
  SpringAnimator *m_fadeSpring = nullptr;
  std::optional<UpdateModel::Stage> m_shownStage;
};
