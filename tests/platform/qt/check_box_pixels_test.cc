// The option boxes' squares, found by their pixels: whole at the window's scales.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <string>

#include "form_parts.h"
#include "platform/qt/tolvane_s.h"

namespace tolvane::qt {
namespace {

struct ScaleCase {
  std::string name;
  double scale;
};

class CheckBoxSquare : public testing::TestWithParam<ScaleCase> {};

// The box drawn at the scale, on the window's background.
QImage Drawn(QWidget& box, double scale) {
  QImage image((QSizeF(box.size()) * scale).toSize(), QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  image.fill(box.palette().color(QPalette::Window));
  box.render(&image);
  return image;
}

TEST_P(CheckBoxSquare, IsWholeWithItsFourEdges) {
  Tolvane_S form(QStringLiteral("https://example.net/"), QString());
  form.show();
  QCoreApplication::processEvents();
  for (const char* name : {"Chk_Start", "Chk_Log"}) {
    for (const int state : {0, 1}) {
      QCheckBox& box = *test::Part<QCheckBox>(form, name);
      box.setCheckState(state ? Qt::Checked : Qt::Unchecked);
      const QImage image = Drawn(box, GetParam().scale);
      // The square stands left of the text: the bounds of what is darker than the background
      // among the first columns, up to the first column without any.
      const int background = qGray(box.palette().color(QPalette::Window).rgb());
      QRect square;
      for (int x = 0; x < image.width(); ++x) {
        bool any = false;
        for (int y = 0; y < image.height(); ++y) {
          if (qGray(image.pixel(x, y)) < background - 40) {
            square |= QRect(x, y, 1, 1);
            any = true;
          }
        }
        if (!any && square.isValid()) break;
      }
      ASSERT_TRUE(square.isValid()) << name;
      EXPECT_EQ(square.width(), square.height()) << name << " state " << state;
      EXPECT_LT(square.bottom(), image.height()) << name;
      // The bottom edge is drawn along the square's width, as the top edge is.
      int top = 0;
      int bottom = 0;
      for (int x = square.left(); x <= square.right(); ++x) {
        top += qGray(image.pixel(x, square.top())) < background - 40;
        bottom += qGray(image.pixel(x, square.bottom())) < background - 40;
      }
      EXPECT_GE(bottom, top - 2) << name << " state " << state;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, CheckBoxSquare,
                         testing::Values(ScaleCase{"One", 1.0}, ScaleCase{"OneAndAHalf", 1.5}),
                         [](const testing::TestParamInfo<ScaleCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace tolvane::qt
