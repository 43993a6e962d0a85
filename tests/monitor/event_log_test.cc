// The log's backlog: records that could not be written wait, in order, and are never lost silently.
#include "monitor/event_log.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_runtime.h"

namespace tolvane::monitor {
namespace {

// Drives the log against a fake disk that can refuse the file or run out of room, then compares
// the file's bytes and the warnings. Records that fail to be written wait in memory, and a later
// Append, a Flush or the log's destruction tries them again. The tests block and read this very
// path, so it must be the one the log writes to.
constexpr char kLog[] = "/opt/tolvane/Tolvane.csv";

class LogTest : public ::testing::Test {
 protected:
  fakes::FakeFiles files;
  fakes::FakeFolder folder;
  fakes::FakeDiagnostics diagnostics;
  // Declared last and so destroyed first: its destructor may still write waiting records and warn
  // through the fakes above.
  EventLog log{files, folder, diagnostics};
};

TEST_F(LogTest, FailedRecordsAreWrittenInOrderAheadOfTheNextOne) {
  log.Append("1\r\n");
  files.unwritable.insert(kLog);
  log.Append("2\r\n");
  log.Append("3\r\n");
  EXPECT_EQ(log.Waiting(), 2u);
  EXPECT_EQ(files.files[kLog], "1\r\n");

  files.unwritable.clear();
  // The backlog goes out before the new record, which keeps the file in order.
  log.Append("4\r\n");
  EXPECT_EQ(files.files[kLog], "1\r\n2\r\n3\r\n4\r\n");
  EXPECT_EQ(log.Waiting(), 0u);
}

// A disk that frees room for some of the waiting records but not for all: those that fit go in,
// oldest first and whole, and the rest wait for the next try, also at the end of the run.
TEST_F(LogTest, WaitingRecordsThatFitAreWrittenWhenNotAllDo) {
  files.room = 0;
  log.Append("1\r\n");
  log.Append("2\r\n");
  log.Append("3\r\n");
  // Room for two records of 3 bytes: 1 and 2 go in, while 3 and the new 4 wait.
  files.room = 6;
  log.Append("4\r\n");
  EXPECT_EQ(files.files[kLog], "1\r\n2\r\n");
  EXPECT_EQ(log.Waiting(), 2u);
  files.room = 3;
  // Record 3 fits and 4 does not. Flush is the last try, so 4 is reported as lost.
  log.Flush();
  EXPECT_EQ(files.files[kLog], "1\r\n2\r\n3\r\n");
  ASSERT_FALSE(diagnostics.warnings.empty());
  EXPECT_EQ(diagnostics.warnings.back(),
            std::string("1 record could not be written to the log file ") + kLog +
                " (No space left on device) and are lost");
}

TEST_F(LogTest, UserIsToldOncePerFailureEpisodeAndOnRecovery) {
  files.unwritable.insert(kLog);
  log.Append("a\r\n");
  log.Append("b\r\n");
  ASSERT_EQ(diagnostics.warnings.size(), 1u);
  EXPECT_EQ(diagnostics.warnings[0],
            std::string("cannot write the log file ") + kLog +
                " (it is not a regular file); its records are kept in memory until it can be "
                "written again");

  files.unwritable.clear();
  log.Append("c\r\n");
  ASSERT_EQ(diagnostics.warnings.size(), 2u);
  // Counts a and b; c arrived with the recovery and never waited.
  EXPECT_NE(diagnostics.warnings[1].find("2 waiting records"), std::string::npos);

  files.unwritable.insert(kLog);
  log.Append("d\r\n");
  // Recovery ended the first episode, so a new failure warns again.
  EXPECT_EQ(diagnostics.warnings.size(), 3u);
}

TEST_F(LogTest, BacklogIsBoundedAndSaysHowManyWereLost) {
  files.unwritable.insert(kLog);
  const std::string record(1000, 'x');
  // Ten records more than the backlog can hold, so some must be dropped.
  const size_t records = EventLog::kBacklogBytes / record.size() + 10;
  for (size_t i = 0; i < records; ++i) log.Append(record);
  EXPECT_LE(log.Waiting() * record.size(), EventLog::kBacklogBytes);

  files.unwritable.clear();
  log.Append("last\r\n");
  EXPECT_NE(diagnostics.warnings.back().find("older ones were lost"), std::string::npos);
  EXPECT_EQ(files.files[kLog].substr(files.files[kLog].size() - 6), "last\r\n");
}

}  // namespace
}  // namespace tolvane::monitor

namespace tolvane::monitor {
namespace {

TEST(LogEndTest, WaitingRecordsAreWrittenWhenTheProgramEnds) {
  fakes::FakeFiles files;
  fakes::FakeFolder folder;
  fakes::FakeDiagnostics diagnostics;
  {
    EventLog log{files, folder, diagnostics};
    files.unwritable.insert(kLog);
    log.Append("1\r\n");
    log.Append("2\r\n");
    // No Append follows, so the destructor has to write both records.
    files.unwritable.clear();
  }
  EXPECT_EQ(files.files[kLog], "1\r\n2\r\n");
}

TEST(LogEndTest, RecordsThatStillCannotBeWrittenAreNamedAsLost) {
  fakes::FakeFiles files;
  fakes::FakeFolder folder;
  fakes::FakeDiagnostics diagnostics;
  files.unwritable.insert(kLog);
  {
    EventLog log{files, folder, diagnostics};
    log.Append("1\r\n");
    log.Append("2\r\n");
  }
  // The first warning came with the first failure, the second from the destructor.
  ASSERT_EQ(diagnostics.warnings.size(), 2u);
  EXPECT_EQ(diagnostics.warnings[1],
            std::string("2 records could not be written to the log file ") + kLog +
                " (it is not a regular file) and are lost");
}

}  // namespace
}  // namespace tolvane::monitor
