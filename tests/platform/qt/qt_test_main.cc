// The widget tests' main: a QApplication on the offscreen platform, then every test.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qt/fonts.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // offscreen unless a run picks an offscreen configuration of its own
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  tolvane::qt::InstallFontSubstitutes();
  return RUN_ALL_TESTS();
}
