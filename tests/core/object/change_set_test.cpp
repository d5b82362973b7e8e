// What a multi-step write of the object layer leaves in the model, by what the write answers.
#include <stdexcept>

#include "core/object/change_set.h"
#include "object_fixture.h"

namespace {

namespace os = mr::objsrv;

class RunInChangeSetTest : public ObjectLayerTest {};

enum class WriteAnswer { kNothing, kTrue, kFalse, kNullPointer, kZero, kThrow };

struct ChangeSetCase {
  const char* name;
  WriteAnswer answer;
  bool kept;  // the written package is in the model afterwards
};

// Writes one package, then answers as the case says.
bool WriteAndAnswer(os::TestingModel& t, WriteAnswer answer) {
  auto write = [&] { t.Package(QStringLiteral("Written")); };
  switch (answer) {
    case WriteAnswer::kNothing:
      RunInChangeSet([&] { write(); });
      return true;
    case WriteAnswer::kTrue:
      return RunInChangeSet([&] { write(); return true; });
    case WriteAnswer::kFalse:
      return RunInChangeSet([&] { write(); return false; });
    case WriteAnswer::kNullPointer:
      return RunInChangeSet([&] { write(); return VSmartPtr<VDataItem>(); }) == nullptr;
    case WriteAnswer::kZero:
      return RunInChangeSet([&] { write(); return 0; }) == 0;
    case WriteAnswer::kThrow:
      try {
        RunInChangeSet([&] { write(); throw std::runtime_error("refused"); });
      } catch (const std::runtime_error&) {
        return true;
      }
      return false;
  }
  return false;
}

const ChangeSetCase kCases[] = {
    {"no answer commits", WriteAnswer::kNothing, true},
    {"true commits", WriteAnswer::kTrue, true},
    {"false reverts", WriteAnswer::kFalse, false},
    // Only a bool says "undo": an empty item or a zero is a result like any other.
    {"a null pointer commits", WriteAnswer::kNullPointer, true},
    {"a zero commits", WriteAnswer::kZero, true},
    {"an exception reverts and goes on", WriteAnswer::kThrow, false},
};

TEST_F(RunInChangeSetTest, WhatTheWriteAnswersDecidesCommitOrRevert) {
  for (const ChangeSetCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(t.Find(QStringLiteral("Written")));
    const bool answered = WriteAndAnswer(t, c.answer);
    EXPECT_EQ(answered, c.answer != WriteAnswer::kFalse);
    EXPECT_EQ(static_cast<bool>(t.Find(QStringLiteral("Written"))), c.kept);
    // The next case starts from the same model.
    if (auto written = t.Find(QStringLiteral("Written"))) {
      ASSERT_TRUE(SUCCEEDED(written->Delete()));
    }
  }
}

// Inside a set the caller opened, a write that gives up takes back its own steps only; the
// caller's steps stay for the caller to commit or revert.
TEST_F(RunInChangeSetTest, AWriteInsideAnOuterSetTakesBackOnlyItsOwnSteps) {
  for (const bool outerCommits : {true, false}) {
    SCOPED_TRACE(outerCommits ? "outer commits" : "outer reverts");
    {
      os::ChangeSetScope outer(t.Root());
      ASSERT_TRUE(outer.IsOpen());
      t.Package(QStringLiteral("Outer"));
      EXPECT_FALSE(RunInChangeSet([&] {
        t.Package(QStringLiteral("Inner"));
        return false;
      }));
      EXPECT_FALSE(t.Find(QStringLiteral("Inner")));
      EXPECT_TRUE(t.Find(QStringLiteral("Outer")));
      EXPECT_TRUE(RunInChangeSet([&] {
        t.Package(QStringLiteral("Kept"));
        return true;
      }));
      if (outerCommits) {
        ASSERT_TRUE(SUCCEEDED(outer.Commit()));
      }
    }
    EXPECT_FALSE(t.Find(QStringLiteral("Inner")));
    for (const char* name : {"Outer", "Kept"}) {
      auto e = t.Find(QString::fromLatin1(name));
      EXPECT_EQ(static_cast<bool>(e), outerCommits) << name;
      if (e) {
        ASSERT_TRUE(SUCCEEDED(e->Delete()));
      }
    }
  }
}

}  // namespace
