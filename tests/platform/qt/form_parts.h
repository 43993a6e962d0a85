// The window's controls as a test reaches them: by their names.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>

namespace tolvane::qt::test {

// The child of form named name (Chk_Start, Cmd_End, ...) as a Control; a failure when there is
// none of that kind.
template <typename Control = QWidget>
Control* Part(const QObject& form, const char* name) {
  Control* part = form.findChild<Control*>(QString::fromLatin1(name));
  if (!part) ADD_FAILURE() << "no control " << name;
  return part;
}

}  // namespace tolvane::qt::test
