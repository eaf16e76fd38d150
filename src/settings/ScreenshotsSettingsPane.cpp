#include "ScreenshotsSettingsPane.h"

#include "capture/CaptureHotkeyAction.h"
#include "desktop/GlimmoraPreferences.h"
#include "platform/UserDefaults.h"
#include "settings/AfterCaptureActionsSection.h"
#include "settings/CaptureHotkeySettingsSection.h"
#include "settings/SettingsChoiceRow.h"
#include "settings/SettingsContext.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsQualitySlider.h"
#include "settings/SettingsToggleRow.h"

#include <QVBoxLayout>

namespace {

const QString &kExportFormatKey = GlimmoraPreferenceKeys::kExportFormat;
const QString &kAutoCompressKey = GlimmoraPreferenceKeys::kAutoCompressScreenshots;
const QString &kCompressionQualityKey = GlimmoraPreferenceKeys::kCompressionQuality;

QString capturesTr(const char *text) { return QCoreApplication::translate("ScreenshotsSettingsPane", text); }

}  // namespace

ScreenshotExportFormat ScreenshotsSettingsPane::shownFormat(const UserDefaults &defaults) {
  return GlimmoraPreferences::exportFormat(defaults);
}

void ScreenshotsSettingsPane::chooseFormat(ScreenshotExportFormat format, UserDefaults &defaults) {
  defaults.setString(kExportFormatKey, enumName(format));
  defaults.setBool(kAutoCompressKey, format != ScreenshotExportFormat::png);
}

ScreenshotsSettingsPane::ScreenshotsSettingsPane(SettingsContext &context, QWidget *parent)
    : QWidget(parent), m_context(context),
      m_shortcuts(new CaptureHotkeySettingsSection(
          capturesTr("Keyboard shortcuts"),
          capturesTr("They work in any app. I warn you if another program already uses the combination."),
          {CaptureHotkeyAction::fullscreen, CaptureHotkeyAction::window, CaptureHotkeyAction::area,
           CaptureHotkeyAction::textCapture},
          context.hotkeys, context.defaults)) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(22);
  layout->addWidget(m_shortcuts);
  layout->addWidget(makeCaptureGroup());
  layout->addWidget(makeEditorGroup());
  layout->addWidget(new AfterCaptureActionsSection(AfterCaptureType::screenshot, capturesTr("After capturing"),
                                                   context.defaults));
  layout->addWidget(makeFormatGroup());
}

QWidget *ScreenshotsSettingsPane::makeCaptureGroup() {
  UserDefaults &defaults = m_context.defaults;
  auto *group = new SettingsGroup(capturesTr("Capture"), std::nullopt);
  auto *countdown = new SettingsChoiceRow(
      capturesTr("Countdown"), capturesTr("I show a countdown before capturing."),
      {{qint64(0), capturesTr("Countdown off")},
       {qint64(3), capturesTr("3 s")},
       {qint64(5), capturesTr("5 s")},
       {qint64(10), capturesTr("10 s")}},
      SettingsBindings::integer(defaults, GlimmoraPreferenceKeys::kCaptureDelaySeconds, 0));
  countdown->setObjectName(GlimmoraPreferenceKeys::kCaptureDelaySeconds);
  group->addRow(countdown);
  group->addRow(
      new SettingsToggleRow(capturesTr("Capture the window shadow"),
                            capturesTr("I include the shadow when the capture is of a window."),
                            SettingsBindings::boolean(defaults, GlimmoraPreferenceKeys::kCaptureWindowShadow, false)));
  // "Remove the notch bar" is left out: no screen here has a notch, so the
  // setting has nothing to act on; its stored value is kept.
  group->addRow(new SettingsToggleRow(
      capturesTr("Keep the texts in the library"),
      capturesTr("Capture text keeps the area under Texts, with the app and the page it came from. Off, I only copy "
                 "the text."),
      SettingsBindings::readThrough(defaults, GlimmoraPreferenceKeys::kSavesCapturedTexts,
                                    [](const UserDefaults &store) {
                                      return GlimmoraPreferences::savesCapturedTexts(store);
                                    })));
  return group;
}

QWidget *ScreenshotsSettingsPane::makeEditorGroup() {
  UserDefaults &defaults = m_context.defaults;
  auto *group = new SettingsGroup(capturesTr("Annotation editor"), std::nullopt);
  auto *tool = new SettingsChoiceRow(capturesTr("Starting tool"), QString(),
                                     {{QStringLiteral("lastUsed"), capturesTr("The last one")},
                                      {QStringLiteral("select"), capturesTr("Select")},
                                      {QStringLiteral("arrow"), capturesTr("Arrow")},
                                      {QStringLiteral("rectangle"), capturesTr("Rectangle")},
                                      {QStringLiteral("text"), capturesTr("Text")}},
                                     SettingsBindings::text(defaults, GlimmoraPreferenceKeys::kAnnotationStartingTool,
                                                            QStringLiteral("select")));
  tool->setObjectName(GlimmoraPreferenceKeys::kAnnotationStartingTool);
  group->addRow(tool);
  group->addRow(new SettingsToggleRow(
      capturesTr("Lighter preview to save memory"),
      capturesTr("Saved and exported captures always come out at full resolution."),
      SettingsBindings::readThrough(defaults, GlimmoraPreferenceKeys::kLowResolutionEditorPreview,
                                    [](const UserDefaults &store) {
                                      return GlimmoraPreferences::lowResolutionEditorPreview(store);
                                    })));
  return group;
}

QWidget *ScreenshotsSettingsPane::makeFormatGroup() {
  UserDefaults &defaults = m_context.defaults;
  auto *group = new SettingsGroup(capturesTr("File format"), std::nullopt);

  SettingsBinding<QVariant> format;
  format.read = [&defaults] { return QVariant(enumName(shownFormat(defaults))); };
  format.write = [&defaults](const QVariant &value) {
    if (const auto chosen = enumFromName<ScreenshotExportFormat>(value.toString())) chooseFormat(*chosen, defaults);
  };
  format.keys = {kExportFormatKey, kAutoCompressKey};
  format.store = &defaults;
  auto *formatRow = new SettingsChoiceRow(capturesTr("Format"), QString(),
                                          {{enumName(ScreenshotExportFormat::png), QStringLiteral("PNG")},
                                           {enumName(ScreenshotExportFormat::jpeg), QStringLiteral("JPEG")},
                                           {enumName(ScreenshotExportFormat::heic), QStringLiteral("HEIC")}},
                                          format);
  formatRow->setObjectName(kExportFormatKey);
  group->addRow(formatRow);

  SettingsBinding<double> quality;
  quality.read = [&defaults] { return GlimmoraPreferences::compressionQuality(defaults); };
  quality.write = [&defaults](const double &value) { defaults.setDouble(kCompressionQualityKey, value); };
  quality.keys = {kCompressionQualityKey};
  quality.store = &defaults;
  m_qualityRow = new SettingsRow(capturesTr("Quality of the compression"),
                                 new SettingsQualitySlider(std::move(quality), capturesTr("Quality of the compression")));
  m_qualityRow->setDetail(capturesTr("Lower values make smaller files, with less quality."));
  m_qualityRow->setObjectName(kCompressionQualityKey);
  SettingsBinding<bool> isPng;
  isPng.read = [&defaults] { return shownFormat(defaults) == ScreenshotExportFormat::png; };
  isPng.keys = format.keys;
  isPng.store = &defaults;
  m_qualityRow->bindDimmed(std::move(isPng));
  group->addRow(m_qualityRow);
  return group;
}
