#include "AnnotationNetwork.h"

#include <QNetworkAccessManager>

AnnotationNetwork::AnnotationNetwork() = default;

AnnotationNetwork::~AnnotationNetwork() = default;

QNetworkAccessManager &AnnotationNetwork::manager() {
  if (!m_manager) m_manager = std::make_unique<QNetworkAccessManager>();
  return *m_manager;
}
