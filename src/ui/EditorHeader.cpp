#include "EditorHeader.h"

#include "ui/Font.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

EditorHeader::EditorHeader(QString title, QString subtitle, QWidget *parent)
    : QWidget(parent),
      m_title(new KitLabel(std::move(title), Font::system(13, QFont::Bold), Palette::label(), this)),
      m_subtitle(new KitLabel(std::move(subtitle), Font::system(11), Palette::tertiaryLabel(), this)),
      m_trailing(new QHBoxLayout) {
  for (KitLabel *label : {m_title, m_subtitle}) {
    label->setElideMode(Qt::ElideMiddle);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  }
  auto *texts = new QVBoxLayout;
  texts->setContentsMargins(0, 0, 0, 0);
  texts->setSpacing(0);
  texts->addWidget(m_title);
  texts->addWidget(m_subtitle);

  m_trailing->setContentsMargins(0, 0, 0, 0);
  m_trailing->setSpacing(8);

  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(kLeadingInset, 0, kTrailingInset, 0);
  row->setSpacing(10);
  row->addLayout(texts, 1);
  row->addSpacing(12);  // the flexible space: at least 12 points, with the row spacing on both sides
  row->addLayout(m_trailing);
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void EditorHeader::setTitle(const QString &title) { m_title->setText(title); }

void EditorHeader::setSubtitle(const QString &subtitle) { m_subtitle->setText(subtitle); }

void EditorHeader::addTrailing(QWidget *control) { m_trailing->addWidget(control, 0, Qt::AlignVCenter); }
