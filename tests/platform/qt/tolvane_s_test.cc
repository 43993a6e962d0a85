// The window's controls: texts, fonts, pixel geometry at 96 dpi, cursor and tab order.
#include "platform/qt/tolvane_s.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontInfo>
#include <QScreen>
#include <QScrollBar>

#include <string>
#include <vector>

namespace tolvane::qt {
namespace {

class Form : public testing::Test {
 protected:
  Tolvane_S form{QStringLiteral("https://example.net/page"), QStringLiteral("トルヴァン 1.2.3")};
};

TEST_F(Form, ShowsItsTexts) {
  EXPECT_EQ(form.windowTitle(), QStringLiteral("トルヴァン"));
  EXPECT_EQ(form.Chk_Start->text(), QStringLiteral("開始したﾌﾟﾛｸﾞﾗﾑを監視"));
  EXPECT_EQ(form.Chk_Stop->text(), QStringLiteral("終了したﾌﾟﾛｸﾞﾗﾑを監視"));
  EXPECT_EQ(form.Chk_Beep->text(), QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ開始時は音で知らせる"));
  EXPECT_EQ(form.Chk_Log->text(), QStringLiteral("ﾛｸﾞﾌｧｲﾙに記録する (CSV)"));
  EXPECT_EQ(form.Cmd_Hide->text(), QStringLiteral("非表示"));
  EXPECT_EQ(form.Cmd_End->text(), QStringLiteral("終了"));
  EXPECT_EQ(form.lbl_URL->text(), QStringLiteral("https://example.net/page"));
  EXPECT_EQ(form.lbl->text(), QStringLiteral("トルヴァン 1.2.3"));
  // The half-width katakana stay half-width: U+FF8C is "ﾌ".
  EXPECT_TRUE(form.Chk_Start->text().contains(QChar(0xFF8C)));
}

TEST_F(Form, HasAFixedFrameWithoutMinimiseMaximiseOrTaskbarButton) {
  const Qt::WindowFlags flags = form.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form.windowType(), Qt::Tool);
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_FALSE(form.windowIcon().isNull());
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(192, 192, 192));
  EXPECT_FALSE(form.Timer1->isActive());
  EXPECT_EQ(form.Timer1->interval(), 500);
}

TEST_F(Form, TheListScrollsOnlyUpAndDownAndCutsAWideLine) {
  form.show();
  QListWidget& list = *form.List_Process;
  for (int i = 0; i < 40; ++i) {
    list.addItem(QStringLiteral("<Start> [2024/01/02 03:04:05] ") + QString(300, QChar('w')));
  }
  list.scrollToBottom();
  QCoreApplication::processEvents();
  EXPECT_EQ(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
  EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);  // nothing to scroll sideways to
  EXPECT_TRUE(list.verticalScrollBar()->isVisible());
  // The last line stands wholly inside the list: no scroll bar covers it.
  const QRect last = list.visualItemRect(list.item(list.count() - 1));
  EXPECT_LE(last.bottom(), list.viewport()->rect().bottom());
  EXPECT_EQ(list.textElideMode(), Qt::ElideNone);
  list.setCurrentRow(list.count() - 1);
  list.scrollToItem(list.currentItem());
  EXPECT_EQ(list.horizontalScrollBar()->value(), 0);
}

TEST_F(Form, TaskbarEntryComesAndGoes) {
  form.SetTaskbarEntry(true);
  EXPECT_EQ(form.windowType(), Qt::Window);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  form.SetTaskbarEntry(false);
  EXPECT_EQ(form.windowType(), Qt::Tool);
}

TEST_F(Form, PlacesEveryControlAtFifteenTwipsPerPixel) {
  struct Row {
    const char* name;
    QWidget* control;
    QRect pixels;
  };
  const Row rows[] = {
      {"Pic_B", form.Pic_B, {0, 0, 649, 289}},
      {"List_Process", form.List_Process, {12, 12, 621, 199}},
      {"Chk_Start", form.Chk_Start, {12, 220, 153, 13}},
      {"Chk_Stop", form.Chk_Stop, {12, 236, 153, 13}},
      {"Chk_Beep", form.Chk_Beep, {196, 220, 193, 13}},
      {"Chk_Log", form.Chk_Log, {196, 236, 173, 13}},
      {"Cmd_Hide", form.Cmd_Hide, {456, 224, 85, 25}},
      {"Cmd_End", form.Cmd_End, {544, 224, 85, 25}},
  };
  for (const Row& row : rows) EXPECT_EQ(row.control->geometry(), row.pixels) << row.name;
  EXPECT_EQ(form.size(), QSize(649, 289));
  // The labels size themselves to their texts, on one row; the credit line ends before the
  // address begins.
  EXPECT_EQ(form.lbl_URL->pos(), QPoint(192, 260));
  EXPECT_EQ(form.lbl_URL->size(), form.lbl_URL->sizeHint());
  EXPECT_EQ(form.lbl->pos(), QPoint(12, 260));
  EXPECT_LT(form.lbl->geometry().right(), form.lbl_URL->x());
}

TEST_F(Form, UsesTheWindowFontOnItsControlsAndAFixedPitchFontInTheList) {
  for (QWidget* control :
       std::initializer_list<QWidget*>{form.Chk_Start, form.Chk_Stop, form.Chk_Beep, form.Chk_Log,
                                       form.Cmd_Hide, form.Cmd_End, form.lbl, form.lbl_URL}) {
    EXPECT_EQ(control->font().family(), QStringLiteral("ＭＳ Ｐゴシック")) << control;
    EXPECT_DOUBLE_EQ(control->font().pointSizeF(), 9.75);
    EXPECT_EQ(control->font().weight(), QFont::Normal);
  }
  EXPECT_TRUE(form.lbl_URL->font().underline());
  EXPECT_FALSE(form.lbl->font().underline());
  EXPECT_DOUBLE_EQ(form.Pic_B->font().pointSizeF(), 9.0);
  EXPECT_EQ(form.List_Process->font().family(), QStringLiteral("ＭＳ ゴシック"));
  EXPECT_DOUBLE_EQ(form.List_Process->font().pointSizeF(), 9.75);
  // The names stand for Japanese fonts of this system, and the list's keeps its fixed pitch:
  // every character of a line as wide as any other, so the columns stand one under the other.
  const QFontInfo window_font(form.Cmd_End->font());
  const QFontInfo list_font(form.List_Process->font());
  EXPECT_TRUE(window_font.family() == "IPAPGothic" || window_font.family() == "Noto Sans CJK JP")
      << window_font.family().toStdString();
  EXPECT_TRUE(list_font.family() == "IPAGothic" || list_font.family() == "Noto Sans Mono CJK JP")
      << list_font.family().toStdString();
  const QFontMetrics metrics(form.List_Process->font());
  EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiii")),
            metrics.horizontalAdvance(QStringLiteral("WWWW")));
}

TEST_F(Form, ShowsTheHandOverItsSevenActiveControls) {
  for (QWidget* control :
       std::initializer_list<QWidget*>{form.Chk_Start, form.Chk_Stop, form.Chk_Beep, form.Chk_Log,
                                       form.Cmd_Hide, form.Cmd_End, form.lbl_URL}) {
    EXPECT_EQ(control->cursor().shape(), Qt::BitmapCursor) << control;
    EXPECT_EQ(control->cursor().hotSpot(), QPoint(12, 1));
    EXPECT_EQ(control->cursor().pixmap().size(), QSize(32, 32));
  }
  EXPECT_NE(form.List_Process->cursor().shape(), Qt::BitmapCursor);
}

TEST_F(Form, TabsThroughTheControlsInTheirOrder) {
  std::vector<QWidget*> order;
  QWidget* widget = form.List_Process;
  do {
    if (widget->focusPolicy() & Qt::TabFocus) order.push_back(widget);
    widget = widget->nextInFocusChain();
  } while (widget != form.List_Process);
  const std::vector<QWidget*> expected = {form.List_Process, form.Chk_Log,  form.Chk_Start,
                                          form.Chk_Stop,     form.Cmd_Hide, form.Cmd_End,
                                          form.Chk_Beep};
  EXPECT_EQ(order, expected);
}

}  // namespace
}  // namespace tolvane::qt
