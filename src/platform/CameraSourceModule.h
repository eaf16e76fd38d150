#pragma once

#include "platform/CameraSource.h"

class QString;

// Video4Linux2 cameras are read through FFmpeg's device layer, whose
// libraries (a few dozen: sound servers, display toolkits) come in with the
// first camera opened, from a module of their own, rather than at start.
using CreateCameraSource = CameraSource *(*)(const QString &devicePath);
inline constexpr char kCameraSourceEntry[] = "glimmora_create_camera_source";
inline constexpr char kCameraModuleName[] = "libglimmora_camera.so";
