#include "SettingsRow.h"

#include "settings/SettingsStyle.h"
#include "ui/Palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QFont systemFont(int pixelSize) {
  QFont font;
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace

SettingsRow::SettingsRow(const QString &title, QWidget *trailing, QWidget *parent)
    : QWidget(parent), m_title(new QLabel(title)), m_error(new QLabel) {
  m_title->setTextFormat(Qt::PlainText);
  m_title->setWordWrap(true);
  m_title->setFont(systemFont(13));
  m_error->setTextFormat(Qt::PlainText);
  m_error->setWordWrap(true);
  m_error->setFont(systemFont(11));
  m_error->setObjectName(QStringLiteral("error"));
  m_error->hide();

  auto *texts = new QVBoxLayout;
  texts->setContentsMargins(0, 0, 0, 0);
  texts->setSpacing(2);
  texts->addWidget(m_title);
  texts->addWidget(m_error);

  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(14, 10, 14, 10);
  row->setSpacing(16);
  row->addLayout(texts, 1);
  if (trailing) {
    trailing->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(trailing, 0, Qt::AlignVCenter);
  }
  setMinimumHeight(52);
  applyColors();
}

void SettingsRow::setError(const QString &error) {
  m_error->setText(error);
  m_error->setVisible(!error.isEmpty());
}

QString SettingsRow::error() const { return m_error->text(); }

QString SettingsRow::title() const { return m_title->text(); }

void SettingsRow::changeEvent(QEvent *event) {
  if (event->type() == QEvent::PaletteChange) applyColors();
  QWidget::changeEvent(event);
}

void SettingsRow::applyColors() {
  QPalette title = m_title->palette();
  title.setColor(QPalette::WindowText, Palette::label().resolve(this));
  m_title->setPalette(title);
  QPalette error = m_error->palette();
  error.setColor(QPalette::WindowText, Palette::danger().resolve(this));
  m_error->setPalette(error);
}
