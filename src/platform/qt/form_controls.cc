// The four option boxes by option, and List_Process fed one line at a time.
#include "platform/qt/form_controls.h"

namespace tolvane::qt {

platform::Check_State FormCheckBoxes::State(platform::Option option) const {
  return form_.Box(option).State();
}

bool FormCheckBoxes::SetState(platform::Option option, int state) {
  return form_.Box(option).SetState(state);
}

void FormEventList::AppendLine(std::string_view line) { form_.AppendLine(line); }

}  // namespace tolvane::qt
