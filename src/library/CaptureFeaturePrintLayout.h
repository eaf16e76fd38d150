#pragma once

#include <QtGlobal>

// The layout of a feature print, shared by the image module that makes
// prints and the library that compares them.
namespace CaptureFeaturePrintLayout {

inline constexpr quint32 kPrintMagic = 0x474C4650;  // "GLFP"
inline constexpr quint16 kPrintVersion = 1;
inline constexpr int kPrintSide = 192;
inline constexpr int kPrintGrid = 4;
inline constexpr int kLumaBins = 8;
inline constexpr int kOrientationBins = 8;
inline constexpr int kColourLevels = 4;  // per channel, for the global histogram
inline constexpr int kCellLength = kLumaBins + kOrientationBins + 3;
inline constexpr int kPrintLength = kPrintGrid * kPrintGrid * kCellLength + kColourLevels * kColourLevels * kColourLevels;

}  // namespace CaptureFeaturePrintLayout
