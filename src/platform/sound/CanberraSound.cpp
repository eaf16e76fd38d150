// libcanberra underneath, loaded as a module (SystemSoundModule.h).
#include "platform/SystemSoundModule.h"

#include <canberra.h>

namespace {

ca_context *canberraContext() {
  static ca_context *shared = [] {
    ca_context *created = nullptr;
    if (ca_context_create(&created) != CA_SUCCESS) return static_cast<ca_context *>(nullptr);
    ca_context_change_props(created, CA_PROP_APPLICATION_NAME, "Glimmora", CA_PROP_APPLICATION_ID, "app.glimmora.Glimmora",
                            nullptr);
    return created;
  }();
  return shared;
}

void playSound(unsigned playId, const QByteArray &eventId, const QByteArray &file) {
  ca_context *context = canberraContext();
  if (!context) return;
  ca_context_cancel(context, playId);
  ca_context_play(context, playId, CA_PROP_EVENT_ID, eventId.constData(), CA_PROP_MEDIA_FILENAME, file.constData(),
                  CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", nullptr);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const void *glimmora_system_sound() {
  static const SystemSoundBackend table{sizeof(SystemSoundBackend), &playSound};
  return &table;
}
