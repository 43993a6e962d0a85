// The event list as it grows, on the shown window: the CPU time of each added line, the memory
// each line holds beyond its text, and how long a click waits while lines keep arriving.
// Each size runs in a child process of its own, so that no size inherits another's heap. The
// window is shown on the display that Qt finds (Xvfb, or QT_QPA_PLATFORM=offscreen).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt/form_controls.h"
#include "platform/qt/tolvane_s.h"

namespace {

// What a child measured, handed to the parent through a pipe.
struct Measured {
  double cpu_ns_per_line = 0;      // the CPU time of the process per added line, with its paint
  double rss_bytes_per_line = 0;   // resident memory per line, less the line's own text
  double heap_bytes_per_line = 0;  // heap in use per line, less the line's own text
  double click_max_ms = 0;         // the longest wait of a click while lines arrive
  double click_median_ms = 0;
  double text_bytes_per_line = 0;  // the UTF-8 text of an average line
  bool ok = false;
};

// Lines of one look at 5,000 lines a minute, in 500 ms looks.
constexpr int kLinesPerLook = 42;

std::string Line(long number) {
  return "<Start> [2024/01/02 03:04:05] program-" + std::to_string(number % 100000);
}

double CpuNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

double ResidentBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) * 1024;
  }
  return 0;
}

double HeapInUse() { return static_cast<double>(mallinfo2().uordblks); }

// Lets the window lay out and paint what was added, as the event loop does after a look.
void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The child's work: the window shown with lines lines, then looks of kLinesPerLook lines each.
Measured MeasureAt(long lines, bool clicks) {
  int argc = 1;
  char name[] = "tolvane_bench_list_growth";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  tolvane::qt::Tolvane_S form(QStringLiteral("https://example.net/"), QStringLiteral("x"));
  tolvane::qt::FormEventList list(form);
  form.show();
  Settle();
  Measured measured;
  const double rss_before = ResidentBytes();
  const double heap_before = HeapInUse();
  double text = 0;
  for (long i = 0; i < lines; ++i) {
    const std::string line = Line(i);
    text += static_cast<double>(line.size());
    list.AppendLine(line);
    if (i % 10000 == 0) Settle();  // as the looks come, not all at once
  }
  Settle();
  measured.text_bytes_per_line = text / static_cast<double>(lines);
  measured.rss_bytes_per_line = (ResidentBytes() - rss_before - text) / static_cast<double>(lines);
  measured.heap_bytes_per_line = (HeapInUse() - heap_before - text) / static_cast<double>(lines);

  // The looks themselves: lines added, then the event loop's layout and paint; 200 looks, or
  // fewer (at least 5) when they take more than 5 s of CPU.
  const double cpu_start = CpuNanoseconds();
  long number = lines;
  int looks_done = 0;
  while (looks_done < 200 && (looks_done < 5 || CpuNanoseconds() - cpu_start < 5e9)) {
    for (int i = 0; i < kLinesPerLook; ++i) list.AppendLine(Line(number++));
    Settle();
    ++looks_done;
  }
  measured.cpu_ns_per_line = (CpuNanoseconds() - cpu_start) / (looks_done * kLinesPerLook);

  if (clicks) {
    // Lines at 5,000 a minute for ten seconds. A user's click comes every 97 ms whatever the
    // window is doing: another thread posts it, and its wait runs from then to the answer.
    QPushButton& button = *form.findChild<QPushButton*>(QStringLiteral("Cmd_Hide"));
    std::mutex mutex;
    std::deque<std::chrono::steady_clock::time_point> posted;
    std::vector<double> waits;
    QObject::connect(&button, &QPushButton::clicked, [&] {
      const std::lock_guard<std::mutex> lock(mutex);
      if (posted.empty()) return;
      waits.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                posted.front())
                          .count());
      posted.pop_front();
    });
    QTimer looks;
    QObject::connect(&looks, &QTimer::timeout, [&] {
      for (int i = 0; i < kLinesPerLook; ++i) list.AppendLine(Line(number++));
    });
    looks.start(500);
    const QPointF centre(button.width() / 2.0, button.height() / 2.0);
    const QPointF global = button.mapToGlobal(centre);
    std::atomic<bool> clicking = true;
    std::thread user([&] {
      auto next = std::chrono::steady_clock::now();
      while (clicking) {
        next += std::chrono::milliseconds(97);
        std::this_thread::sleep_until(next);
        {
          const std::lock_guard<std::mutex> lock(mutex);
          posted.push_back(std::chrono::steady_clock::now());
        }
        QCoreApplication::postEvent(
            &button, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                     Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(
            &button, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                                     Qt::NoButton, Qt::NoModifier));
      }
    });
    QTimer::singleShot(10000, &app, &QCoreApplication::quit);
    QApplication::exec();
    clicking = false;
    user.join();
    // Clicks still unanswered at the end have waited at least until now.
    for (const auto& at : posted) {
      waits.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - at).count());
    }
    if (!waits.empty()) {
      std::sort(waits.begin(), waits.end());
      measured.click_max_ms = waits.back();
      measured.click_median_ms = waits[waits.size() / 2];
    }
  }
  measured.ok = true;
  return measured;
}

// Runs MeasureAt in a child process and answers what it measured.
Measured InChild(long lines, bool clicks) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    const Measured measured = MeasureAt(lines, clicks);
    const ssize_t written = write(ends[1], &measured, sizeof measured);
    _exit(written == static_cast<ssize_t>(sizeof measured) ? 0 : 1);
  }
  close(ends[1]);
  Measured measured;
  if (child < 0 || read(ends[0], &measured, sizeof measured) != sizeof measured) measured = {};
  close(ends[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return measured;
}

void BM_ListGrowth(benchmark::State& state) {
  const long lines = state.range(0);
  const bool clicks = state.range(1) != 0;
  Measured measured;
  for (auto _ : state) {
    measured = InChild(lines, clicks);
    state.SetIterationTime(measured.cpu_ns_per_line / 1e9);
  }
  if (!measured.ok) {
    state.SkipWithError("the child did not measure (no display? set QT_QPA_PLATFORM=offscreen)");
    return;
  }
  state.counters["cpu_us_per_line"] = measured.cpu_ns_per_line / 1e3;
  state.counters["rss_B_per_line"] = measured.rss_bytes_per_line;
  state.counters["heap_B_per_line"] = measured.heap_bytes_per_line;
  state.counters["text_B_per_line"] = measured.text_bytes_per_line;
  if (clicks) {
    state.counters["click_max_ms"] = measured.click_max_ms;
    state.counters["click_median_ms"] = measured.click_median_ms;
  }
}
// Goals: cpu_us_per_line at 1,000,000 lines within 1.2 times that at 100; at most 100 bytes a
// line beyond its text; click_max_ms at most 50 while 5,000 lines a minute arrive.
BENCHMARK(BM_ListGrowth)
    ->ArgNames({"lines", "clicks"})
    ->Args({100, 1})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000000, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
