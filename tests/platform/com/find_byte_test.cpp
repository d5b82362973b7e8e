// The byte search the readers and the load share: found at every place of a range, within the
// 16-byte steps and the tail after them, bytes above 127 as well, and the range's end where the
// byte is not in it (or stands just past it).
#include <gtest/gtest.h>

#include <string>

#include "platform/com/find_byte.h"

namespace {

TEST(FindByte, FindsTheFirstAtEveryPlaceAndTheEndWhereThereIsNone) {
  for (const char c : {'<', static_cast<char>(0xFE)}) {
    for (std::size_t size = 0; size <= 40; ++size) {
      std::string bytes(size + 1, 'a');
      bytes[size] = c;  // just past the range: never found
      const char* const begin = bytes.data();
      const char* const end = begin + size;
      EXPECT_EQ(mr::com::FindByte(begin, end, c), end) << size;
      for (std::size_t at = 0; at < size; ++at) {
        bytes[at] = c;
        if (at + 1 < size) bytes[at + 1] = c;  // a second one after it is not the first
        EXPECT_EQ(mr::com::FindByte(begin, end, c), begin + at) << size << " " << at;
        bytes[at] = 'a';
        if (at + 1 < size) bytes[at + 1] = 'a';
      }
    }
  }
}

}  // namespace
