#include "WelcomeView.h"

#include "settings/SettingsDesktop.h"
#include "capture/CaptureHotkeyAction.h"
#include "capture/CaptureHotkeyPreferences.h"
#include "platform/UserDefaults.h"
#include "settings/PoboTile.h"
#include "settings/SettingsAllowedMark.h"
#include "settings/SettingsContext.h"
#include "settings/SettingsKeyCap.h"
#include "settings/SettingsPill.h"
#include "settings/SettingsStyle.h"
#include "settings/SettingsSwitch.h"
#include "settings/WelcomeArt.h"
#include "settings/model/LaunchAtLoginController.h"
#include "settings/model/SettingsPermissions.h"
#include "settings/model/WelcomeFlow.h"
#include "ui/AppearanceScope.h"
#include "ui/BrandFonts.h"
#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/KitButton.h"
#include "ui/KitLabel.h"
#include "ui/Motion.h"
#include "ui/Palette.h"
#include "ui/SymbolImage.h"
#include "updates/UpdaterManager.h"

#include <QGraphicsOpacityEffect>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <vector>

namespace {

constexpr qint64 kWelcomeLibraryKeyCode = 37;  // L
constexpr int kWelcomeTransitionMs = 260;

QString welcomeTr(const char *text) { return QCoreApplication::translate("WelcomeView", text); }

QFont welcomeFont(qreal size, QFont::Weight weight = QFont::Normal, qreal tracking = 0) {
  QFont font = Font::system(size, weight);
  if (tracking != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
  return font;
}

KitLabel *welcomeText(const QString &text, const QFont &font, const DynamicColor &color, bool wraps = false) {
  auto *label = new KitLabel(text, font, color);
  label->setWraps(wraps);
  return label;
}

// A card of the welcome: the card colour, continuous corners and a thin outline.
class WelcomeCard final : public QWidget {
public:
  explicit WelcomeCard(qreal radius) : m_radius(radius) { AppearanceScope::repaintOnChange(this); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Drawing::continuousRoundedRect(QRectF(rect()), m_radius), SettingsStyle::card().resolve(this));
    Drawing::strokeInside(painter, QRectF(rect()), m_radius, 0.5, SettingsStyle::groupEdge().resolve(this));
  }

private:
  qreal m_radius;
};

// A full-width hairline between the rows of a card.
class WelcomeDivider final : public QWidget {
public:
  WelcomeDivider() {
    setFixedHeight(1);
    AppearanceScope::repaintOnChange(this);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter(this).fillRect(rect(), Palette::hairline().resolve(this));
  }
};

// A picture of the welcome art (the lock-up), letters in the label colour.
class WelcomePicture final : public QWidget {
public:
  WelcomePicture(const QString &name, qreal width, const QString &accessibleName) : m_name(name), m_width(width) {
    const QSizeF natural = WelcomeArt::naturalSize(name);
    const qreal height = natural.isEmpty() ? 0 : width * natural.height() / natural.width();
    setFixedSize(int(std::ceil(width)), int(std::ceil(height)));
    setAccessibleName(accessibleName);
    AppearanceScope::repaintOnChange(this);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0),
                      WelcomeArt::render(m_name, m_width, devicePixelRatioF(), Palette::label().resolve(this)));
  }

private:
  QString m_name;
  qreal m_width;
};

// A symbol in a tile (the permission rows).
class WelcomeSymbolTile final : public QWidget {
public:
  explicit WelcomeSymbolTile(const QString &symbol) : m_symbol(symbol) {
    setFixedSize(36, 36);
    AppearanceScope::repaintOnChange(this);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Drawing::continuousRoundedRect(QRectF(rect()), 10), Palette::fill().resolve(this));
    SymbolImage::paint(painter, m_symbol, QRectF(rect()).center(), 17, Palette::label().resolve(this));
  }

private:
  QString m_symbol;
};

// A plain symbol (the shortcut cards).
class WelcomeSymbol final : public QWidget {
public:
  explicit WelcomeSymbol(const QString &symbol) : m_symbol(symbol) {
    setFixedSize(20, 20);
    AppearanceScope::repaintOnChange(this);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolImage::paint(painter, m_symbol, QRectF(rect()).center(), 16, Palette::label().resolve(this));
  }

private:
  QString m_symbol;
};

// "Waiting for the permission", on a quiet capsule.
class WelcomeWaitingNote final : public QWidget {
public:
  WelcomeWaitingNote() {
    const QString text = welcomeTr("Waiting for the permission");
    setAccessibleName(text);
    setFixedSize(int(std::ceil(QFontMetricsF(font13()).horizontalAdvance(text))) + 40, 34);
    AppearanceScope::repaintOnChange(this);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Drawing::capsule(QRectF(rect())), Palette::pressedFill().resolve(this));
    painter.setFont(font13());
    painter.setPen(Palette::tertiaryLabel().resolve(this));
    painter.drawText(QRectF(rect()), Qt::AlignCenter, accessibleName());
  }

private:
  static QFont font13() { return Font::system(13, QFont::DemiBold); }
};

// One progress mark: a capsule, long for the current step.
class WelcomeProgressMark final : public KitButton {
public:
  WelcomeProgressMark(int step, WelcomeFlow &flow) : m_step(step), m_flow(flow) {
    setFixedSize(22, 20);
    setCursor(Qt::PointingHandCursor);
    static const char *const names[] = {QT_TRANSLATE_NOOP("WelcomeView", "Welcome"),
                                        QT_TRANSLATE_NOOP("WelcomeView", "Permissions"),
                                        QT_TRANSLATE_NOOP("WelcomeView", "Shortcuts"),
                                        QT_TRANSLATE_NOOP("WelcomeView", "All set")};
    setAccessibleName(welcomeTr("Step %1: %2").arg(step + 1).arg(welcomeTr(names[step])));
    setCheckable(true);
    refresh();
  }
  void refresh() {
    setChecked(m_flow.step() == m_step);
    setFixedWidth(m_flow.step() == m_step ? 22 : 8);
    update();
  }

protected:
  void nextCheckState() override {}
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF mark(0, (height() - 8) / 2.0, width(), 8);
    QColor color;
    if (m_step == m_flow.step()) {
      color = Palette::accent().resolve(this);
    } else if (m_step < m_flow.step()) {
      color = Palette::accent().resolve(this);
      color.setAlphaF(float(color.alphaF() * 0.35));
    } else {
      color = Palette::pressedFill().resolve(this);
    }
    painter.fillPath(Drawing::capsule(mark), color);
  }

private:
  int m_step;
  WelcomeFlow &m_flow;
};

// The header of the permissions and shortcuts steps: a small tile, a title and a subtitle.
QWidget *welcomeStepHeader(const QString &pose, const QString &label, const QString &title, const QString &subtitle) {
  auto *header = new QWidget;
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(18);
  row->addWidget(new PoboTile(pose, QSizeF(104, 92), 26, 96, label), 0, Qt::AlignVCenter);
  auto *texts = new QVBoxLayout;
  texts->setSpacing(6);
  auto *heading = welcomeText(title, welcomeFont(24, QFont::Bold, -0.2), Palette::label(), true);
  heading->setAccessibleDescription(welcomeTr("Heading"));
  texts->addWidget(heading);
  texts->addWidget(welcomeText(subtitle, welcomeFont(14), Palette::secondaryLabel(), true));
  row->addLayout(texts, 1);
  return header;
}

QWidget *welcomeKeyCaps(const QStringList &keys, int height) {
  auto *caps = new QWidget;
  auto *row = new QHBoxLayout(caps);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(3);
  for (const QString &key : keys) row->addWidget(new SettingsKeyCap(key, height), 0, Qt::AlignVCenter);
  return caps;
}

// One permission of the permissions step.
QWidget *welcomePermissionRow(const QString &symbol, const QString &title, const QString &tag, const QString &detail,
                              QWidget *trailing) {
  auto *row = new QWidget;
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(14);
  layout->addWidget(new WelcomeSymbolTile(symbol), 0, Qt::AlignVCenter);
  auto *texts = new QVBoxLayout;
  texts->setSpacing(4);
  auto *titleLine = new QHBoxLayout;
  titleLine->setSpacing(4);
  titleLine->addWidget(welcomeText(title, welcomeFont(14, QFont::Bold), Palette::label()), 0, Qt::AlignBottom);
  if (!tag.isEmpty()) {
    titleLine->addWidget(welcomeText(QStringLiteral("·"), welcomeFont(12, QFont::Medium), Palette::tertiaryLabel()), 0,
                         Qt::AlignBottom);
    titleLine->addWidget(welcomeText(tag, welcomeFont(12, QFont::Medium), Palette::tertiaryLabel()), 0,
                         Qt::AlignBottom);
  }
  titleLine->addStretch(1);
  texts->addLayout(titleLine);
  texts->addWidget(welcomeText(detail, welcomeFont(13), Palette::secondaryLabel(), true));
  layout->addLayout(texts, 1);
  if (trailing) layout->addWidget(trailing, 0, Qt::AlignVCenter);
  return row;
}

// Shows `allowed` or `ask` as the permission comes and goes.
class WelcomePermissionControl final : public QWidget {
public:
  WelcomePermissionControl(QWidget *ask, std::function<bool()> isAllowed) : m_ask(ask), m_isAllowed(std::move(isAllowed)) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_mark = new SettingsAllowedMark(15);
    layout->addWidget(m_ask);
    layout->addWidget(m_mark);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refresh();
  }
  void refresh() {
    const bool allowed = m_isAllowed();
    m_ask->setVisible(!allowed);
    m_mark->setVisible(allowed);
    updateGeometry();
  }

private:
  QWidget *m_ask;
  QWidget *m_mark;
  std::function<bool()> m_isAllowed;
};

class WelcomePermissionsStep final : public QWidget {
public:
  explicit WelcomePermissionsStep(WelcomeFlow &flow) : m_flow(flow) {
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 16, 0, 0);
    stack->setSpacing(18);
    stack->addWidget(welcomeStepHeader(
        QStringLiteral("PoboComLupa"), welcomeTr("Pobo with a magnifying glass"),
        welcomeTr("Two permissions and you are set."),
        welcomeTr("Your desktop decides what I may use. When something is missing, I tell you where to change it.")));

    auto *screenAsk = new SettingsPill(welcomeTr("Show me how"), SettingsPill::Kind::prominent, 30);
    screenAsk->setObjectName(QStringLiteral("screenRecordingAsk"));
    QObject::connect(screenAsk, &QAbstractButton::clicked, this,
                     [this] { m_flow.permissions().request(SettingsPermissions::Kind::screenRecording); });
    m_screen = new WelcomePermissionControl(screenAsk, [this] { return m_flow.screenAllowed(); });

    auto *inputAsk = new SettingsPill(welcomeTr("Allow"), SettingsPill::Kind::control, 30);
    inputAsk->setObjectName(QStringLiteral("inputMonitoringAsk"));
    QObject::connect(inputAsk, &QAbstractButton::clicked, this, [this] { m_flow.requestInputMonitoring(); });
    m_input = new WelcomePermissionControl(inputAsk, [this] { return m_flow.inputMonitoringGranted(); });

    auto *card = new WelcomeCard(16);
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(welcomePermissionRow(
        QStringLiteral("dot.viewfinder"), welcomeTr("Screen recording"), welcomeTr("required"),
        welcomeTr("Without it I cannot see the screen: I do not capture, record or read the text. The images stay "
                  "only here."),
        m_screen));
    rows->addWidget(new WelcomeDivider);
    rows->addWidget(welcomePermissionRow(
        QStringLiteral("keyboard"), welcomeTr("Input monitoring"), welcomeTr("optional"),
        welcomeTr("To show the clicks and the keys in Studio, I follow the mouse and the keyboard. Only while you "
                  "record."),
        m_input));
    rows->addWidget(new WelcomeDivider);
    rows->addWidget(welcomePermissionRow(QStringLiteral("mic"), welcomeTr("Microphone and camera"), QString(),
                                         welcomeTr("I only ask when you are going to record with your voice or your "
                                                   "face."),
                                         nullptr));
    stack->addWidget(card);
    m_footnote = welcomeText(welcomeTr("The button tells you what to change on this computer. Do it and come back "
                                       "here."),
                             Font::dsCallout(), Palette::tertiaryLabel(), true);
    m_footnote->setObjectName(QStringLiteral("permissionsFootnote"));
    stack->addWidget(m_footnote);
    stack->addStretch(1);
    refresh();
  }

  void refresh() {
    m_screen->refresh();
    m_input->refresh();
    m_footnote->setVisible(!m_flow.screenAllowed());
  }

private:
  WelcomeFlow &m_flow;
  WelcomePermissionControl *m_screen;
  WelcomePermissionControl *m_input;
  KitLabel *m_footnote;
};

// One capture shortcut on a card: symbol, title, and the keys at the trailing end.
QWidget *welcomeShortcutCard(const QString &symbol, const QString &title, const QStringList &keys) {
  auto *card = new WelcomeCard(14);
  auto *row = new QHBoxLayout(card);
  // Tighter than the other cards: in half the window the longest title
  // ("Record the screen") and three key caps must stand whole side by side.
  row->setContentsMargins(12, 12, 12, 12);
  row->setSpacing(8);
  row->addWidget(new WelcomeSymbol(symbol), 0, Qt::AlignVCenter);
  auto *name = welcomeText(title, welcomeFont(14, QFont::DemiBold), Palette::label());
  // The title is never cut: "Record the screen" is what the card is about.
  name->setObjectName(QStringLiteral("shortcutTitle"));
  name->setMinimumWidth(int(std::ceil(QFontMetricsF(name->font()).horizontalAdvance(title))));
  row->addWidget(name, 1, Qt::AlignVCenter);
  row->addWidget(welcomeKeyCaps(keys, 28), 0, Qt::AlignVCenter);
  card->setAccessibleName(welcomeTr("%1: %2").arg(title, keys.join(QLatin1Char('+'))));
  card->setObjectName(QStringLiteral("shortcutCard"));
  return card;
}

// The open-at-login row of the shortcuts step.
class WelcomeToggle final : public QWidget {
public:
  explicit WelcomeToggle(LaunchAtLoginSwitch &launch) : m_launch(launch) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(14);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString title = welcomeTr("Open when you sign in");
    texts->addWidget(welcomeText(title, welcomeFont(13, QFont::DemiBold), Palette::label()));
    texts->addWidget(welcomeText(welcomeTr("That way the shortcuts already work when you turn on the computer."),
                                 welcomeFont(12), Palette::tertiaryLabel(), true));
    m_error = welcomeText(QString(), welcomeFont(12), Palette::danger(), true);
    m_error->setObjectName(QStringLiteral("launchAtLoginError"));
    texts->addWidget(m_error);
    row->addLayout(texts, 1);
    SettingsBinding<bool> binding;
    binding.read = [this] { return m_launch.isOn(); };
    binding.write = [this](const bool &enabled) { m_launch.change(enabled); };
    m_switch = new SettingsSwitch(std::move(binding), title);
    m_switch->setObjectName(QStringLiteral("launchAtLoginSwitch"));
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    QObject::connect(&launch, &LaunchAtLoginSwitch::changed, this, [this] { refresh(); });
    refresh();
  }

private:
  void refresh() {
    m_switch->reload();
    m_error->setText(m_launch.error());
    m_error->setVisible(!m_launch.error().isEmpty());
  }

  LaunchAtLoginSwitch &m_launch;
  SettingsSwitch *m_switch;
  KitLabel *m_error;
};

QWidget *welcomeShortcutsStep(UserDefaults &defaults, LaunchAtLoginSwitch &launch,
                              const std::optional<HotkeyShortcut> &sidePanel) {
  auto *step = new QWidget;
  auto *stack = new QVBoxLayout(step);
  stack->setContentsMargins(0, 16, 0, 0);
  stack->setSpacing(18);
  stack->addWidget(welcomeStepHeader(
      QStringLiteral("PoboApontando"), welcomeTr("Pobo pointing"), welcomeTr("The shortcuts work in any app."),
      // Only keys that work everywhere stand under that title: the library's
      // own key works in the application's windows alone.
      welcomeTr("I stay in the system tray, where the library opens; in my windows %1 opens it too. You can change "
                "everything in Settings.")
          .arg(WelcomeView::libraryShortcut().displayText())));

  struct WelcomeCardEntry {
    const char *symbol;
    const char *title;
    std::optional<CaptureHotkeyAction> action;
  };
  std::vector<WelcomeCardEntry> cards = {
      {"macwindow", QT_TRANSLATE_NOOP("WelcomeView", "Full screen"), CaptureHotkeyAction::fullscreen},
      {"macwindow.on.rectangle", QT_TRANSLATE_NOOP("WelcomeView", "Window"), CaptureHotkeyAction::window},
      {"viewfinder", QT_TRANSLATE_NOOP("WelcomeView", "Area"), CaptureHotkeyAction::area},
      {"record.circle", QT_TRANSLATE_NOOP("WelcomeView", "Record the screen"), CaptureHotkeyAction::screenRecording},
      {"text.viewfinder", QT_TRANSLATE_NOOP("WelcomeView", "Capture text"), CaptureHotkeyAction::textCapture},
  };
  if (sidePanel) cards.push_back({"sidebar.right", QT_TRANSLATE_NOOP("WelcomeView", "Side panel"), std::nullopt});
  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(10);
  int index = 0;
  for (const WelcomeCardEntry &card : cards) {
    const HotkeyShortcut shortcut = card.action ? CaptureHotkeyPreferences::shortcut(*card.action, defaults) : *sidePanel;
    grid->addWidget(welcomeShortcutCard(QString::fromLatin1(card.symbol), welcomeTr(card.title),
                                        WelcomeView::keysOf(shortcut)),
                    index / 2, index % 2);
    ++index;
  }
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  stack->addLayout(grid);

  auto *login = new WelcomeCard(16);
  auto *loginStack = new QVBoxLayout(login);
  loginStack->setContentsMargins(0, 0, 0, 0);
  loginStack->addWidget(new WelcomeToggle(launch));
  stack->addWidget(login);
  stack->addStretch(1);
  return step;
}

QWidget *welcomeIntroStep() {
  auto *step = new QWidget;
  auto *stack = new QVBoxLayout(step);
  stack->setContentsMargins(0, 0, 0, 30);
  stack->setSpacing(18);
  stack->addStretch(1);
  stack->addWidget(new PoboTile(QStringLiteral("PoboAcenando"), QSizeF(300, 220), 40, 228,
                                welcomeTr("Pobo, the Glimmora mascot, waving")),
                   0, Qt::AlignHCenter);
  stack->addSpacing(6);
  stack->addWidget(new WelcomePicture(QStringLiteral("BrandLockup"), 230, welcomeTr("Glimmora")), 0, Qt::AlignHCenter);
  auto *greeting = new QVBoxLayout;
  greeting->setSpacing(2);
  for (const QString &line : {welcomeTr("Hi. I capture, annotate,"), welcomeTr("read and record your screen.")}) {
    auto *label = welcomeText(line, welcomeFont(28, QFont::Bold, -0.5), Palette::label());
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    greeting->addWidget(label, 0, Qt::AlignHCenter);
  }
  stack->addLayout(greeting);
  auto *body = welcomeText(welcomeTr("Everything stays on this computer. Before we start, I check that I can see the "
                                     "screen. It takes a minute."),
                           welcomeFont(15), Palette::secondaryLabel(), true);
  body->setAlignment(Qt::AlignHCenter);
  body->setFixedSize(440, body->heightForWidth(440));
  stack->addWidget(body, 0, Qt::AlignHCenter);
  stack->addStretch(1);
  return step;
}

// The question of the last step: may the application look for new versions by
// itself? Off until the user says so; the About pane has the same switch.
class WelcomeUpdatesQuestion final : public QWidget {
public:
  explicit WelcomeUpdatesQuestion(UpdaterManager &updater) : m_updater(updater) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(14);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString title = welcomeTr("Look for updates by myself");
    texts->addWidget(welcomeText(title, welcomeFont(13, QFont::DemiBold), Palette::label()));
    texts->addWidget(welcomeText(welcomeTr("I only ask for the newest version number. Nothing else leaves here."),
                                 welcomeFont(12), Palette::tertiaryLabel(), true));
    row->addLayout(texts, 1);
    SettingsBinding<bool> binding;
    binding.read = [this] { return m_updater.automaticallyChecksForUpdates(); };
    binding.write = [this](const bool &enabled) { m_updater.setAutomaticallyChecksForUpdates(enabled); };
    auto *control = new SettingsSwitch(std::move(binding), title);
    control->setObjectName(QStringLiteral("automaticUpdatesSwitch"));
    row->addWidget(control, 0, Qt::AlignVCenter);
    QObject::connect(&updater, &UpdaterManager::changed, control, &SettingsSwitch::reload);
  }

private:
  UpdaterManager &m_updater;
};

QWidget *welcomeDoneStep(UserDefaults &defaults, UpdaterManager *updater) {
  auto *step = new QWidget;
  auto *stack = new QVBoxLayout(step);
  stack->setContentsMargins(0, 0, 0, 30);
  stack->setSpacing(16);
  stack->addStretch(1);
  stack->addWidget(new PoboTile(QStringLiteral("PoboCelebrando"), QSizeF(260, 200), 40, 210,
                                welcomeTr("Pobo celebrating")),
                   0, Qt::AlignHCenter);
  auto *title = welcomeText(welcomeTr("Done. You can capture."), welcomeFont(28, QFont::Bold, -0.5), Palette::label());
  stack->addWidget(title, 0, Qt::AlignHCenter);
  auto *hint = new WelcomeCard(12);
  hint->setObjectName(QStringLiteral("firstCaptureHint"));
  auto *row = new QHBoxLayout(hint);
  row->setContentsMargins(14, 10, 14, 10);
  row->setSpacing(8);
  row->addWidget(welcomeText(welcomeTr("To start, press"), welcomeFont(13), Palette::label()), 0, Qt::AlignVCenter);
  row->addWidget(welcomeKeyCaps(WelcomeView::keysOf(CaptureHotkeyPreferences::shortcut(CaptureHotkeyAction::area, defaults)), 26),
                 0, Qt::AlignVCenter);
  row->addWidget(welcomeText(welcomeTr("and choose an area."), welcomeFont(13), Palette::label()), 0, Qt::AlignVCenter);
  stack->addWidget(hint, 0, Qt::AlignHCenter);
  if (updater && updater->isStarted()) {
    auto *question = new WelcomeCard(16);
    question->setObjectName(QStringLiteral("updatesQuestion"));
    question->setFixedWidth(460);
    auto *questionStack = new QVBoxLayout(question);
    questionStack->setContentsMargins(0, 0, 0, 0);
    questionStack->addWidget(new WelcomeUpdatesQuestion(*updater));
    stack->addSpacing(6);
    // Centred by stretches rather than an alignment, so that its text may wrap.
    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(question);
    centred->addStretch(1);
    stack->addLayout(centred);
  }
  stack->addStretch(1);
  return step;
}

}  // namespace

WelcomeView::WelcomeView(SettingsContext &context, int initialStep, QWidget *parent)
    : QWidget(parent), m_context(context),
      m_permissions(new SettingsPermissions(
          context.probe,
          [this](PermissionHelpTopic topic) {
            m_context.desktop.openPermissionHelp(topic, window());
          },
          this)),
      m_flow(new WelcomeFlow(
          initialStep, *m_permissions, context.probe,
          [this](PermissionHelpTopic topic) {
            m_context.desktop.openPermissionHelp(topic, window());
          },
          this)),
      m_launchAtLogin(new LaunchAtLoginSwitch([desktop = &context.desktop](bool enabled) { return desktop->setLaunchAtLogin(enabled); },
                                              [desktop = &context.desktop] { return desktop->launchAtLoginStatus(); }, this)) {
  setFixedSize(kWidth, kHeight);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(makeTopBar());
  auto *area = new QWidget;
  m_contentArea = new QVBoxLayout(area);
  m_contentArea->setContentsMargins(56, 4, 56, 0);
  layout->addWidget(area, 1);
  layout->addWidget(makeFooter());

  connect(m_flow, &WelcomeFlow::stepChanged, this, [this] { showStep(true); });
  connect(m_flow, &WelcomeFlow::stateChanged, this, [this] {
    refreshFooter();
    refreshStep();
  });
  connect(m_flow, &WelcomeFlow::openLibraryRequested, this, &WelcomeView::openLibraryRequested);
  for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
    connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, m_flow, &WelcomeFlow::pressReturn);
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
          &WelcomeView::closeRequested);
  AppearanceScope::repaintOnChange(this);
  showStep(false);
}

WelcomeView::~WelcomeView() {
  if (m_watching) m_flow->endWatching();
}

QStringList WelcomeView::keysOf(const HotkeyShortcut &shortcut) {
  return shortcut.parts();
}

HotkeyShortcut WelcomeView::libraryShortcut() {
  using Modifiers = HotkeyShortcut::Modifiers;
  return HotkeyShortcut{Modifiers{Modifiers::command | Modifiers::shift}, kWelcomeLibraryKeyCode};
}

QString WelcomeView::counterText() const { return m_counter->text(); }

QAbstractButton *WelcomeView::progressMark(int step) const {
  return step >= 0 && step < m_marks.size() ? m_marks[step] : nullptr;
}

QWidget *WelcomeView::makeTopBar() {
  auto *bar = new QWidget;
  bar->setFixedHeight(48);
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(18, 0, 18, 0);
  row->addStretch(1);
  m_counter = new KitLabel(QString(), BrandFonts::monospaced(11), Palette::tertiaryLabel());
  m_counter->setObjectName(QStringLiteral("stepCounter"));
  row->addWidget(m_counter, 0, Qt::AlignVCenter);
  return bar;
}

QWidget *WelcomeView::makeFooter() {
  auto *footer = new QWidget;
  footer->setFixedHeight(76);
  auto *row = new QHBoxLayout(footer);
  row->setContentsMargins(28, 0, 28, 0);
  row->setSpacing(12);
  m_back = new SettingsPill(welcomeTr("Back"), SettingsPill::Kind::plain, 34);
  m_back->setObjectName(QStringLiteral("back"));
  connect(m_back, &QAbstractButton::clicked, m_flow, &WelcomeFlow::back);
  row->addWidget(m_back, 0, Qt::AlignVCenter);
  row->addStretch(1);
  auto *dots = new QHBoxLayout;
  dots->setSpacing(7);
  for (int step = 0; step < WelcomeFlow::kStepCount; ++step) {
    auto *mark = new WelcomeProgressMark(step, *m_flow);
    mark->setObjectName(QStringLiteral("mark.%1").arg(step));
    connect(mark, &QAbstractButton::clicked, m_flow, [this, step] { m_flow->jumpTo(step); });
    dots->addWidget(mark, 0, Qt::AlignVCenter);
    m_marks << mark;
  }
  row->addLayout(dots);
  row->addStretch(1);
  m_later = new SettingsPill(welcomeTr("Later"), SettingsPill::Kind::plain, 34);
  m_later->setObjectName(QStringLiteral("later"));
  connect(m_later, &QAbstractButton::clicked, m_flow, &WelcomeFlow::forward);
  row->addWidget(m_later, 0, Qt::AlignVCenter);
  m_waiting = new WelcomeWaitingNote;
  m_waiting->setObjectName(QStringLiteral("waiting"));
  row->addWidget(m_waiting, 0, Qt::AlignVCenter);
  m_primary = new SettingsPill(welcomeTr("Start"), SettingsPill::Kind::prominent, 34);
  m_primary->setObjectName(QStringLiteral("primary"));
  connect(m_primary, &QAbstractButton::clicked, m_flow, &WelcomeFlow::pressReturn);
  row->addWidget(m_primary, 0, Qt::AlignVCenter);

  // The rule along the footer's top edge.
  class FooterRule final : public QWidget {
  public:
    explicit FooterRule(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

  protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(0, 0, width(), 1, Palette::hairline().resolve(this)); }
  };
  auto *rule = new FooterRule(footer);
  rule->setGeometry(0, 0, kWidth, 1);
  return footer;
}

void WelcomeView::showStep(bool animated) {
  if (m_content) {
    m_contentArea->removeWidget(m_content);
    m_content->hide();
    m_content->deleteLater();
  }
  m_content = makeStep(m_flow->step());
  m_content->setObjectName(QStringLiteral("step.%1").arg(m_flow->step()));
  m_contentArea->addWidget(m_content);
  m_counter->setText(welcomeTr("Step %1 of %2").arg(m_flow->step() + 1).arg(WelcomeFlow::kStepCount));
  refreshFooter();
  if (m_flow->step() == 2) m_launchAtLogin->refresh();
  if (!animated || Motion::reduced()) return;
  // The new step fades in and rises by 8 points.
  auto *opacity = new QGraphicsOpacityEffect(m_content);
  m_content->setGraphicsEffect(opacity);
  auto *transition = new QVariantAnimation(m_content);
  transition->setDuration(kWelcomeTransitionMs);
  transition->setStartValue(0.0);
  transition->setEndValue(1.0);
  transition->setEasingCurve(QEasingCurve::OutCubic);
  QWidget *content = m_content;
  QVBoxLayout *area = m_contentArea;
  connect(transition, &QVariantAnimation::valueChanged, content, [opacity, area](const QVariant &value) {
    const double t = value.toDouble();
    opacity->setOpacity(t);
    area->setContentsMargins(56, 4 + int(std::lround(8 * (1 - t))), 56, 0);
  });
  connect(transition, &QVariantAnimation::finished, content, [content] { content->setGraphicsEffect(nullptr); });
  transition->start(QAbstractAnimation::DeleteWhenStopped);
}

QWidget *WelcomeView::makeStep(int step) {
  switch (step) {
  case 0: return welcomeIntroStep();
  case 1: return new WelcomePermissionsStep(*m_flow);
  case 2: return welcomeShortcutsStep(m_context.defaults, *m_launchAtLogin, m_context.sidePanelShortcut);
  default: return welcomeDoneStep(m_context.defaults, m_context.updater);
  }
}

void WelcomeView::refreshStep() {
  if (auto *permissions = dynamic_cast<WelcomePermissionsStep *>(m_content)) permissions->refresh();
}

void WelcomeView::refreshFooter() {
  m_back->setVisible(m_flow->showsBack());
  const WelcomeFlow::Trailing trailing = m_flow->trailing();
  m_later->setVisible(trailing == WelcomeFlow::Trailing::waiting);
  m_waiting->setVisible(trailing == WelcomeFlow::Trailing::waiting);
  m_primary->setVisible(trailing != WelcomeFlow::Trailing::waiting);
  QString title;
  switch (trailing) {
  case WelcomeFlow::Trailing::waiting: break;
  case WelcomeFlow::Trailing::start: title = welcomeTr("Start"); break;
  case WelcomeFlow::Trailing::continueOn: title = welcomeTr("Continue"); break;
  case WelcomeFlow::Trailing::openLibrary: title = welcomeTr("Open the library"); break;
  }
  if (!title.isEmpty()) {
    m_primary->setText(title);
    m_primary->setAccessibleName(title);
    m_primary->updateGeometry();
  }
  for (QAbstractButton *mark : m_marks) static_cast<WelcomeProgressMark *>(mark)->refresh();
}

void WelcomeView::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!m_watching) {
    m_watching = true;
    m_flow->beginWatching();
  }
}

void WelcomeView::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  if (m_watching) {
    m_watching = false;
    m_flow->endWatching();
  }
}

void WelcomeView::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), Palette::panel().resolve(this)); }
