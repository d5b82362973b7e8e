#include <gtest/gtest.h>

#include "fuzz/console_targets.h"
#include "tests/fuzz_replay.h"

// Every system-information input the fuzzer found, and the seed files, keep its property.
TEST(FuzzRegression, SystemInfoInputs) {
  ReplayFuzzInputs({QStringLiteral(MR_TEST_DATA "/fuzz/systeminfo")}, mr::fuzz::CheckSystemInfoInput);
}
