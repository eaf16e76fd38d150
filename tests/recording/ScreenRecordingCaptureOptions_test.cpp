#include "recording/ScreenRecordingCaptureOptions.h"

#include "platform/UserDefaults.h"
#include "recording/RecordingDeviceCatalog.h"
#include "recording/RecordingInputAuthorization.h"
#include "recording/RecordingInputsFixture.h"

#include <gtest/gtest.h>

namespace {

using RecordingInputAuthorization::Input;
using RecordingInputAuthorization::Status;

const QString kMicrophoneKey = QStringLiteral("recordingMicrophoneDeviceID");
const QString kCameraKey = QStringLiteral("recordingCameraDeviceID");

using InputsFixture = RecordingInputsFixture;

TEST_F(InputsFixture, ReadsTheStoredChoicesAndAnEmptyIdentifierIsNone) {
  defaults.setBool(QStringLiteral("recordingSystemAudio"), true);
  defaults.setString(kMicrophoneKey, QString());
  defaults.setString(kCameraKey, QStringLiteral("usb-cam"));
  const auto options = ScreenRecordingCaptureOptions::fromPreferences(defaults);
  EXPECT_TRUE(options.includesSystemAudio);
  EXPECT_FALSE(options.microphoneDeviceID);
  EXPECT_EQ(options.cameraDeviceID, QStringLiteral("usb-cam"));
  const auto resolved = ScreenRecordingCaptureOptions::resolve(options, defaults);
  EXPECT_EQ(resolved.options, options);
  EXPECT_TRUE(resolved.warnings.isEmpty());
  EXPECT_FALSE(ScreenRecordingCaptureOptions::inputWarningsAlert(resolved.warnings));
}

TEST_F(InputsFixture, AnUnpluggedCameraIsTurnedOffAlsoInTheSettings) {
  cameras.clear();
  defaults.setString(kCameraKey, QStringLiteral("usb-cam"));
  const auto resolved =
      ScreenRecordingCaptureOptions::resolve(ScreenRecordingCaptureOptions::fromPreferences(defaults), defaults);
  EXPECT_FALSE(resolved.options.cameraDeviceID);
  EXPECT_EQ(defaults.string(kCameraKey), QString());
  EXPECT_EQ(resolved.warnings, QStringList{"The selected camera is no longer available, so it was turned off."});
}

TEST_F(InputsFixture, ARefusedMicrophoneAndAGoneCameraMakeOneAlertInThatOrder) {
  microphoneStatus = Status::denied;
  cameras.clear();
  ScreenRecordingCaptureOptions options;
  options.microphoneDeviceID = QStringLiteral("alsa_input.usb");
  options.cameraDeviceID = QStringLiteral("usb-cam");
  const auto resolved = ScreenRecordingCaptureOptions::resolve(options, defaults);
  const auto alert = ScreenRecordingCaptureOptions::inputWarningsAlert(resolved.warnings);
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message, QStringLiteral("Some recording inputs are unavailable"));
  EXPECT_EQ(alert->information,
            QStringLiteral("Microphone access is not allowed, so this recording will not include narration.\n\n"
                           "The selected camera is no longer available, so it was turned off."));
  EXPECT_EQ(alert->buttons, QStringList{"Continue"});
}

TEST_F(InputsFixture, AMonitorIsNoMicrophoneAndACameraIdentifierIsNoMicrophone) {
  EXPECT_FALSE(RecordingDeviceCatalog::microphone(QStringLiteral("alsa_output.monitor")));
  EXPECT_FALSE(RecordingDeviceCatalog::microphone(QStringLiteral("usb-cam")));
  EXPECT_FALSE(RecordingDeviceCatalog::camera(QStringLiteral("alsa_input.usb")));
  EXPECT_TRUE(RecordingDeviceCatalog::microphone(QStringLiteral("alsa_input.usb")));
  ScreenRecordingCaptureOptions options;
  options.microphoneDeviceID = QStringLiteral("alsa_output.monitor");
  EXPECT_EQ(ScreenRecordingCaptureOptions::resolve(options, defaults).warnings,
            QStringList{"The selected microphone is no longer available, so it was turned off."});
}

struct DeniedAlertCase {
  const char *name;
  Input input;
  Status status;
  const char *message;
  const char *information;
  QStringList buttons;
};

class RecordingInputAuthorizationAlerts : public InputsFixture, public testing::WithParamInterface<DeniedAlertCase> {};

TEST_P(RecordingInputAuthorizationAlerts, ExplainsARefusalOnce) {
  const auto &row = GetParam();
  (row.input == Input::camera ? cameraStatus : microphoneStatus) = row.status;
  EXPECT_FALSE(RecordingInputAuthorization::requestAccess(row.input, QStringLiteral("usb-cam")));
  EXPECT_TRUE(alerts.isEmpty()) << "asking shows nothing";
  EXPECT_FALSE(RecordingInputAuthorization::ensureAccess(row.input, QStringLiteral("usb-cam"), recordingAlerts));
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_EQ(alerts[0].message, QString::fromUtf8(row.message));
  EXPECT_EQ(alerts[0].information, QString::fromUtf8(row.information));
  EXPECT_EQ(alerts[0].buttons, row.buttons);
}

const DeniedAlertCase kDeniedAlertCases[] = {
    {"camera_denied", Input::camera, Status::denied, "Camera access needed",
     "Allow Glimmora to use the camera in Privacy & Security, then select it again.",
     {"Open System Settings", "Cancel"}},
    {"microphone_restricted", Input::microphone, Status::restricted, "Microphone access needed",
     "Glimmora can't use the microphone because access is restricted on this computer.", {"OK"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, RecordingInputAuthorizationAlerts, testing::ValuesIn(kDeniedAlertCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(InputsFixture, AnAllowedInputShowsNothing) {
  EXPECT_TRUE(
      RecordingInputAuthorization::ensureAccess(Input::microphone, QStringLiteral("alsa_input.usb"), recordingAlerts));
  EXPECT_TRUE(alerts.isEmpty());
}

}  // namespace
