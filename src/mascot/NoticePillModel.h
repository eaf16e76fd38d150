#pragma once

#include "mascot/PetLook.h"

#include <QObject>
#include <QString>

#include <optional>

// What the notice pill shows: two lines and the mascot's picture.
// GUI thread only.
class NoticePillModel final : public QObject {
  Q_OBJECT
public:
  explicit NoticePillModel(QObject *parent = nullptr) : QObject(parent) {}

  [[nodiscard]] QString title() const { return m_title; }
  [[nodiscard]] std::optional<QString> detail() const { return m_detail; }
  [[nodiscard]] PetLook look() const { return m_look; }

  // Each notifies only when the value changes.
  void setTitle(const QString &title);
  void setDetail(const std::optional<QString> &detail);
  void setLook(const PetLook &look);

Q_SIGNALS:
  void changed();

private:
  QString m_title;
  std::optional<QString> m_detail;
  PetLook m_look{QStringLiteral("feliz"), PoboDot::green, 0};
};
