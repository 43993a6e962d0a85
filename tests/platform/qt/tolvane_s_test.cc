// The window's controls: texts, fonts, pixel geometry at 96 dpi, cursor and tab order.
#include "platform/qt/tolvane_s.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontInfo>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <string>
#include <vector>

#include "form_parts.h"

namespace tolvane::qt {
namespace {

using test::Part;

// Builds a fresh form for each test and compares its controls with fixed expected values. The
// controls are looked up by object name, so renaming one in the form makes the lookup fail here.
// The form member must stay first, since the lookups after it run during construction and search
// it. Most tests read properties of a form that is not shown; those about scrolling and drawing
// show it and handle events first, so that layout and painting have taken place.
class Form : public testing::Test {
 protected:
  Tolvane_S form{QStringLiteral("https://example.net/page"), QStringLiteral("トルヴァン 1.2.3")};
  QWidget* Pic_B = Part(form, "Pic_B");
  QAbstractItemView* List_Process = Part<QAbstractItemView>(form, "List_Process");
  QCheckBox* Chk_Start = Part<QCheckBox>(form, "Chk_Start");
  QCheckBox* Chk_Stop = Part<QCheckBox>(form, "Chk_Stop");
  QCheckBox* Chk_Beep = Part<QCheckBox>(form, "Chk_Beep");
  QCheckBox* Chk_Log = Part<QCheckBox>(form, "Chk_Log");
  QPushButton* Cmd_Hide = Part<QPushButton>(form, "Cmd_Hide");
  QPushButton* Cmd_End = Part<QPushButton>(form, "Cmd_End");
  QLabel* lbl = Part<QLabel>(form, "lbl");
  QLabel* lbl_URL = Part<QLabel>(form, "lbl_URL");
  // A timer is no widget, but the lookup works for any QObject child.
  QTimer* Timer1 = Part<QTimer>(form, "Timer1");
};

TEST_F(Form, ShowsItsTexts) {
  EXPECT_EQ(form.windowTitle(), QStringLiteral("トルヴァン"));
  EXPECT_EQ(Chk_Start->text(), QStringLiteral("開始したﾌﾟﾛｸﾞﾗﾑを監視"));
  EXPECT_EQ(Chk_Stop->text(), QStringLiteral("終了したﾌﾟﾛｸﾞﾗﾑを監視"));
  EXPECT_EQ(Chk_Beep->text(), QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ開始時は音で知らせる"));
  EXPECT_EQ(Chk_Log->text(), QStringLiteral("ﾛｸﾞﾌｧｲﾙに記録する (CSV)"));
  EXPECT_EQ(Cmd_Hide->text(), QStringLiteral("非表示"));
  EXPECT_EQ(Cmd_End->text(), QStringLiteral("終了"));
  EXPECT_EQ(lbl_URL->text(), QStringLiteral("https://example.net/page"));
  EXPECT_EQ(lbl->text(), QStringLiteral("トルヴァン 1.2.3"));
  // The half-width katakana stay half-width: U+FF8C is "ﾌ".
  EXPECT_TRUE(Chk_Start->text().contains(QChar(0xFF8C)));
}

TEST_F(Form, HasAFixedFrameWithoutMinimiseMaximiseOrTaskbarButton) {
  const Qt::WindowFlags flags = form.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  // A tool window is what keeps the form out of the taskbar; SetTaskbarEntry switches this type.
  EXPECT_EQ(form.windowType(), Qt::Tool);
  // Equal limits leave the user no size to drag the frame to.
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_FALSE(form.windowIcon().isNull());
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(192, 192, 192));
  // Building the form sets the interval but must not start the timer; that is left to the start-up
  // sequence.
  EXPECT_FALSE(Timer1->isActive());
  EXPECT_EQ(Timer1->interval(), 500);
}

TEST_F(Form, TheListScrollsOnlyUpAndDownAndCutsAWideLine) {
  form.show();
  QAbstractItemView& list = *List_Process;
  // Forty lines of 330 characters overflow the list both ways: at 13 pixels of font height they
  // need at least about 520 pixels, and the list is 199 high.
  for (int i = 0; i < 40; ++i) {
    form.AppendLine("<Start> [2024/01/02 03:04:05] " + std::string(300, 'w'));
  }
  list.scrollToBottom();
  QCoreApplication::processEvents();
  EXPECT_EQ(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
  EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);  // nothing to scroll sideways to
  EXPECT_TRUE(list.verticalScrollBar()->isVisible());
  // The last line stands wholly inside the list: no scroll bar covers it.
  const QModelIndex last = list.model()->index(list.model()->rowCount() - 1, 0);
  EXPECT_LE(list.visualRect(last).bottom(), list.viewport()->rect().bottom());
  EXPECT_EQ(list.textElideMode(), Qt::ElideNone);
  list.setCurrentIndex(last);
  // Asking for an item wider than the view could shift it sideways; the value must stay 0 so that
  // the start of the line remains in sight.
  list.scrollTo(last);
  EXPECT_EQ(list.horizontalScrollBar()->value(), 0);
}

// The list draws its lines as Qt's own list box draws them, to the pixel, a selected line too.
TEST_F(Form, DrawsItsLinesAsAListBoxDoes) {
  // One line with Japanese text, one far too wide and one short, to cover mixed characters,
  // cutting and a plain line.
  const std::string lines[] = {"<Start> [2024/01/02 03:04:05] メモ帳",
                               "<Stop>  [2024/01/02 03:04:06] " + std::string(300, 'w'),
                               "<Start> [2024/01/02 03:04:07] a"};
  QListWidget box;
  // The reference box gets the list's font, size, scroll bar policy and elide mode, so that a
  // difference in the pictures can come only from the drawing.
  box.setFont(List_Process->font());
  box.setFixedSize(List_Process->size());
  box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box.setTextElideMode(Qt::ElideNone);
  for (const std::string& line : lines) {
    form.AppendLine(line);
    box.addItem(QString::fromStdString(line));
  }
  form.show();
  box.show();
  // Selects the wide line in both, so the highlight is compared on a line that is cut off.
  List_Process->setCurrentIndex(List_Process->model()->index(1, 0));
  box.setCurrentRow(1);
  QCoreApplication::processEvents();
  // The third line's top depends on the heights of the two above it, so a wrong line height shows
  // here as a number before the pictures are compared.
  EXPECT_EQ(List_Process->visualRect(List_Process->model()->index(2, 0)).top(),
            box.visualItemRect(box.item(2)).top());
  // Grabs the viewports, not the whole widgets, which leaves frames and scroll bars out of the
  // comparison.
  EXPECT_EQ(List_Process->viewport()->grab().toImage(), box.viewport()->grab().toImage());
}

TEST_F(Form, TaskbarEntryComesAndGoes) {
  form.SetTaskbarEntry(true);
  // Qt::Tool contains the bit of Qt::Window, so testing that flag with & would hold for both
  // kinds; the whole type is compared instead.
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
  // A twip is 1/1440 inch, so 96 dpi gives 1440 / 96 = 15 to a pixel: Cmd_Hide's left edge at 456
  // pixels is 6840 twips. Geometry is relative to the parent, and as Pic_B starts at 0, 0 and
  // fills the form, the numbers read the same from the form's corner.
  const Row rows[] = {
      {"Pic_B", Pic_B, {0, 0, 649, 289}},
      {"List_Process", List_Process, {12, 12, 621, 199}},
      {"Chk_Start", Chk_Start, {12, 220, 153, 13}},
      {"Chk_Stop", Chk_Stop, {12, 236, 153, 13}},
      {"Chk_Beep", Chk_Beep, {196, 220, 193, 13}},
      {"Chk_Log", Chk_Log, {196, 236, 173, 13}},
      {"Cmd_Hide", Cmd_Hide, {456, 224, 85, 25}},
      {"Cmd_End", Cmd_End, {544, 224, 85, 25}},
  };
  for (const Row& row : rows) EXPECT_EQ(row.control->geometry(), row.pixels) << row.name;
  EXPECT_EQ(form.size(), QSize(649, 289));
  // The labels size themselves to their texts, on one row; the credit line ends before the
  // address begins.
  EXPECT_EQ(lbl_URL->pos(), QPoint(192, 260));
  EXPECT_EQ(lbl_URL->size(), lbl_URL->sizeHint());
  EXPECT_EQ(lbl->pos(), QPoint(12, 260));
  // right() is the last pixel column inside the label, x + width - 1. Starting at 12, the credit
  // line may be 180 pixels wide: it then ends at 191, just before 192.
  EXPECT_LT(lbl->geometry().right(), lbl_URL->x());
}

TEST_F(Form, UsesTheWindowFontOnItsControlsAndAFixedPitchFontInTheList) {
  // The list's type is spelled out because the controls are pointers to different classes, from
  // which no common type would be deduced.
  for (QWidget* control : std::initializer_list<QWidget*>{Chk_Start, Chk_Stop, Chk_Beep, Chk_Log,
                                                          Cmd_Hide, Cmd_End, lbl, lbl_URL}) {
    // family() gives back the name that was asked for, even when another font stands in for it;
    // the font really used is checked through QFontInfo below.
    EXPECT_EQ(control->font().family(), QStringLiteral("ＭＳ Ｐゴシック")) << control;
    // At 96 dpi this is 9.75 * 96 / 72 = 13 pixels exactly.
    EXPECT_DOUBLE_EQ(control->font().pointSizeF(), 9.75);
    EXPECT_EQ(control->font().weight(), QFont::Normal);
  }
  EXPECT_TRUE(lbl_URL->font().underline());
  EXPECT_FALSE(lbl->font().underline());
  EXPECT_DOUBLE_EQ(Pic_B->font().pointSizeF(), 9.0);
  EXPECT_EQ(List_Process->font().family(), QStringLiteral("ＭＳ ゴシック"));
  EXPECT_DOUBLE_EQ(List_Process->font().pointSizeF(), 9.75);
  // The names stand for Japanese fonts of this system, and the list's keeps its fixed pitch:
  // every character of a line as wide as any other, so the columns stand one under the other.
  const QFontInfo window_font(Cmd_End->font());
  const QFontInfo list_font(List_Process->font());
  // Either font will do, depending on what the system has installed. The match relies on the
  // substitutes that the test main installs before any test runs.
  EXPECT_TRUE(window_font.family() == "IPAPGothic" || window_font.family() == "Noto Sans CJK JP")
      << window_font.family().toStdString();
  EXPECT_TRUE(list_font.family() == "IPAGothic" || list_font.family() == "Noto Sans Mono CJK JP")
      << list_font.family().toStdString();
  const QFontMetrics metrics(List_Process->font());
  // The narrowest and the widest letters take the same room only in a fixed-pitch font.
  EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiii")),
            metrics.horizontalAdvance(QStringLiteral("WWWW")));
}

TEST_F(Form, ShowsTheHandOverItsSevenActiveControls) {
  for (QWidget* control : std::initializer_list<QWidget*>{Chk_Start, Chk_Stop, Chk_Beep, Chk_Log,
                                                          Cmd_Hide, Cmd_End, lbl_URL}) {
    // Qt reports this shape for a cursor made from a picture, so the hot spot and picture size are
    // checked as well.
    EXPECT_EQ(control->cursor().shape(), Qt::BitmapCursor) << control;
    EXPECT_EQ(control->cursor().hotSpot(), QPoint(12, 1));
    EXPECT_EQ(control->cursor().pixmap().size(), QSize(32, 32));
  }
  // The list is not one of the seven and must keep another cursor.
  EXPECT_NE(List_Process->cursor().shape(), Qt::BitmapCursor);
}

TEST_F(Form, TabsThroughTheControlsInTheirOrder) {
  std::vector<QWidget*> order;
  QWidget* widget = List_Process;
  // The focus chain is a ring through the window's widgets, so the walk stops when it is back at
  // the list. It also passes widgets that Tab does not stop at.
  do {
    // Keeps just the Tab stops: a widget that takes focus by click alone lacks this bit.
    if (widget->focusPolicy() & Qt::TabFocus) order.push_back(widget);
    widget = widget->nextInFocusChain();
  } while (widget != List_Process);
  // The order is not that of the layout: Chk_Log comes before the other check boxes and Chk_Beep
  // after both buttons. The list is first because the walk starts there, and lbl_URL must not be a
  // stop although it shows the hand.
  const std::vector<QWidget*> expected = {List_Process, Chk_Log, Chk_Start, Chk_Stop,
                                          Cmd_Hide,     Cmd_End, Chk_Beep};
  EXPECT_EQ(order, expected);
}

}  // namespace
}  // namespace tolvane::qt
