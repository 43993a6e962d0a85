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
  EXPECT_FALSE(plain.ok());
  EXPECT_EQ(plain.code(), ENOENT);
  EXPECT_EQ(plain.message(), std::strerror(ENOENT));
  EXPECT_EQ(Status::FromErrno(EACCES, "/x/Tolvane.ini").message(),
            std::string("/x/Tolvane.ini: ") + std::strerror(EACCES));
  // Told in words, with or without a number behind it.
  EXPECT_EQ(Status::Error("it is a symbolic link", ELOOP).message(), "it is a symbolic link");
  EXPECT_EQ(Status::Error("it is a symbolic link", ELOOP).code(), ELOOP);
  EXPECT_FALSE(Status::Error("").ok());
  EXPECT_EQ(Status::Error("").message(), "failed");
}

TEST(StatusTest, SuccessHasNeitherNumberNorText) {
  EXPECT_TRUE(Status::Ok().ok());
  EXPECT_TRUE(Status().ok());
  EXPECT_EQ(Status::Ok().code(), 0);
  EXPECT_EQ(Status::Ok().message(), "");
}

TEST(ResultTest, HoldsTheValueOrTheFailureThatKeptItFromBeingMade) {
  const Result<std::string> made = std::string("Tolvane.ini");
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(*made, "Tolvane.ini");
  EXPECT_TRUE(made.status().ok());

  const Result<std::string> failed = Status::FromErrno(ENOSPC);
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.status().code(), ENOSPC);
  EXPECT_EQ(failed.ValueOr("none"), "none");
  // A success with nothing in it would hand out a value that is not there: it is a failure.
  const Result<int> empty = Status::Ok();
  EXPECT_FALSE(empty.ok());
  EXPECT_FALSE(empty.status().ok());
}

}  // namespace
}  // namespace tolvane
