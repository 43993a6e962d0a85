// BM_GETCHECK, BM_SETCHECK and LB_ADDSTRING on the window's controls.
#include "platform/win32/form_controls.h"

#include <string>

#include "platform/win32/ansi_names.h"

namespace tolvane::platform::win32 {

// Reads and sets check boxes and adds list lines by messages to the form's controls, whose handles
// are asked for on each call. With a null handle a box reads as unchecked, setting it is an error,
// and a line is dropped.
Check_State FormCheckBoxes::State(Option option) const {
  HWND box = form_.CheckBox(option);
  if (box == nullptr) return kUnchecked;
  return static_cast<Check_State>(SendMessageW(box, BM_GETCHECK, 0, 0));
}

Status FormCheckBoxes::SetState(Option option, int state) {
  HWND box = form_.CheckBox(option);
  if (box == nullptr) return Status::Error("the check box is not made");
  if (!IsCheckState(state)) return RefusedState(state);
  SendMessageW(box, BM_SETCHECK, static_cast<WPARAM>(state), 0);
  return Status::Ok();
}

void FormEventList::AppendLine(std::string_view line) {
  HWND list = form_.List_Process();
  if (list == nullptr) return;
  const std::wstring text = Utf8ToWideShown(line);
  // SendMessageW returns only once the list has handled the message, so text lives long enough.
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace tolvane::platform::win32
