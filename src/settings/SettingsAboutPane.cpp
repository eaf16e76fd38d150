#include "SettingsAboutPane.h"

#include "settings/SettingsDesktop.h"
#include "settings/SettingsNeighbours.h"
#include "artwork/MascotArt.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "settings/PoboTile.h"
#include "settings/SettingsContext.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsPill.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsStyle.h"
#include "settings/SettingsSwitch.h"
#include "settings/SettingsToggleRow.h"
#include "settings/WelcomeArt.h"
#include "settings/model/AppVersion.h"
#include "ui/AlertSizing.h"
#include "ui/AppearanceScope.h"
#include "ui/BrandFonts.h"
#include "ui/Drawing.h"
#include "ui/FailureAlert.h"
#include "ui/Font.h"
#include "ui/KitButton.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"
#include "updates/UpdaterManager.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

QString aboutTr(const char *text) { return QCoreApplication::translate("SettingsAboutPane", text); }

// The application's icon, 96 points, with a soft shadow under it.
class AboutIcon final : public QWidget {
public:
  AboutIcon() {
    setFixedSize(96 + 16, 96 + 16);
    setAccessibleName(aboutTr("Glimmora icon"));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF icon(8, 4, 96, 96);
    Drawing::shadow(painter, Drawing::continuousRoundedRect(icon.adjusted(8, 8, -8, -8), 20), QColor(0, 0, 0, 64), 8,
                    QPointF(0, 4));
    QSvgRenderer(QStringLiteral(":/icons/glimmora.svg")).render(&painter, icon);
  }
};

// A picture of the welcome art at a fixed width.
class ArtPicture final : public QWidget {
public:
  ArtPicture(const QString &name, QSizeF box, const QString &accessibleName) : m_name(name), m_box(box) {
    setFixedSize(box.toSize());
    if (!accessibleName.isEmpty()) setAccessibleName(accessibleName);
    AppearanceScope::repaintOnChange(this);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    const QSizeF natural = WelcomeArt::naturalSize(m_name);
    if (natural.isEmpty()) return;
    const qreal scale = std::min(m_box.width() / natural.width(), m_box.height() / natural.height());
    const QImage picture =
        WelcomeArt::render(m_name, natural.width() * scale, devicePixelRatioF(), Palette::label().resolve(this));
    QPainter painter(this);
    const QSizeF size = picture.deviceIndependentSize();
    painter.drawImage(QPointF((m_box.width() - size.width()) / 2, (m_box.height() - size.height()) / 2), picture);
  }

private:
  QString m_name;
  QSizeF m_box;
};

// The mascot waving, fitted into its frame.
class AboutMascotPicture final : public QWidget {
public:
  AboutMascotPicture(const QString &pose, QSizeF box) : m_pose(pose), m_box(box) { setFixedSize(box.toSize()); }

protected:
  void paintEvent(QPaintEvent *) override {
    const QImage asset = MascotArt::picture(m_pose);
    if (asset.isNull()) return;
    const qreal width = std::min(m_box.width(), m_box.height() * asset.width() / asset.height());
    const QImage picture = PoboTile::picture(m_pose, width, devicePixelRatioF());
    const QSizeF size = picture.deviceIndependentSize();
    QPainter(this).drawImage(QPointF((m_box.width() - size.width()) / 2, (m_box.height() - size.height()) / 2), picture);
  }

private:
  QString m_pose;
  QSizeF m_box;
};

// The version, verbatim, on a quiet chip.
class VersionChip final : public QWidget {
public:
  explicit VersionChip(const QString &text) : m_text(text) {
    const QFontMetricsF metrics(BrandFonts::monospaced(11));
    setFixedSize(int(std::ceil(metrics.horizontalAdvance(text))) + 16, 22);
    setAccessibleName(text);
    AppearanceScope::repaintOnChange(this);
  }
  [[nodiscard]] QString text() const { return m_text; }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Drawing::continuousRoundedRect(QRectF(rect()), 6), Palette::fill().resolve(this));
    painter.setFont(BrandFonts::monospaced(11));
    painter.setPen(Palette::secondaryLabel().resolve(this));
    painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, m_text);
  }

private:
  QString m_text;
};

// A plain underlined button ("See what changed").
class UnderlinedButton final : public KitButton {
public:
  explicit UnderlinedButton(const QString &title) {
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    QFont font = Font::system(12, QFont::DemiBold);
    font.setUnderline(true);
    setFont(font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  [[nodiscard]] QSize sizeHint() const override {
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + 2, int(std::ceil(metrics.height()))};
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(Palette::label().resolve(this));
    painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text());
  }
};

// The mascot card's ground: the panel colour with a thin outline.
class MascotCard final : public QWidget {
public:
  MascotCard() { AppearanceScope::repaintOnChange(this); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Drawing::continuousRoundedRect(QRectF(rect()), 12), Palette::panel().resolve(this));
    Drawing::strokeInside(painter, QRectF(rect()), 12, 0.5, SettingsStyle::groupEdge().resolve(this));
  }
};

SettingsRow *makeLinkRow(const QString &title, const QString &detail, const QString &pill,
                         std::function<void()> action, const QString &name) {
  auto *button = new SettingsPill(pill, SettingsPill::Kind::control, 28);
  button->setObjectName(name);
  QObject::connect(button, &QAbstractButton::clicked, button, std::move(action));
  auto *row = new SettingsRow(title, button);
  row->setDetail(detail);
  return row;
}

}  // namespace

SettingsAboutPane::SettingsAboutPane(SettingsContext &context, QWidget *parent) : QWidget(parent), m_context(context) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(22);
  layout->addWidget(makeHero());
  layout->addWidget(makeUpdatesGroup());
  layout->addWidget(makeMoreGroup());
  layout->addWidget(makeMascotCard());
  if (m_context.updater) connect(m_context.updater, &UpdaterManager::changed, this, &SettingsAboutPane::refreshUpdates);
  refreshUpdates();
}

QString SettingsAboutPane::versionText() const { return AppVersion::current(); }

QWidget *SettingsAboutPane::makeHero() {
  auto *hero = new QWidget;
  auto *stack = new QVBoxLayout(hero);
  stack->setContentsMargins(0, 14, 0, 4);
  stack->setSpacing(12);
  stack->setAlignment(Qt::AlignHCenter);
  stack->addWidget(new AboutIcon, 0, Qt::AlignHCenter);

  auto *lockup = new QHBoxLayout;
  lockup->setSpacing(10);
  lockup->addStretch(1);
  lockup->addWidget(new ArtPicture(QStringLiteral("BrandWordmark"), QSizeF(150, 150.0 * 59 / 235), aboutTr("Glimmora")),
                    0, Qt::AlignVCenter);
  auto *chip = new VersionChip(versionText());
  chip->setObjectName(QStringLiteral("versionChip"));
  lockup->addWidget(chip, 0, Qt::AlignVCenter);
  lockup->addStretch(1);
  stack->addLayout(lockup);

  auto *tagline = new KitLabel(
      aboutTr("Screenshots, annotation, text from the screen and recording, on your computer."), Font::system(13),
      Palette::secondaryLabel());
  tagline->setWraps(true);
  tagline->setAlignment(Qt::AlignHCenter);
  tagline->setFixedSize(420, tagline->heightForWidth(420));
  stack->addWidget(tagline, 0, Qt::AlignHCenter);

  auto *pills = new QHBoxLayout;
  pills->setContentsMargins(0, 4, 0, 0);
  pills->setSpacing(8);
  pills->addStretch(1);
  m_check = new SettingsPill(aboutTr("Look for updates"), QStringLiteral("arrow.down.circle"),
                             SettingsPill::Kind::prominent, 32);
  m_check->setObjectName(QStringLiteral("lookForUpdates"));
  connect(m_check, &QAbstractButton::clicked, this, [this] {
    if (m_context.updater) m_context.updater->runUserCheck();
  });
  pills->addWidget(m_check);
  auto *website = new SettingsPill(m_context.websiteHost, SettingsPill::Kind::control, 32);
  website->setObjectName(QStringLiteral("website"));
  connect(website, &QAbstractButton::clicked, this, [this] { openPage(QUrl(m_context.websiteAddress), aboutTr("the website")); });
  pills->addWidget(website);
  pills->addStretch(1);
  stack->addLayout(pills);

  m_found = new QWidget;
  m_found->setObjectName(QStringLiteral("foundVersion"));
  auto *found = new QHBoxLayout(m_found);
  found->setContentsMargins(0, 0, 0, 0);
  found->setSpacing(4);
  m_foundText = new KitLabel(QString(), Font::system(12), Palette::secondaryLabel());
  auto *changes = new UnderlinedButton(aboutTr("See what changed"));
  connect(changes, &QAbstractButton::clicked, this, [this] {
    if (m_context.updater) m_context.updater->runUserCheck();
  });
  found->addWidget(m_foundText);
  found->addWidget(changes);
  stack->addWidget(m_found, 0, Qt::AlignHCenter);
  return hero;
}

QWidget *SettingsAboutPane::makeUpdatesGroup() {
  auto *group = new SettingsGroup(aboutTr("Updates"),
                                  aboutTr("I only ask for the newest version number. Nothing else leaves here."));
  SettingsBinding<bool> automatic;
  automatic.read = [this] { return m_context.updater && m_context.updater->automaticallyChecksForUpdates(); };
  automatic.write = [this](const bool &enabled) {
    if (m_context.updater) m_context.updater->setAutomaticallyChecksForUpdates(enabled);
  };
  m_automatic = new SettingsToggleRow(aboutTr("Look for updates by myself"), QString(), std::move(automatic));
  m_automatic->setObjectName(QStringLiteral("automaticUpdates"));
  group->addRow(m_automatic);
  return group;
}

QWidget *SettingsAboutPane::makeMoreGroup() {
  auto *group = new SettingsGroup(aboutTr("More"), std::nullopt);
  group->addRow(makeLinkRow(
      aboutTr("Welcome"), aboutTr("Shows the permission and shortcut steps again, as on the first day."),
      aboutTr("See again"),
      [this] {
        m_context.neighbours.showWelcomeAgain();
      },
      QStringLiteral("seeWelcomeAgain")));
  group->addRow(makeLinkRow(
      aboutTr("Privacy"),
      aboutTr("Your captures never leave this computer. I go online only to look for a new version (you can turn "
              "that off), and to search and fetch photos when you open the photo search of the backgrounds."),
      aboutTr("Privacy policy"),
      [this] { openPage(QUrl(m_context.privacyAddress), aboutTr("the privacy policy")); },
      QStringLiteral("privacyPolicy")));
  group->addRow(makeLinkRow(aboutTr("Third-party notices"),
                            aboutTr("The programs and fonts by other people that Glimmora uses, and their licenses."),
                            aboutTr("Open"), [this] { openNotices(); }, QStringLiteral("openNotices")));
  return group;
}

QWidget *SettingsAboutPane::makeMascotCard() {
  auto *card = new MascotCard;
  auto *row = new QHBoxLayout(card);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(14);
  row->addWidget(new AboutMascotPicture(QStringLiteral("PoboAcenando"), QSizeF(70, 58)), 0, Qt::AlignVCenter);
  auto *text = new KitLabel(aboutTr("This is Pobo. He shows up in the notices, in the side tab and in the first "
                                    "opening, never in your captures. You can turn him off in General."),
                            Font::system(12), Palette::secondaryLabel());
  text->setWraps(true);
  row->addWidget(text, 1, Qt::AlignVCenter);
  return card;
}

void SettingsAboutPane::refreshUpdates() {
  const bool canCheck = m_context.updater && m_context.updater->canCheckForUpdates();
  m_check->setEnabled(canCheck);
  // Read back from the updater: off until the user switched it on here or in the welcome.
  m_automatic->setDimmed(!m_context.updater || !m_context.updater->isStarted());
  m_automatic->control()->reload();
  const std::optional<QString> version =
      m_context.updater ? m_context.updater->availableUpdateVersion() : std::optional<QString>();
  m_found->setVisible(version.has_value());
  if (version) m_foundText->setText(aboutTr("I found %1.").arg(*version));
}

QMessageBox *SettingsAboutPane::openFailure() const { return m_openFailure.data(); }

void SettingsAboutPane::openPage(const QUrl &url, const QString &what) {
  if (!url.isValid() || url.isEmpty()) return;
  m_context.desktop.openUrl(url, this, [this, url, what](bool opened) {
    if (opened) return;
    const QString address = url.toString();
    explainOpenFailure(aboutTr("I could not open %1.").arg(what),
                       aboutTr("No web browser is set up on this computer. You can copy the address and open it "
                               "elsewhere:\n%1").arg(address),
                       aboutTr("Copy Address"), address);
  });
}

void SettingsAboutPane::openNotices() {
  QFile notices(QStringLiteral(":/ThirdPartyNotices.txt"));
  const QString title = aboutTr("I could not open the third-party notices.");
  if (!notices.open(QIODevice::ReadOnly))
    return explainOpenFailure(title, aboutTr("They are missing from this copy of Glimmora."), QString(), QString());
  // A text viewer cannot read the compiled-in copy: it is written out first.
  const QString folder = AppPaths::temporaryDirectory();
  const QString path = folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("ThirdPartyNotices.txt"));
  if (path.isEmpty() || !AtomicFile::write(path, notices.readAll()))
    return explainOpenFailure(title, aboutTr("I could not write them to the temporary folder."), QString(), QString());
  m_context.desktop.openUrl(QUrl::fromLocalFile(path), this, [this, title, path](bool opened) {
    if (opened) return;
    explainOpenFailure(title,
                       aboutTr("No program for text files is set up on this computer. They are in this file:\n%1")
                           .arg(path),
                       aboutTr("Copy Path"), path);
  });
}

void SettingsAboutPane::explainOpenFailure(const QString &message, const QString &detail, const QString &copyTitle,
                                           const QString &copied) {
  if (m_openFailure) m_openFailure->close();
  auto *box = new QMessageBox(this);
  m_openFailure = box;
  box->setObjectName(QStringLiteral("openFailure"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowTitle(QStringLiteral("Glimmora"));
  FailureAlert::useWarningSymbol(*box);
  // Addresses and paths come from outside: never markup.
  box->setTextFormat(Qt::PlainText);
  box->setText(message);
  box->setInformativeText(detail);
  if (auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
    informative->setTextFormat(Qt::PlainText);
    informative->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  if (!copyTitle.isEmpty()) {
    QPushButton *copy = box->addButton(copyTitle, QMessageBox::ActionRole);
    copy->setObjectName(QStringLiteral("copy"));
    connect(box, &QMessageBox::buttonClicked, box, [copy, copied](QAbstractButton *clicked) {
      if (clicked == copy) QGuiApplication::clipboard()->setText(copied);
    });
  }
  box->setDefaultButton(box->addButton(QMessageBox::Ok));
  AlertSizing::fit(*box);
  box->open();
}
