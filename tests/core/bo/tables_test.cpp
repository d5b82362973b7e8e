/*
 * Checks rows and edge cases of the lookup tables for model kinds, icons and platform types, and
 * of the numeric text check. Unknown ids are asked for as well as known ones, because the
 * fallbacks differ: a null row, a default index, S_FALSE or E_INVALIDARG. The fatal error test
 * works differently: it swaps in static hooks, clears the guard before each report and takes the
 * hooks out again at its end.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "core/bo/definition_checks.h"
#include "core/bo/element_icons.h"
#include "core/bo/fatal_error.h"
#include "core/bo/model_kinds.h"
#include "core/bo/platform_types.h"

namespace {

TEST(ModelKinds, TableAndOwnerKinds) {
  ASSERT_NE(FindDisplayKind(62), nullptr);
  EXPECT_EQ(FindDisplayKind(62)->rule, DisplayRule::DataTypeText);
  EXPECT_EQ(FindDisplayKind(70)->rule, DisplayRule::QualifiedNameLenient);
  // Kinds 149, 256 and 257 share one interface id. Kind 350 has a row with a null id, so finding a
  // row does not promise a usable iid.
  EXPECT_EQ(FindDisplayKind(149)->iid, FindDisplayKind(256)->iid);
  EXPECT_EQ(FindDisplayKind(149)->iid, FindDisplayKind(257)->iid);
  EXPECT_TRUE(FindDisplayKind(350)->iid.IsNull());
  EXPECT_EQ(FindDisplayKind(83), nullptr);
  EXPECT_EQ(FindDisplayKind(-1), nullptr);
  EXPECT_EQ(GetOwnerKindSet().size(), 34u);
  EXPECT_TRUE(IsOwnerKind(62));
  EXPECT_TRUE(IsOwnerKind(345));
  EXPECT_FALSE(IsOwnerKind(243));
  EXPECT_FALSE(IsOwnerKind(73));
  EXPECT_FALSE(IsOwnerKind(-1));
  EXPECT_EQ(&GetOwnerKindSet(), &GetOwnerKindSet());
}

TEST(ElementIcons, KindIndexes) {
  // Ids without an icon of their own, here 0, -5 and 9999, fall back to index 21 rather than to an
  // error value.
  struct Case {
    int id;
    int index;
  } cases[] = {{85, 1},   {106, 2},  {93, 3},   {72, 6},   {167, 6},  {322, 11}, {63, 18},  {350, 19},
               {73, 28},  {77, 32},  {252, 35}, {323, 35}, {345, 40}, {210, 49}, {211, 49}, {70, 86},
               {243, 97}, {272, 102}, {277, 111}, {284, 125}, {351, 149}, {0, 21},  {-5, 21},  {9999, 21}};
  for (const auto& c : cases) EXPECT_EQ(GetKindImageIndex(c.id), c.index) << c.id;
}

TEST(PlatformTypes, Table) {
  QString name = "keep";
  // S_FALSE passes a SUCCEEDED test, so a caller has to compare with S_OK to know that the name
  // was written.
  EXPECT_EQ(GetPlatformTypeName(0, &name), S_FALSE);
  EXPECT_EQ(name, "keep");
  EXPECT_EQ(GetPlatformTypeName(11, &name), S_OK);
  EXPECT_EQ(name, "sint64");
  EXPECT_EQ(GetPlatformTypeGroup(8), 4);
  EXPECT_EQ(GetPlatformTypeGroup(12), 0);
  int v = 0;
  EXPECT_EQ(GetPlatformTypeEncoding(12, &v), E_INVALIDARG);
  EXPECT_EQ(GetPlatformTypeBitSize(1, &v), S_OK);
  EXPECT_EQ(v, 1);
  ASSERT_NE(FindPlatformTypeByName("uint16"), nullptr);
  EXPECT_EQ(FindPlatformTypeByName("uint16")->id, 3);
  EXPECT_EQ(FindPlatformTypeByName("UINT16"), nullptr);
  // The size goes up to the next width that holds it: encoding 12 with 12 bits gives id 3, uint16.
  // Encodings 1 and 12 give 0 above 64 bits, while 14 gives id 1 even for 99.
  struct Enc {
    int e, n, id;
  } encs[] = {{-1, 8, 0}, {0, 8, 5},  {1, 9, 6},   {1, 64, 11}, {1, 65, 0}, {6, 32, 8}, {6, 33, 9},
              {12, 8, 2}, {12, 12, 3}, {12, 64, 10}, {12, 65, 0}, {14, 99, 1}, {7, 8, 0}};
  for (const auto& c : encs) EXPECT_EQ(GetPlatformTypeIdForEncoding(c.e, c.n), c.id) << c.e << "/" << c.n;
  EXPECT_TRUE(IsRangeEncoding(1));
  EXPECT_TRUE(IsRangeEncoding(6));
  EXPECT_TRUE(IsRangeEncoding(12));
  EXPECT_FALSE(IsRangeEncoding(0));
}

TEST(PlatformTypes, RangeCandidates) {
  // The expected pairs hold a type id per group, with the overall pick under key 0. An open upper
  // bound of 256 gives the same as a closed 255. With 100.5 the pick moves to id 8, though groups
  // 2 and 3 keep their entries; 1e40 is beyond a 32-bit float and leaves only id 9.
  struct Case {
    double lo;
    bool loIn;
    double hi;
    bool hiIn;
    PlatformTypeCandidates expected;
  } cases[] = {
      {0, true, 255, true, {{0, 2}, {2, 2}, {3, 6}, {4, 8}}},
      {0, true, 1, true, {{0, 1}, {2, 1}, {3, 5}, {4, 8}}},
      {-1, true, 0, true, {{0, 1}, {3, 1}, {4, 8}}},
      {0, true, 256, false, {{0, 2}, {2, 2}, {3, 6}, {4, 8}}},
      {0, true, 100.5, true, {{0, 8}, {2, 2}, {3, 5}, {4, 8}}},
      {0, true, 1e40, true, {{0, 9}, {4, 9}}},
      {-40000, true, 40000, true, {{0, 7}, {3, 7}, {4, 8}}},
      {0, true, 70000, true, {{0, 4}, {2, 4}, {3, 7}, {4, 8}}},
  };
  for (const auto& c : cases) {
    PlatformTypeCandidates m;
    AddRangeCandidates(c.lo, c.loIn, c.hi, c.hiIn, m);
    EXPECT_EQ(m, c.expected) << c.lo << ".." << c.hi;
  }
}

TEST(DefinitionChecks, NumericValueText) {
  // A leading zero makes the text octal, so "017" passes and "08" below does not. Likewise ".0"
  // passes but "1." is refused.
  for (const char* ok : {"0x1F", "017", "0b101", "-12.5E3", "1e5", "True", "nan", ".0", "INF", "-inf", "0", "12", "false"}) {
    VARIANT_BOOL b = VARIANT_FALSE;
    EXPECT_EQ(IsNumericValueText(ok, &b), S_OK);
    EXPECT_EQ(b, VARIANT_TRUE) << ok;
  }
  // The last one is a value text as long as a damaged or hostile file may hold: refused, not a crash.
  const QByteArray huge = "1" + QByteArray(100000, '5');
  for (const QByteArray& bad : {QByteArray("1."), QByteArray("--1"), QByteArray("0x"), QByteArray("08"), QByteArray(""),
                                QByteArray("1,5"), QByteArray("abc"), huge}) {
    VARIANT_BOOL b = VARIANT_TRUE;
    IsNumericValueText(bad, &b);
    EXPECT_EQ(b, VARIANT_FALSE) << bad.left(20).constData();
  }
}

// The members are static because the hooks are set as plain function pointers, which carry no
// object.
struct FatalRecorder {
  static inline QString text;
  static inline QString caption;
  static inline int shown = 0;
  static inline int exitCode = -1;
  static void Present(const QString& t, const QString& c) {
    text = t;
    caption = c;
    ++shown;
    // A second failure while the box is showing is not shown again.
    ReportFatalError("second");
  }
  // Returns instead of ending the process, so the test can go on to read the recorded code.
  static void Terminate(int code) { exitCode = code; }
};

TEST(FatalError, ReportsOnceWithTypeAndMessage) {
  SetFatalErrorPresenter(&FatalRecorder::Present);
  SetFatalErrorTerminator(&FatalRecorder::Terminate);
  ResetFatalErrorGuardForTests();
  ReportUncaughtException(std::bad_alloc());
  EXPECT_EQ(FatalRecorder::shown, 1);
  EXPECT_EQ(FatalRecorder::caption, "Error");
  EXPECT_EQ(FatalRecorder::text,
            QString("Reason for the failure was an uncaught std::bad_alloc.\nError message: %1.\n").arg(std::bad_alloc().what()));
  EXPECT_EQ(FatalRecorder::exitCode, kFatalErrorExitCode);

  ResetFatalErrorGuardForTests();
  // The percent signs must come through unchanged: the message is not to be used as a format
  // string.
  ReportFatalError("100% done %s");
  EXPECT_EQ(FatalRecorder::text, "100% done %s");
  EXPECT_EQ(GetExceptionTypeName(std::runtime_error("x")), "std::runtime_error");
  SetFatalErrorPresenter(nullptr);
  SetFatalErrorTerminator(nullptr);
  ResetFatalErrorGuardForTests();
}

}  // namespace
