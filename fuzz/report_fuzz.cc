// The report's reader, pairing and writers under libFuzzer: any bytes, as a log, journal lines or
// both, cut in two anywhere, read without a fault; the sums hold together and the page is
// valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "report/display_text.h"
#include "report/html_writer.h"
#include "report/pairing.h"
#include "report/record_reader.h"
#include "report/table_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t cut = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);
  // A period from the second half of the first byte's choices: none, or a day.
  tolvane::report::Period period;
  if (data[0] & 0x80) {
    period.since = *tolvane::report::ParsePeriodBound("2026/12/20", false);
    period.until = *tolvane::report::ParsePeriodBound("2026/12/20", true);
  }
  tolvane::report::Pairing pairing(period, true);
  tolvane::report::RecordReader reader(pairing, [](const std::string&) {});
  reader.Begin("fuzz");
  reader.Feed(bytes.substr(0, cut));
  reader.Feed(bytes.substr(cut));
  reader.End();
  const std::vector<tolvane::report::ProgramTally> tallies = pairing.Finish();
  for (const tolvane::report::ProgramTally& tally : tallies) {
    // The time while some run went on holds the longest run, and a run lies in the period.
    if (tally.runs > 0 && (tally.total < tally.longest || tally.first_start < period.since ||
                           tally.last_stop > period.until || tally.first_start > tally.last_stop)) {
      std::abort();
    }
    if (tally.runs != static_cast<int64_t>(tally.kept_runs.size())) std::abort();
  }
  tolvane::report::TextTable(tallies);
  tolvane::report::TsvTable(tallies);
  const std::string page = tolvane::report::HtmlPage(tallies, {});
  if (tolvane::report::AsValidUtf8(page) != page) std::abort();
  return 0;
}
