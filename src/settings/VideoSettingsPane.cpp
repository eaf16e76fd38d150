#include "VideoSettingsPane.h"

#include "settings/SettingsNeighbours.h"
#include "capture/CaptureHotkeyAction.h"
#include "desktop/GlimmoraPreferences.h"
#include "platform/UserDefaults.h"
#include "settings/AfterCaptureActionsSection.h"
#include "settings/CaptureHotkeySettingsSection.h"
#include "settings/SettingsContext.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsPill.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsToggleRow.h"

#include <QVBoxLayout>

namespace {
QString recordingsTr(const char *text) { return QCoreApplication::translate("VideoSettingsPane", text); }
}  // namespace

VideoSettingsPane::VideoSettingsPane(SettingsContext &context, QWidget *parent)
    : QWidget(parent),
      m_shortcuts(new CaptureHotkeySettingsSection(recordingsTr("Keyboard shortcut"), std::nullopt,
                                                   {CaptureHotkeyAction::screenRecording}, context.hotkeys,
                                                   context.defaults)) {
  UserDefaults &defaults = context.defaults;
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(22);
  layout->addWidget(m_shortcuts);
  layout->addWidget(
      new AfterCaptureActionsSection(AfterCaptureType::recording, recordingsTr("After recording"), defaults));

  auto *exporting = new SettingsGroup(recordingsTr("After exporting"), std::nullopt);
  exporting->addRow(new SettingsToggleRow(
      recordingsTr("Show in the file manager"),
      recordingsTr("I select the exported file in the file manager when the rendering ends."),
      SettingsBindings::readThrough(defaults, GlimmoraPreferenceKeys::kRevealExportInFinder,
                                    [](const UserDefaults &store) {
                                      return GlimmoraPreferences::revealExportInFinder(store);
                                    })));
  layout->addWidget(exporting);

  auto *projects = new SettingsGroup(recordingsTr("Projects"), std::nullopt);
  auto *open = new SettingsPill(recordingsTr("Open the library"), SettingsPill::Kind::control, 28);
  open->setObjectName(QStringLiteral("openRecordings"));
  connect(open, &QAbstractButton::clicked, this, [&context] {
    context.neighbours.showLibrary(CaptureLibraryFilter::recordings);
  });
  auto *row = new SettingsRow(recordingsTr("Recording projects"), open);
  row->setDetail(recordingsTr("Reopen a recording with all its edits."));
  projects->addRow(row);
  layout->addWidget(projects);
}
