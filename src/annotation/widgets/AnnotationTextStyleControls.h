#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AnnotationColorPanelBridge;
class AnnotationEditorModel;
class AnnotationSwatchStrip;
class InspectorSegmented;
class KitButton;
class QLineEdit;
class QMenu;

// The text section of the annotation inspector: font family, colour, size,
// bold / italic / underline and alignment of the selected text, or of the
// next text when none is selected. Every change is one model operation. The
// size field holds what is typed until Return, focus loss, a stepper click or
// the view hiding commits it; while it has focus, outside changes leave it be.
class AnnotationTextStyleControls final : public QWidget {
  Q_OBJECT
public:
  static constexpr double kMinimumFontSize = 9;

  AnnotationTextStyleControls(AnnotationEditorModel &model, AnnotationColorPanelBridge &colorPanel,
                              QWidget *parent = nullptr);

  // The field's text for a size: rounded half away from zero, no fraction;
  // empty for a size that has no whole-number text.
  [[nodiscard]] static QString fontSizeText(double size);
  // A typed size: trimmed, a C-locale number (full stop, no grouping,
  // exponent allowed), rounded half away from zero and at least 9; nothing
  // when the text is not such a finite number.
  [[nodiscard]] static std::optional<double> parseFontSize(const QString &text);

  // Model to field, and field to model.
  void syncFontSizeText();
  void commitFontSizeText();
  // A stepper click: the typed size, or else the current one, moved by
  // `delta` and kept at 9 or more, written as one change.
  void stepFontSize(int delta);

  [[nodiscard]] QLineEdit *fontSizeField() const { return m_sizeField; }
  [[nodiscard]] KitButton *fontFamilyMenuButton() const { return m_familyButton; }
  [[nodiscard]] QMenu *fontFamilyMenu() const { return m_familyMenu; }
  [[nodiscard]] InspectorSegmented *traitControl() const { return m_traits; }
  [[nodiscard]] InspectorSegmented *alignmentControl() const { return m_alignment; }
  [[nodiscard]] AnnotationSwatchStrip *swatchStrip() const { return m_strip; }
  [[nodiscard]] QString fontFamilyTitle() const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void refresh();
  void rebuildFamilyMenu();

  AnnotationEditorModel &m_model;
  // Field commits on hiding and focus loss need the model still alive.
  QPointer<AnnotationEditorModel> m_modelAlive;
  KitButton *m_familyButton = nullptr;
  QMenu *m_familyMenu = nullptr;
  AnnotationSwatchStrip *m_strip = nullptr;
  QLineEdit *m_sizeField = nullptr;
  InspectorSegmented *m_traits = nullptr;
  InspectorSegmented *m_alignment = nullptr;
  qsizetype m_selectedCount = 0;
};
