#include "NoticePillModel.h"

void NoticePillModel::setTitle(const QString &title) {
  if (title == m_title) return;
  m_title = title;
  Q_EMIT changed();
}

void NoticePillModel::setDetail(const std::optional<QString> &detail) {
  if (detail == m_detail) return;
  m_detail = detail;
  Q_EMIT changed();
}

void NoticePillModel::setLook(const PetLook &look) {
  if (look == m_look) return;
  m_look = look;
  Q_EMIT changed();
}
