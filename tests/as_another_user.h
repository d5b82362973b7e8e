#pragma once
// Runs `work` as the user "nobody" where the test runs as root (who may write every file, so that
// read-only files and folders would not count); as any other user, as that user. The folders
// `work` reaches must let that user pass: keep them in /tmp (a test run's own temporary folder
// is its user's alone).
#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace mr::test {

inline void AsAnotherUser(const std::function<void()>& work) {
  if (::geteuid() != 0) return work();
  ASSERT_EQ(::setegid(65534), 0);
  ASSERT_EQ(::seteuid(65534), 0);
  work();
  ASSERT_EQ(::seteuid(0), 0);
  ASSERT_EQ(::setegid(0), 0);
}

}  // namespace mr::test
