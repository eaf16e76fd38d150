#pragma once

#include "platform/EnumNames.h"

// What a capture file holds. Stored as its raw value, "image" or "video".
enum class PreviewMediaKind { image, video };

template <>
struct EnumNames<PreviewMediaKind> {
  static constexpr std::array names{"image", "video"};
};
