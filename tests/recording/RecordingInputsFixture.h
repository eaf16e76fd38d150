#pragma once

#include "platform/UserDefaults.h"
#include "recording/RecordingAlert.h"
#include "recording/RecordingDeviceCatalog.h"
#include "recording/RecordingInputAuthorization.h"
#include "support/FakeRecordingServices.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

// The devices the catalogue finds and the answers the system gives, for one test.
class RecordingInputsFixture : public testing::Test {
protected:
  void SetUp() override {
    saved = RecordingDeviceCatalog::backend();
    savedReader = RecordingInputAuthorization::statusReader();
    RecordingDeviceCatalog::backend() = {
        [this] { return cameras; },
        [this]() -> std::optional<QList<AudioSourceInfo>> { return sources; },
    };
    RecordingInputAuthorization::statusReader() = [this](RecordingInputAuthorization::Input input, const QString &) {
      return input == RecordingInputAuthorization::Input::camera ? cameraStatus : microphoneStatus;
    };
    for (const char *key : {"recordingSystemAudio", "recordingMicrophoneDeviceID", "recordingCameraDeviceID",
                            "recordingStartDelaySeconds"})
      defaults.remove(QString::fromLatin1(key));
    alerts.clear();
  }
  void TearDown() override {
    RecordingDeviceCatalog::backend() = saved;
    RecordingInputAuthorization::statusReader() = savedReader;
  }

  UserDefaults defaults{testsupport::sandboxHome() + QStringLiteral("/recording-inputs.json")};
  RecordingDeviceCatalog::Backend saved;
  RecordingInputAuthorization::StatusReader savedReader;
  QList<CameraDeviceInfo> cameras{{QStringLiteral("usb-cam"), QStringLiteral("Camera"), QStringLiteral("/dev/video0")}};
  QList<AudioSourceInfo> sources{{QStringLiteral("alsa_input.usb"), QStringLiteral("Headset"), false},
                                 {QStringLiteral("alsa_output.monitor"), QStringLiteral("Monitor"), true}};
  RecordingInputAuthorization::Status cameraStatus = RecordingInputAuthorization::Status::authorized;
  RecordingInputAuthorization::Status microphoneStatus = RecordingInputAuthorization::Status::authorized;
  // The alerts shown, each answered with its first button.
  testsupport::FakeRecordingAlerts recordingAlerts;
  QList<RecordingAlert> &alerts = recordingAlerts.shown;
};
