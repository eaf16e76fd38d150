#pragma once

#include <QWidget>

#include <optional>

class InspectorToggle;
class KitLabel;
class QGraphicsOpacityEffect;
class QHBoxLayout;
class SpringAnimator;

// One titled section of an editor inspector: an optional hairline, then a
// header (title with an optional " · detail", an optional note, the caller's
// trailing controls, an optional on/off switch, an optional disclosure
// chevron) above the section's controls.
//
// The caller owns the on/off and expanded values: setOn() and setExpanded()
// show them (nullopt removes the switch or the disclosure); the section reports
// the user's changes through flipped() and expansionToggled(). The content
// shows unless the switch is off or the section is collapsed, and fades in and
// out with the fold spring (at once when motion is reduced).
class EditorSection : public QWidget {
  Q_OBJECT
public:
  EditorSection(QString title, std::optional<QString> detail, std::optional<QString> note, bool rule,
                qreal topPadding, qreal headerHeight, qreal contentSpacing, std::optional<bool> isOn,
                QString toggleTitle, std::optional<bool> isExpanded, QWidget *content, QWidget *parent = nullptr);
  ~EditorSection() override;

  void addTrailing(QWidget *control);
  // The " · detail" after the title; nullopt shows the title alone.
  [[nodiscard]] std::optional<QString> detail() const;
  void setDetail(std::optional<QString> detail);
  void setOn(std::optional<bool> on);
  void setExpanded(std::optional<bool> expanded);
  [[nodiscard]] std::optional<bool> isOn() const { return m_isOn; }
  [[nodiscard]] std::optional<bool> isExpanded() const { return m_isExpanded; }
  [[nodiscard]] bool showsContent() const;

  [[nodiscard]] QWidget *content() const { return m_content; }
  [[nodiscard]] QWidget *header() const { return m_header; }
  [[nodiscard]] QWidget *titlePart() const;
  [[nodiscard]] InspectorToggle *toggle() const { return m_toggle; }
  [[nodiscard]] KitLabel *noteLabel() const { return m_note; }
  [[nodiscard]] QWidget *rule() const { return m_rule; }

Q_SIGNALS:
  void flipped(bool isOn);
  void expansionToggled(bool isExpanded);

private:
  class TitleLabel;
  friend class TitleLabel;

  void toggleExpansion();
  void applyContentVisibility(bool animated);

  QString m_title;
  std::optional<bool> m_isOn;
  std::optional<bool> m_isExpanded;
  QWidget *m_rule = nullptr;
  QWidget *m_header;
  QHBoxLayout *m_headerRow;
  TitleLabel *m_titleLabel;
  KitLabel *m_note = nullptr;
  QHBoxLayout *m_trailing;
  InspectorToggle *m_toggle = nullptr;
  QWidget *m_content;
  QGraphicsOpacityEffect *m_fade;
  SpringAnimator *m_contentOpacity;
  SpringAnimator *m_chevronTurn;
};
