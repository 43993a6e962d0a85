// The main window Tolvane_S with its panel, event list, options, buttons, labels and timer.
#pragma once

#include <QPushButton>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <string_view>

#include "platform/qt/event_list/event_lines.h"
#include "platform/qt/event_list/event_list_view.h"
#include "platform/qt/link_label.h"
#include "platform/qt/option_check_box.h"
#include "ui/form_layout.h"

namespace tolvane::qt {

// Twips per pixel of the window's lengths: Qt's device-independent pixels are 1/96 inch.
inline constexpr int kTwipsPerPixel = 15;

// A rectangle of the form's layout in pixels.
QRect PixelRect(const ui::TwipsRect& twips);

class Tolvane_S : public QWidget {
  Q_OBJECT

 public:
  // url is the text of lbl_URL, credit the text of the credit line lbl.
  Tolvane_S(const QString& url, const QString& credit);

  // With a taskbar entry (a normal window) or without one (a tool window). A shown window is
  // shown again after the change.
  void SetTaskbarEntry(bool entry);
  bool HasTaskbarEntry() const { return taskbar_entry_; }

  // The check box of an option: Chk_Start, Chk_Stop, Chk_Beep or Chk_Log.
  OptionCheckBox& Box(platform::Option option) const;
  // Adds a line (UTF-8; broken bytes show as replacement characters) to List_Process, below
  // the others.
  void AppendLine(std::string_view line);
  // The size of Pic_B in pixels.
  QSize PanelSize() const;
  // The text of lbl_URL.
  QString UrlText() const;
  // Timer1, which signals timerTicked every 500 ms while it runs.
  void StartTimer();
  void StopTimer();
  bool TimerRuns() const;

  // The controls carry their names as object names (Chk_Start, Cmd_End, ...), by which a test
  // or an accessibility tool finds them.

 signals:
  // The close box (or the window manager's close command) was used.
  void closeRequested();
  void timerTicked();
  void hideClicked();
  void endClicked();
  void urlClicked();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Before the window is mapped: keeps a window without a taskbar entry off the X11 taskbar and
  // pager too, and asks the window manager for the fixed frame with the close box only.
  void showEvent(QShowEvent* event) override;

 private:
  void NameControls();
  void LayOut();
  void SetLooks();
  void SetTabOrder();
  void ConnectSignals();

  bool taskbar_entry_ = false;

  EventLines* const lines_;  // before List_Process, which shows it
  QWidget* const Pic_B;
  EventListView* const List_Process;
  OptionCheckBox* const Chk_Start;
  OptionCheckBox* const Chk_Stop;
  OptionCheckBox* const Chk_Beep;
  OptionCheckBox* const Chk_Log;
  QPushButton* const Cmd_Hide;
  QPushButton* const Cmd_End;
  QLabel* const lbl;
  LinkLabel* const lbl_URL;
  QTimer* const Timer1;
};

}  // namespace tolvane::qt
