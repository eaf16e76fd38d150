#pragma once

#include "capture/Notices.h"

#include <QObject>
#include <QPointF>

#include <optional>

class NoticePillModel;
class NoticePillView;
class PoboPanel;
class PoboSprites;
class QTimer;

// The notice pill at the bottom centre of a screen: the notice's texts beside
// the mascot's picture, fading in and out. One pill, on one screen at a time;
// a new notice replaces the text in place and restarts its time.
// GUI thread only.
class NoticePill final : public QObject {
  Q_OBJECT
public:
  explicit NoticePill(PoboSprites &sprites);
  ~NoticePill() override;

  void show(NoticeKind kind, const QString &title, const std::optional<QString> &detail,
            const std::optional<QString> &pose, double seconds, std::optional<quint32> displayID);

  // The window's top-left corner: centred on the visible frame of the
  // display's screen (else the active screen), 8 above its bottom.
  [[nodiscard]] static QPointF origin(double width, std::optional<quint32> displayID);

  [[nodiscard]] NoticePillModel &model() { return *m_model; }
  [[nodiscard]] PoboPanel *panel() const { return m_panel; }
  // Whether a fade-out is pending (the pill is showing).
  [[nodiscard]] bool isShowing() const;

private:
  PoboSprites &m_sprites;
  NoticePillModel *m_model;
  PoboPanel *m_panel = nullptr;
  NoticePillView *m_view = nullptr;
  QTimer *m_hideTimer;
};
