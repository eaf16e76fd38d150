#include "AfterCaptureActionsSection.h"

#include "platform/UserDefaults.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsSwitch.h"
#include "settings/SettingsToggleRow.h"

#include <QVBoxLayout>

QList<AfterCaptureAction> AfterCaptureActionsSection::actions(AfterCaptureType type) {
  using Action = AfterCaptureAction;
  if (type == AfterCaptureType::screenshot)
    return {Action::showOverlay, Action::copy, Action::save, Action::annotate, Action::pin};
  return {Action::showOverlay, Action::openVideoEditor, Action::copy, Action::save};
}

AfterCaptureActionsSection::AfterCaptureActionsSection(AfterCaptureType type, const QString &title,
                                                       UserDefaults &defaults, QWidget *parent)
    : QWidget(parent), m_group(new SettingsGroup(title, std::nullopt)) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_group);
  for (AfterCaptureAction action : actions(type)) {
    const QString key = storageKey(action, type);
    SettingsBinding<bool> binding;
    binding.read = [&defaults, action, type] { return AfterCaptureActions::isEnabled(action, type, defaults); };
    binding.write = [&defaults, key](const bool &on) { defaults.setBool(key, on); };
    binding.keys = {key};
    binding.store = &defaults;
    const QString detail =
        action == AfterCaptureAction::openVideoEditor
            ? tr("The clip, the background, the camera, the audio and the zooms in one place.")
            : QString();
    auto *row = new SettingsToggleRow(::title(action), detail, std::move(binding));
    row->setObjectName(key);
    m_group->addRow(row);
  }
}
