#include "write/Spool.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "support/Adif.h"
#include "support/Environment.h"
#include "support/TempDir.h"

namespace tavrin {
namespace {

// Whether the bytes stay in memory or spill into the unnamed file, they come out whole and in
// order, and no file is left with a name.
TEST(Spool, GivesBackEveryByteInOrderFromMemoryOrItsUnnamedFile) {
  const test::TempDir tmp;
  const test::ScopedEnvironment tmpdir({{"TMPDIR", tmp.path().c_str()}});
  for (const std::size_t limit : {std::size_t{0}, std::size_t{5}, std::size_t{1000}}) {
    SCOPED_TRACE(limit);
    Spool spool(limit);
    std::string expected;
    for (int i = 0; i < 300; ++i) {
      const std::string piece = std::to_string(i) + ",";
      spool.Write(piece);
      expected += piece;
    }
    spool.Write(std::string(3 << 20, 'z'));  // more than one read back
    expected += std::string(3 << 20, 'z');
    EXPECT_EQ(spool.size(), expected.size());
    EXPECT_EQ(test::FolderNames(tmp.path()), std::vector<std::string>{});
    test::StringSink sink;
    spool.CopyTo(sink);
    spool.CopyTo(sink);
    EXPECT_TRUE(sink.bytes() == expected + expected);
  }
}

TEST(Spool, AnEmptySpoolWritesNothing) {
  Spool spool;
  test::StringSink sink;
  spool.CopyTo(sink);
  EXPECT_EQ(sink.bytes(), "");
}

}  // namespace
}  // namespace tavrin
