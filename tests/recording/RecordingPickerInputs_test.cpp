#include "recording/bar/RecordingPickerInputs.h"

#include "platform/UserDefaults.h"
#include "recording/RecordingDeviceCatalog.h"
#include "recording/RecordingInputAuthorization.h"
#include "recording/RecordingInputsFixture.h"

#include <gtest/gtest.h>

namespace {

using RecordingInputAuthorization::Input;
using RecordingInputAuthorization::Status;

// Two cameras to choose between.
class PickerInputsFixture : public RecordingInputsFixture {
protected:
  PickerInputsFixture() {
    cameras = {{QStringLiteral("usb-front"), QStringLiteral("Front Camera"), QStringLiteral("/dev/video0")},
               {QStringLiteral("usb-desk"), QStringLiteral("Desk Camera"), QStringLiteral("/dev/video2")}};
  }
};

TEST_F(PickerInputsFixture, ARefusedCameraClearsEvenAnEarlierChoiceAndSaysWhy) {
  ASSERT_TRUE(RecordingPickerInputs::selectCamera(defaults, recordingAlerts, QStringLiteral("usb-front")));
  EXPECT_EQ(RecordingPickerInputs::cameraID(defaults), QStringLiteral("usb-front"));
  EXPECT_TRUE(alerts.isEmpty());

  cameraStatus = Status::denied;
  EXPECT_FALSE(RecordingPickerInputs::selectCamera(defaults, recordingAlerts, QStringLiteral("usb-desk")));
  EXPECT_TRUE(RecordingPickerInputs::cameraID(defaults).isEmpty());
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_EQ(alerts[0], RecordingInputAuthorization::deniedAlert(Input::camera, false));

  // Without the right to open the device the alert says access is restricted.
  cameraStatus = Status::restricted;
  EXPECT_FALSE(RecordingPickerInputs::selectCamera(defaults, recordingAlerts, QStringLiteral("usb-desk")));
  ASSERT_EQ(alerts.size(), 2);
  EXPECT_EQ(alerts[1], RecordingInputAuthorization::deniedAlert(Input::camera, true));
  EXPECT_NE(alerts[0].information, alerts[1].information);
}

TEST_F(PickerInputsFixture, AMicrophoneIsChosenOrClearedLikeACamera) {
  EXPECT_TRUE(RecordingPickerInputs::selectMicrophone(defaults, recordingAlerts, QStringLiteral("alsa_input.usb")));
  EXPECT_EQ(RecordingPickerInputs::microphoneID(defaults), QStringLiteral("alsa_input.usb"));
  microphoneStatus = Status::denied;
  EXPECT_FALSE(RecordingPickerInputs::selectMicrophone(defaults, recordingAlerts, QStringLiteral("alsa_input.usb")));
  EXPECT_TRUE(RecordingPickerInputs::microphoneID(defaults).isEmpty());
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_EQ(alerts[0], RecordingInputAuthorization::deniedAlert(Input::microphone, false));
}

TEST_F(PickerInputsFixture, InputTextsFollowTheChoiceAndWhetherTheDeviceIsThere) {
  using Texts = RecordingPickerInputs::Texts;
  EXPECT_EQ(RecordingPickerInputs::cameraTexts(QString(), cameras),
            (Texts{QStringLiteral("Camera off"), QStringLiteral("Camera off - click to choose a camera")}));
  EXPECT_EQ(RecordingPickerInputs::cameraTexts(QStringLiteral("usb-desk"), cameras),
            (Texts{QStringLiteral("Camera: Desk Camera"), QStringLiteral("Camera on - Desk Camera, click to switch")}));
  EXPECT_EQ(RecordingPickerInputs::cameraTexts(QStringLiteral("usb-gone"), cameras),
            (Texts{QStringLiteral("Camera unavailable"),
                   QStringLiteral("Camera unavailable - click to choose another camera")}));

  EXPECT_EQ(RecordingPickerInputs::microphoneTexts(QString()),
            (Texts{QStringLiteral("Microphone off"), QStringLiteral("Microphone off - click to choose an input")}));
  EXPECT_EQ(RecordingPickerInputs::microphoneTexts(QStringLiteral("alsa_input.usb")),
            (Texts{QStringLiteral("Microphone on"), QStringLiteral("Microphone on - Headset")}));
  // A monitor of an output is no microphone.
  EXPECT_EQ(RecordingPickerInputs::microphoneTexts(QStringLiteral("alsa_output.monitor")).tooltip,
            QStringLiteral("Microphone unavailable"));
  sources.clear();
  EXPECT_EQ(RecordingPickerInputs::microphoneTexts(QStringLiteral("alsa_input.usb")),
            (Texts{QStringLiteral("Microphone unavailable"),
                   QStringLiteral("Microphone unavailable - choose another input")}));
}

struct PickerTimerCase {
  int seconds;
  const char *label;
  const char *tooltip;
  const char *accessibility;
};

TEST(RecordingPickerInputs, TimerTextsForEveryStoredValue) {
  const PickerTimerCase cases[] = {
      {0, "None", "Timer off", "Timer off - click to add a countdown before recording starts"},
      {1, "1 second", "Timer 1s", "Timer: 1 second before recording starts"},
      {3, "3 seconds", "Timer 3s", "Timer: 3 seconds before recording starts"},
      // A value no menu row offers is shown by the same rules.
      {10, "10 seconds", "Timer 10s", "Timer: 10 seconds before recording starts"},
  };
  for (const auto &row : cases) {
    EXPECT_EQ(RecordingPickerInputs::timerLabel(row.seconds), QString::fromUtf8(row.label));
    const auto texts = RecordingPickerInputs::timerTexts(row.seconds);
    EXPECT_EQ(texts.tooltip, QString::fromUtf8(row.tooltip));
    EXPECT_EQ(texts.accessibility, QString::fromUtf8(row.accessibility));
  }
  UserDefaults defaults(testsupport::sandboxHome() + QStringLiteral("/picker-timer.json"));
  RecordingPickerInputs::setStartDelaySeconds(defaults, 3);
  EXPECT_EQ(defaults.integerValue(QStringLiteral("recordingStartDelaySeconds")), 3);
}

}  // namespace
