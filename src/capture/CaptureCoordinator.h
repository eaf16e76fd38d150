#pragma once

#include "capture/CaptureSource.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

// The one entry for still captures. Here only the hand-off through which a
// finished capture reaches the history, the shelf and the editor.
class CaptureCoordinator final : public QObject {
  Q_OBJECT
public:
  using PreviewHandler = std::function<QUrl(const QUrl &file, std::optional<quint32> displayID,
                                            const std::optional<CaptureSource> &source)>;

  static CaptureCoordinator &shared();

  void setOnShowPreview(PreviewHandler handler);
  [[nodiscard]] const PreviewHandler &onShowPreview() const { return m_onShowPreview; }

Q_SIGNALS:
  void onShowPreviewChanged();

private:
  PreviewHandler m_onShowPreview;
};
