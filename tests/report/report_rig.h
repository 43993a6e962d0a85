// The report's tests: lines of input read through RecordReader into a Pairing, with what the
// reader told kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/pairing.h"
#include "report/record_reader.h"

namespace tolvane::report {

struct ReadResult {
  std::vector<ProgramTally> tallies;
  std::vector<std::string> told;
  int64_t records = 0;
};

// input as one input named "in", fed in pieces of chunk bytes (0: all at once).
inline ReadResult ReadAll(std::string_view input, Period period = {}, bool keep_runs = false,
                          size_t chunk = 0, RecordReader::NameDecoder decode = {}) {
  ReadResult result;
  Pairing pairing(period, keep_runs);
  RecordReader reader(
      pairing, [&](const std::string& message) { result.told.push_back(message); }, decode);
  reader.Begin("in");
  if (chunk == 0) chunk = input.size() + 1;
  for (size_t at = 0; at < input.size(); at += chunk) reader.Feed(input.substr(at, chunk));
  reader.End();
  result.records = reader.Records();
  result.tallies = pairing.Finish();
  return result;
}

}  // namespace tolvane::report
