#include "GeneralSettingsPane.h"

#include "settings/SettingsDesktop.h"
#include "settings/SettingsNeighbours.h"
#include "desktop/GlimmoraPreferences.h"
#include "platform/AppWindowSharing.h"
#include "library/CaptureLibrarySettings.h"
#include "platform/FutureContinuation.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsAllowedMark.h"
#include "settings/SettingsContext.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsPill.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsSwitch.h"
#include "settings/SettingsToggleRow.h"
#include "settings/model/ExportFolderCheck.h"
#include "settings/model/LaunchAtLoginController.h"
#include "settings/model/SettingsFormatting.h"
#include "ui/BrandFonts.h"
#include "ui/InspectorIconButton.h"
#include "ui/KitLabel.h"
#include "ui/PlainToolTip.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString &kExportDirectoryKey = GlimmoraPreferenceKeys::kExportDirectoryPath;
const QString &kAnalyzeCapturesKey = GlimmoraPreferenceKeys::kLibraryAnalyzeCaptures;
const QString &kSortExistingKey = CaptureLibrarySettings::kSortExistingCapturesKey;

struct PermissionRowText {
  SettingsPermissions::Kind kind;
  const char *title;
  const char *detail;
  const char *symbol;
};

constexpr PermissionRowText kPermissionRowTexts[] = {
    {SettingsPermissions::Kind::screenRecording, QT_TRANSLATE_NOOP("GeneralSettingsPane", "Screen recording"),
     QT_TRANSLATE_NOOP("GeneralSettingsPane", "I need it to capture and record."), "dot.viewfinder"},
    {SettingsPermissions::Kind::microphone, QT_TRANSLATE_NOOP("GeneralSettingsPane", "Microphone"),
     QT_TRANSLATE_NOOP("GeneralSettingsPane", "To narrate recordings and transcribe the captions."), "mic"},
    {SettingsPermissions::Kind::camera, QT_TRANSLATE_NOOP("GeneralSettingsPane", "Camera"),
     QT_TRANSLATE_NOOP("GeneralSettingsPane", "For the bubble with your face in recordings."), "video"},
};

QString generalTr(const char *text) { return QCoreApplication::translate("GeneralSettingsPane", text); }

// The "Allow" pill of a permission, replaced by the allowed mark once it is held.
class PermissionControl final : public QWidget {
public:
  PermissionControl(SettingsPermissions &permissions, SettingsPermissions::Kind kind)
      : m_permissions(permissions), m_kind(kind), m_allow(new SettingsPill(generalTr("Allow"), SettingsPill::Kind::control, 28)),
        m_mark(new SettingsAllowedMark(14)) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(m_allow, 0, Qt::AlignVCenter);
    layout->addWidget(m_mark, 0, Qt::AlignVCenter);
    m_allow->setObjectName(QStringLiteral("allow.") + enumName(kind));
    m_mark->setObjectName(QStringLiteral("allowed.") + enumName(kind));
    QObject::connect(m_allow, &QAbstractButton::clicked, this, [this] { m_permissions.request(m_kind); });
    QObject::connect(&permissions, &SettingsPermissions::grantedChanged, this, [this] { refresh(); });
    refresh();
  }

private:
  void refresh() {
    const bool granted = m_permissions.isGranted(m_kind);
    m_allow->setVisible(!granted);
    m_mark->setVisible(granted);
    updateGeometry();
  }

  SettingsPermissions &m_permissions;
  SettingsPermissions::Kind m_kind;
  SettingsPill *m_allow;
  SettingsAllowedMark *m_mark;
};

}  // namespace

// The export folder's path, its way back to the default and "Change…".
class GeneralSettingsPane::ExportFolderControl final : public QWidget {
public:
  ExportFolderControl(UserDefaults &defaults, std::function<void()> change)
      : m_defaults(defaults),
        m_path(new KitLabel(QString(), BrandFonts::monospaced(11), Palette::secondaryLabel())),
        m_reset(new InspectorResetButton(generalTr("Use the default folder"),
                                         [this] { m_defaults.setString(kExportDirectoryKey, QString()); })),
        m_change(new SettingsPill(generalTr("Change…"), SettingsPill::Kind::control, 28)) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_path->setElideMode(Qt::ElideMiddle);
    m_path->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_path->setMaximumWidth(220);
    m_path->setObjectName(QStringLiteral("exportFolderPath"));
    m_reset->setObjectName(QStringLiteral("exportFolderReset"));
    m_change->setObjectName(QStringLiteral("exportFolderChange"));
    layout->addWidget(m_path, 0, Qt::AlignVCenter);
    layout->addWidget(m_reset, 0, Qt::AlignVCenter);
    layout->addWidget(m_change, 0, Qt::AlignVCenter);
    QObject::connect(m_change, &QAbstractButton::clicked, this, std::move(change));
    refresh();
  }

  void refresh() {
    const QString folder = GlimmoraPreferences::exportDirectory(m_defaults);
    m_path->setText(SettingsFormatting::abbreviatedPath(folder));
    setPlainToolTip(m_path, folder);
    m_reset->setVisible(!m_defaults.string(kExportDirectoryKey).value_or(QString()).isEmpty());
    updateGeometry();
  }

  [[nodiscard]] QString shownPath() const { return m_path->text(); }

private:
  UserDefaults &m_defaults;
  KitLabel *m_path;
  InspectorResetButton *m_reset;
  SettingsPill *m_change;
};

GeneralSettingsPane::GeneralSettingsPane(SettingsContext &context, SettingsPermissions &permissions, QWidget *parent)
    : QWidget(parent), m_context(context), m_permissions(permissions),
      m_launchAtLogin(new LaunchAtLoginSwitch([desktop = &context.desktop](bool enabled) { return desktop->setLaunchAtLogin(enabled); },
                                              [desktop = &context.desktop] { return desktop->launchAtLoginStatus(); }, this)) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(22);
  layout->addWidget(makePermissionsGroup());
  layout->addWidget(makeSaveGroup());
  layout->addWidget(makeLibraryGroup());
  layout->addWidget(makeSystemGroup());
  if (QWidget *mascot = m_context.neighbours.makeMascotSection()) layout->addWidget(mascot);
  layout->addWidget(makeVisibilityGroup());

  // Settings that other parts of the application must apply at once.
  connect(&m_context.defaults, &UserDefaults::valueChanged, this, [this](const QString &key) {
    if (key == kExportDirectoryKey) refreshExportFolder();
    if (key == kAnalyzeCapturesKey || key == kSortExistingKey) m_context.neighbours.resyncLibraryIndex();
  });
}

QWidget *GeneralSettingsPane::makePermissionsGroup() {
  auto *group = new SettingsGroup(generalTr("Permissions"), std::nullopt);
  for (const PermissionRowText &text : kPermissionRowTexts) {
    auto *row = new SettingsRow(generalTr(text.title), new PermissionControl(m_permissions, text.kind));
    row->setDetail(generalTr(text.detail));
    row->setSymbol(QString::fromLatin1(text.symbol));
    row->setObjectName(QStringLiteral("permission.") + enumName(text.kind));
    group->addRow(row);
  }
  return group;
}

QWidget *GeneralSettingsPane::makeSaveGroup() {
  UserDefaults &defaults = m_context.defaults;
  auto *group = new SettingsGroup(generalTr("Where to save"), std::nullopt);
  m_exportFolder = new ExportFolderControl(defaults, [this] { chooseExportDirectory(); });
  m_exportFolderRow = new SettingsRow(generalTr("Export folder"), m_exportFolder);
  group->addRow(m_exportFolderRow);
  // Until it is stored, the switch follows automatic saving of screenshots.
  auto saveWithoutAsking = SettingsBindings::readThrough(
      defaults, GlimmoraPreferenceKeys::kSaveButtonUsesConfiguredFolder,
      [](const UserDefaults &store) { return GlimmoraPreferences::saveButtonUsesConfiguredFolder(store); },
      {GlimmoraPreferenceKeys::kAutoSaveScreenshots});
  group->addRow(new SettingsToggleRow(generalTr("Save without asking where"),
                                      generalTr("When you click Save, I write straight to the export folder."),
                                      std::move(saveWithoutAsking)));
  return group;
}

QWidget *GeneralSettingsPane::makeLibraryGroup() {
  // "Sort the older captures" needs an on-device language model, which this
  // system does not have: the row is left out and its stored value kept.
  auto *group = new SettingsGroup(generalTr("Library"), std::nullopt);
  auto analyze = SettingsBindings::readThrough(
      m_context.defaults, kAnalyzeCapturesKey,
      [](const UserDefaults &store) { return GlimmoraPreferences::libraryAnalyzeCaptures(store); });
  group->addRow(new SettingsToggleRow(generalTr("Analyze the captures"),
                                      generalTr("I read the text in captures and recordings so search can find it, "
                                                "and sort the new ones into categories. All on this computer."),
                                      std::move(analyze)));
  return group;
}

QWidget *GeneralSettingsPane::makeSystemGroup() {
  UserDefaults &defaults = m_context.defaults;
  auto *group = new SettingsGroup(generalTr("System"), std::nullopt);

  SettingsBinding<bool> launch;
  launch.read = [this] { return m_launchAtLogin->isOn(); };
  launch.write = [this](const bool &enabled) { m_launchAtLogin->change(enabled); };
  auto *launchRow = new SettingsToggleRow(generalTr("Open when you sign in"),
                                          generalTr("I open by myself when you sign in to this computer."), std::move(launch));
  m_launchAtLoginRow = launchRow;
  connect(m_launchAtLogin, &LaunchAtLoginSwitch::changed, this, &GeneralSettingsPane::refreshLaunchAtLogin);
  refreshLaunchAtLogin();
  group->addRow(launchRow);

  group->addRow(new SettingsToggleRow(
      generalTr("Play sounds"), generalTr("I play the camera sound when I capture."),
      SettingsBindings::readThrough(defaults, GlimmoraPreferenceKeys::kPlaySounds,
                                    [](const UserDefaults &store) { return GlimmoraPreferences::playSounds(store); })));
  group->addRow(new SettingsToggleRow(
      generalTr("Show the icon in the system tray"), generalTr("Hidden, open Glimmora again to get back to Settings."),
      SettingsBindings::boolean(defaults, GlimmoraPreferenceKeys::kShowMenuBarIcon, true)));
  return group;
}

QWidget *GeneralSettingsPane::makeVisibilityGroup() {
  auto *group = new SettingsGroup(generalTr("Capture visibility"), std::nullopt);
  group->addRow(new SettingsToggleRow(
      generalTr("Include the Glimmora windows"),
      generalTr("Shows the cards, the recording controls and Settings in captures and recordings."),
      SettingsBindings::boolean(m_context.defaults, AppWindowSharing::kIncludeInCapturesKey, false)));
  return group;
}

QString GeneralSettingsPane::shownExportFolder() const { return m_exportFolder->shownPath(); }

void GeneralSettingsPane::refreshExportFolder() {
  m_exportFolder->refresh();
  m_exportFolderRow->setError(QString());
}

void GeneralSettingsPane::refreshLaunchAtLogin() {
  static_cast<SettingsToggleRow *>(m_launchAtLoginRow)->control()->reload();
  m_launchAtLoginRow->setError(m_launchAtLogin->error());
  m_launchAtLoginRow->setFootnote(m_launchAtLogin->status() == LaunchAtLoginStatus::requiresApproval
                                      ? generalTr("Approve Glimmora in the settings of your desktop's startup programs.")
                                      : QString());
}

void GeneralSettingsPane::chooseExportDirectory() {
  QPointer<GeneralSettingsPane> self(this);
  m_context.desktop.chooseFolder(this, GlimmoraPreferences::exportDirectory(m_context.defaults),
                                 [self](const std::optional<QString> &chosen) {
                                   if (self) self->useExportDirectory(chosen);
                                 });
}

void GeneralSettingsPane::useExportDirectory(const std::optional<QString> &chosen) {
  if (!chosen || chosen->isEmpty()) return;
  // A folder nothing can be written to would only fail at the next save. The
  // test write may hang on a slow or network disk, so it runs on a worker.
  const quint64 request = ++m_exportCheck;
  const QString folder = *chosen;
  FutureContinuation::whenReady(QtConcurrent::run([folder] { return checkExportFolderWritable(folder); }), this,
                                [this, request, folder](const Result<void> &writable) {
                                  if (request != m_exportCheck) return;
                                  if (!writable) {
                                    m_exportFolderRow->setError(
                                        generalTr("I cannot save in that folder: %1").arg(writable.errorMessage()));
                                  } else {
                                    m_exportFolderRow->setError(QString());
                                    m_context.defaults.setString(kExportDirectoryKey, folder);
                                    refreshExportFolder();
                                  }
                                  Q_EMIT exportDirectoryChecked();
                                });
}

void GeneralSettingsPane::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  m_launchAtLogin->refresh();
  refreshLaunchAtLogin();
}
