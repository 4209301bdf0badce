#include "Error.h"

#include <gtest/gtest.h>

#include "text/Text.h"

namespace tavrin {
namespace {

// what() is how tests, logs and the last guard read a message; it must be the bytes every
// other UTF-8 the program writes would be, lone surrogates included.
TEST(Error, WhatIsTheMessageInUtf8AsTheProgramWritesIt) {
  for (const Text& message :
       {Text(u"'24:00' is not a valid time"), Text(u"Cannot open file \"/tmp/\u00E9\u00DF\"."),
        Text(u"a\xD800z"), Text(u"end\xD83D"), Text(u"\U0001F600 \u4E2D"), Text()}) {
    const Error error(message);
    EXPECT_EQ(error.what(), Utf16ToUtf8(message));
    EXPECT_EQ(error.message(), message);
  }
}

}  // namespace
}  // namespace tavrin
