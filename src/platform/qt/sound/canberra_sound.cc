// CanberraSound: one libcanberra context for the run, opened at the first beep.
#include "platform/qt/sound/canberra_sound.h"

#include <canberra.h>

namespace tolvane::qt {

CanberraSound::~CanberraSound() {
  if (context_) ca_context_destroy(context_);
}

void CanberraSound::Beep() {
  if (!context_ && !broken_) {
    if (ca_context_create(&context_) != CA_SUCCESS) {
      // Null keeps the play below and the destructor away from a context that was never made;
      // broken_ stops later beeps from trying again.
      context_ = nullptr;
      broken_ = true;
    } else {
      ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "トルヴァン",
                              CA_PROP_APPLICATION_ID, "tolvane", CA_PROP_APPLICATION_ICON_NAME,
                              "tolvane", nullptr);
    }
  }
  // A refused play leaves broken_ unset, so this beep falls back and the next one asks the theme
  // again through the same context.
  if (context_ &&
      ca_context_play(context_, 0, CA_PROP_EVENT_ID, "bell-window-system",
                      CA_PROP_EVENT_DESCRIPTION, "プログラムの開始", CA_PROP_CANBERRA_CACHE_CONTROL,
                      "permanent", nullptr) == CA_SUCCESS) {
    return;
  }
  fallback_.Beep();
}

}  // namespace tolvane::qt
