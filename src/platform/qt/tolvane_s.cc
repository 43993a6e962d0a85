// Tolvane_S: every control with its text, place and size, fonts, colours, cursor and tab order.
#include "platform/qt/tolvane_s.h"

#include <QCloseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QShowEvent>

#include "platform/qt/fonts.h"
#include "platform/qt/pictures.h"
#include "platform/qt/x11_frame.h"
#include "platform/qt/x11_taskbar.h"

namespace tolvane::qt {

namespace {

// The fixed frame: title bar with icon, title and close box, neither minimise nor maximise.
constexpr Qt::WindowFlags kFrameHints = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

const QColor kBackground(192, 192, 192);

}  // namespace

QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
               height / kTwipsPerPixel);
}

Tolvane_S::Tolvane_S(const QString& url, const QString& credit)
    : QWidget(nullptr, Qt::Tool | kFrameHints),
      Pic_B(new QWidget(this)),
      List_Process(new QListWidget(Pic_B)),
      Chk_Start(new OptionCheckBox(QStringLiteral("開始したﾌﾟﾛｸﾞﾗﾑを監視"), Pic_B)),
      Chk_Stop(new OptionCheckBox(QStringLiteral("終了したﾌﾟﾛｸﾞﾗﾑを監視"), Pic_B)),
      Chk_Beep(new OptionCheckBox(QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ開始時は音で知らせる"), Pic_B)),
      Chk_Log(new OptionCheckBox(QStringLiteral("ﾛｸﾞﾌｧｲﾙに記録する (CSV)"), Pic_B)),
      Cmd_Hide(new QPushButton(QStringLiteral("非表示"), Pic_B)),
      Cmd_End(new QPushButton(QStringLiteral("終了"), Pic_B)),
      lbl(new QLabel(credit, Pic_B)),
      lbl_URL(new LinkLabel(url, Pic_B)),
      Timer1(new QTimer(this)) {
  setWindowTitle(QStringLiteral("トルヴァン"));
  setWindowIcon(WindowIcon());
  Timer1->setInterval(500);
  SetLooks();
  LayOut();
  SetTabOrder();
}

void Tolvane_S::LayOut() {
  Pic_B->setGeometry(TwipsRect(0, 0, 9735, 4335));
  setFixedSize(Pic_B->size());  // the client area holds just the panel
  List_Process->setGeometry(TwipsRect(180, 180, 9315, 2985));
  Chk_Start->setGeometry(TwipsRect(180, 3300, 2295, 195));
  Chk_Stop->setGeometry(TwipsRect(180, 3540, 2295, 195));
  Chk_Beep->setGeometry(TwipsRect(2940, 3300, 2895, 195));
  Chk_Log->setGeometry(TwipsRect(2940, 3540, 2595, 195));
  Cmd_Hide->setGeometry(TwipsRect(6840, 3360, 1275, 375));
  Cmd_End->setGeometry(TwipsRect(8160, 3360, 1275, 375));
  // The two labels take the size of their text; the credit line stands left of the address.
  lbl_URL->move(TwipsRect(2880, 3900, 0, 0).topLeft());
  lbl_URL->adjustSize();
  lbl->move(TwipsRect(180, 3900, 0, 0).topLeft());
  lbl->adjustSize();
}

void Tolvane_S::SetLooks() {
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kBackground);
  palette.setColor(QPalette::WindowText, Qt::black);
  setPalette(palette);
  setAutoFillBackground(true);
  setFont(WindowFont());
  Pic_B->setFont(PanelFont());
  Pic_B->setFocusPolicy(Qt::NoFocus);
  List_Process->setFont(ListFont());
  List_Process->setSelectionMode(QAbstractItemView::SingleSelection);
  // The list scrolls only up and down: a line wider than the list is cut at its right edge,
  // and no horizontal scroll bar ever covers its last row.
  List_Process->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  List_Process->setTextElideMode(Qt::ElideNone);
  QScrollBar* across = List_Process->horizontalScrollBar();
  connect(across, &QScrollBar::rangeChanged, across, [across](int, int maximum) {
    if (maximum != 0) across->setRange(0, 0);
  });
  const QCursor hand = HandCursor();
  for (QWidget* control : std::initializer_list<QWidget*>{Chk_Start, Chk_Stop, Chk_Beep, Chk_Log,
                                                          Cmd_Hide, Cmd_End, lbl, lbl_URL}) {
    control->setFont(WindowFont());  // the panel's font is not theirs
  }
  for (QWidget* control : std::initializer_list<QWidget*>{Chk_Start, Chk_Stop, Chk_Beep, Chk_Log,
                                                          Cmd_Hide, Cmd_End, lbl_URL}) {
    control->setCursor(hand);
  }
  QFont underlined = WindowFont();
  underlined.setUnderline(true);
  lbl_URL->setFont(underlined);
  lbl_URL->setTextFormat(Qt::PlainText);
  lbl->setTextFormat(Qt::PlainText);
  for (QLabel* label : std::initializer_list<QLabel*>{lbl, lbl_URL}) {
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    label->setFocusPolicy(Qt::NoFocus);
  }
}

void Tolvane_S::SetTabOrder() {
  // The labels take no focus; the rest follow the window's tab indexes 1 to 9.
  setTabOrder(List_Process, Chk_Log);
  setTabOrder(Chk_Log, Chk_Start);
  setTabOrder(Chk_Start, Chk_Stop);
  setTabOrder(Chk_Stop, Cmd_Hide);
  setTabOrder(Cmd_Hide, Cmd_End);
  setTabOrder(Cmd_End, Chk_Beep);
}

void Tolvane_S::SetTaskbarEntry(bool entry) {
  if (entry == HasTaskbarEntry()) return;
  const bool shown = isVisible();
  setWindowFlags((entry ? Qt::Window : Qt::Tool) | kFrameHints);
  if (shown) show();
}

bool Tolvane_S::HasTaskbarEntry() const { return windowType() == Qt::Window; }

void Tolvane_S::showEvent(QShowEvent* event) {
  // A tool window's type alone leaves it to the window manager whether a taskbar lists it.
  if (!event->spontaneous()) {
    SetX11TaskbarSkip(*this, !HasTaskbarEntry());
    SetX11FixedFrame(*this);
  }
  QWidget::showEvent(event);
}

void Tolvane_S::closeEvent(QCloseEvent* event) {
  // Closing the window ends the program: the exit sequence runs and the window goes with it.
  emit closeRequested();
  event->accept();
}

}  // namespace tolvane::qt
