// Tolvane_S: every control with its text, place and size, fonts, colours, cursor and tab order.
#include "platform/qt/tolvane_s.h"

#include <QCloseEvent>
#include <QPalette>
#include <QShowEvent>

#include "platform/qt/fonts.h"
#include "platform/qt/pictures.h"
#include "platform/qt/x11_connection.h"
#include "platform/qt/x11_frame.h"
#include "platform/qt/x11_taskbar.h"

namespace tolvane::qt {

namespace {

// The fixed frame: title bar with icon, title and close box, neither minimise nor maximise.
constexpr Qt::WindowFlags kFrameHints = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

const QColor kBackground(ui::kBackColor.red, ui::kBackColor.green, ui::kBackColor.blue);

QString Caption(const ui::CaptionedControl& control) { return QString::fromUtf8(control.caption); }

// A window without a taskbar entry is a tool window. On X11 it stays a normal window for Qt and
// takes the tool window's type and states from SetX11FixedFrame and SetX11TaskbarSkip: Qt would
// make a tool window the transient of the application's hidden group leader, and KWin offers
// minimise on a transient.
Qt::WindowFlags Flags(bool taskbar_entry) {
  const bool tool = !taskbar_entry && X11Connection() == nullptr;
  return (tool ? Qt::Tool : Qt::Window) | kFrameHints;
}

}  // namespace

QRect PixelRect(const ui::TwipsRect& twips) {
  return QRect(twips.left / kTwipsPerPixel, twips.top / kTwipsPerPixel,
               twips.width / kTwipsPerPixel, twips.height / kTwipsPerPixel);
}

Tolvane_S::Tolvane_S(const QString& url, const QString& credit)
    : QWidget(nullptr, Flags(false)),
      lines_(new EventLines(this)),
      Pic_B(new QWidget(this)),
      List_Process(new EventListView(Pic_B)),
      Chk_Start(new OptionCheckBox(Caption(ui::kForm.Chk_Start), Pic_B)),
      Chk_Stop(new OptionCheckBox(Caption(ui::kForm.Chk_Stop), Pic_B)),
      Chk_Beep(new OptionCheckBox(Caption(ui::kForm.Chk_Beep), Pic_B)),
      Chk_Log(new OptionCheckBox(Caption(ui::kForm.Chk_Log), Pic_B)),
      Cmd_Hide(new QPushButton(Caption(ui::kForm.Cmd_Hide), Pic_B)),
      Cmd_End(new QPushButton(Caption(ui::kForm.Cmd_End), Pic_B)),
      lbl(new QLabel(credit, Pic_B)),
      lbl_URL(new LinkLabel(url, Pic_B)),
      Timer1(new QTimer(this)) {
  setWindowTitle(QString::fromUtf8(ui::kTitle));
  setWindowIcon(WindowIcon());
  Timer1->setInterval(ui::kTimer1Interval);
  NameControls();
  SetLooks();
  LayOut();
  SetTabOrder();
  ConnectSignals();
}

void Tolvane_S::NameControls() {
  Pic_B->setObjectName(QStringLiteral("Pic_B"));
  List_Process->setObjectName(QStringLiteral("List_Process"));
  Chk_Start->setObjectName(QStringLiteral("Chk_Start"));
  Chk_Stop->setObjectName(QStringLiteral("Chk_Stop"));
  Chk_Beep->setObjectName(QStringLiteral("Chk_Beep"));
  Chk_Log->setObjectName(QStringLiteral("Chk_Log"));
  Cmd_Hide->setObjectName(QStringLiteral("Cmd_Hide"));
  Cmd_End->setObjectName(QStringLiteral("Cmd_End"));
  lbl->setObjectName(QStringLiteral("lbl"));
  lbl_URL->setObjectName(QStringLiteral("lbl_URL"));
  Timer1->setObjectName(QStringLiteral("Timer1"));
}

void Tolvane_S::ConnectSignals() {
  connect(Timer1, &QTimer::timeout, this, &Tolvane_S::timerTicked);
  connect(Cmd_Hide, &QPushButton::clicked, this, &Tolvane_S::hideClicked);
  connect(Cmd_End, &QPushButton::clicked, this, &Tolvane_S::endClicked);
  connect(lbl_URL, &LinkLabel::clicked, this, &Tolvane_S::urlClicked);
}

OptionCheckBox& Tolvane_S::Box(platform::Option option) const {
  switch (option) {
    case platform::Option::kStart:
      return *Chk_Start;
    case platform::Option::kStop:
      return *Chk_Stop;
    case platform::Option::kBeep:
      return *Chk_Beep;
    case platform::Option::kLog:
      break;
  }
  return *Chk_Log;
}

void Tolvane_S::AppendLine(std::string_view line) { lines_->Append(line); }

QSize Tolvane_S::PanelSize() const { return Pic_B->size(); }

QString Tolvane_S::UrlText() const { return lbl_URL->text(); }

void Tolvane_S::StartTimer() { Timer1->start(); }

void Tolvane_S::StopTimer() { Timer1->stop(); }

bool Tolvane_S::TimerRuns() const { return Timer1->isActive(); }

void Tolvane_S::LayOut() {
  const ui::FormLayout& form = ui::kForm;
  Pic_B->setGeometry(PixelRect(form.Pic_B));
  setFixedSize(Pic_B->size());  // the client area holds just the panel
  List_Process->setGeometry(PixelRect(form.List_Process));
  Chk_Start->setGeometry(PixelRect(form.Chk_Start.place));
  Chk_Stop->setGeometry(PixelRect(form.Chk_Stop.place));
  Chk_Beep->setGeometry(PixelRect(form.Chk_Beep.place));
  Chk_Log->setGeometry(PixelRect(form.Chk_Log.place));
  Cmd_Hide->setGeometry(PixelRect(form.Cmd_Hide.place));
  Cmd_End->setGeometry(PixelRect(form.Cmd_End.place));
  // The two labels take the size of their text.
  lbl_URL->move(PixelRect(form.lbl_URL).topLeft());
  lbl_URL->adjustSize();
  lbl->move(PixelRect(form.lbl).topLeft());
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
  // The list scrolls only up and down (EventListView): a line wider than the list is cut at its
  // right edge, and no horizontal scroll bar ever covers its last row.
  List_Process->setModel(lines_);
  // Enter on a focused button presses it, as Space does: Qt gives the key to buttons only in a
  // dialog unless they are told.
  Cmd_Hide->setAutoDefault(true);
  Cmd_End->setAutoDefault(true);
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
  taskbar_entry_ = entry;
  setWindowFlags(Flags(entry));
  if (shown) show();
}

void Tolvane_S::showEvent(QShowEvent* event) {
  // A tool window's type alone leaves it to the window manager whether a taskbar lists it.
  if (!event->spontaneous()) {
    SetX11TaskbarSkip(*this, !HasTaskbarEntry());
    SetX11FixedFrame(*this, HasTaskbarEntry());
  }
  QWidget::showEvent(event);
}

void Tolvane_S::closeEvent(QCloseEvent* event) {
  // Closing the window ends the program: the exit sequence runs and the window goes with it.
  emit closeRequested();
  event->accept();
}

}  // namespace tolvane::qt
