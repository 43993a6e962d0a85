// Status and Result: what a failure carries across a seam.
#include "base/status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace tolvane {
namespace {

TEST(StatusTest, AFailureFromAnErrnoValueTellsTheSystemsTextForIt) {
  const Status plain = Status::FromErrno(ENOENT);
  EXPECT_FALSE(plain.IsOk());
  EXPECT_EQ(plain.Code(), ENOENT);
  EXPECT_EQ(plain.Message(), std::strerror(ENOENT));
  EXPECT_EQ(Status::FromErrno(EACCES, "/x/Tolvane.ini").Message(),
            std::string("/x/Tolvane.ini: ") + std::strerror(EACCES));
  // Told in words, with or without a number behind it.
  EXPECT_EQ(Status::Error("it is a symbolic link", ELOOP).Message(), "it is a symbolic link");
  EXPECT_EQ(Status::Error("it is a symbolic link", ELOOP).Code(), ELOOP);
  EXPECT_FALSE(Status::Error("").IsOk());
  EXPECT_EQ(Status::Error("").Message(), "failed");
  // A failure whose number is 0 has no text of the C library's, which would read "Success".
  EXPECT_EQ(Status::FromErrno(0).Message(), "failed");
}

TEST(StatusTest, SuccessHasNeitherNumberNorText) {
  EXPECT_TRUE(Status::Ok().IsOk());
  EXPECT_TRUE(Status().IsOk());
  EXPECT_EQ(Status::Ok().Code(), 0);
  EXPECT_EQ(Status::Ok().Message(), "");
}

TEST(ResultTest, HoldsTheValueOrTheFailureThatKeptItFromBeingMade) {
  const Result<std::string> made = std::string("Tolvane.ini");
  ASSERT_TRUE(made.IsOk());
  EXPECT_EQ(*made, "Tolvane.ini");
  EXPECT_TRUE(made.GetStatus().IsOk());
  EXPECT_EQ(made.ValueOr("none"), "Tolvane.ini");

  const Result<std::string> failed = Status::FromErrno(ENOSPC);
  EXPECT_FALSE(failed.IsOk());
  EXPECT_EQ(failed.GetStatus().Code(), ENOSPC);
  EXPECT_EQ(failed.ValueOr("none"), "none");
  // A success with nothing in it would hand out a value that is not there: it is a failure.
  const Result<int> empty = Status::Ok();
  EXPECT_FALSE(empty.IsOk());
  EXPECT_FALSE(empty.GetStatus().IsOk());
}

}  // namespace
}  // namespace tolvane
