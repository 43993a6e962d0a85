// The four option boxes by option, and List_Process fed one line at a time.
#include "platform/qt/form_controls.h"

namespace tolvane::qt {

platform::Check_State FormCheckBoxes::State(platform::Option option) const {
  return form_.Box(option).State();
}

Status FormCheckBoxes::SetState(platform::Option option, int state) {
  if (!form_.Box(option).SetState(state)) return platform::RefusedState(state);
  return Status::Ok();
}

void FormEventList::AppendLine(std::string_view line) { form_.AppendLine(line); }

}  // namespace tolvane::qt
