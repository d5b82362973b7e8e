// The tool data of a delivered document's elements, kept in the settings by path: each entry
// follows its element's rename, move and delete, and only its element's (an element whose name
// begins with the same letters keeps its own); a reverted change puts the entries back.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/schema.h"
#include "platform/objsrv/testing_model.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

using Entries = QList<QPair<QString, QString>>;

Entries ToolSection(Model& m) {
  Entries out;
  m.ReadSection(QString::fromLatin1(kDeliveredToolSection), &out);
  return out;
}

QString ToolValueAt(TestingModel& t, const QString& path) {
  const ComPtr<IElement> e = t.Find(path);
  QString v;
  if (e) e->GetToolValue(QStringLiteral("K"), &v);
  return v;
}

struct FollowCase {
  const char* name;
  std::function<HRESULT(TestingModel&)> change;
  Entries entries;                  // the section afterwards, in its order
  std::vector<const char*> valued;  // paths that read "v" afterwards
};
void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class DeliveredToolDataTest : public ::testing::TestWithParam<FollowCase> {};

TEST_P(DeliveredToolDataTest, EntriesFollowTheirElementsOnly) {
  TestingModel t;
  t.Package(QStringLiteral("P/B/X"));
  t.Package(QStringLiteral("P/BC"));
  t.Package(QStringLiteral("Q"));
  t.model().SetDocumentDelivered(0, true);
  ASSERT_TRUE(t.model().DocumentDelivered(0));
  for (const char* p : {"/P/B", "/P/BC", "/P/B/X"})
    ASSERT_EQ(t.Find(QString::fromLatin1(p))->SetToolValue(QStringLiteral("K"), QStringLiteral("v")), S_OK) << p;
  ASSERT_EQ(ToolSection(t.model()), (Entries{{u"/P/B|K"_qs, u"v"_qs}, {u"/P/BC|K"_qs, u"v"_qs}, {u"/P/B/X|K"_qs, u"v"_qs}}));

  ASSERT_EQ(GetParam().change(t), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(ToolSection(t.model()), GetParam().entries);
  for (const char* p : GetParam().valued) EXPECT_EQ(ToolValueAt(t, QString::fromLatin1(p)), u"v"_qs) << p;
}

HRESULT Rename(TestingModel& t, const char* path, const char* name) {
  return t.Find(QString::fromLatin1(path))->SetShortName(QString::fromLatin1(name));
}

const FollowCase kFollowCases[] = {
    {"RenamedWithItsChildren", [](TestingModel& t) { return Rename(t, "/P/B", "D"); },
     {{u"/P/D|K"_qs, u"v"_qs}, {u"/P/BC|K"_qs, u"v"_qs}, {u"/P/D/X|K"_qs, u"v"_qs}},
     {"/P/D", "/P/BC", "/P/D/X"}},
    // Written after the rename, the value replaces the moved entry's (the section's index is
    // made again for the changed settings) instead of adding one more.
    {"RenamedThenWritten",
     [](TestingModel& t) {
       if (HRESULT hr = Rename(t, "/P/B", "D"); FAILED(hr)) return hr;
       return t.Find(u"/P/D"_qs)->SetToolValue(QStringLiteral("K"), QStringLiteral("w"));
     },
     {{u"/P/D|K"_qs, u"w"_qs}, {u"/P/BC|K"_qs, u"v"_qs}, {u"/P/D/X|K"_qs, u"v"_qs}},
     {"/P/BC", "/P/D/X"}},
    {"ChildRenamed", [](TestingModel& t) { return Rename(t, "/P/B/X", "Y"); },
     {{u"/P/B|K"_qs, u"v"_qs}, {u"/P/BC|K"_qs, u"v"_qs}, {u"/P/B/Y|K"_qs, u"v"_qs}},
     {"/P/B", "/P/BC", "/P/B/Y"}},
    {"Moved", [](TestingModel& t) { return t.model().MoveInto(t.Find(u"/P/B"_qs).Get(), t.Find(u"/Q"_qs).Get()); },
     {{u"/Q/B|K"_qs, u"v"_qs}, {u"/P/BC|K"_qs, u"v"_qs}, {u"/Q/B/X|K"_qs, u"v"_qs}},
     {"/Q/B", "/P/BC", "/Q/B/X"}},
    {"DeletedWithItsChildren", [](TestingModel& t) { return t.Find(u"/P/B"_qs)->Delete(); },
     {{u"/P/BC|K"_qs, u"v"_qs}},
     {"/P/BC"}},
    // The section's index is made again for the settings the revert puts back.
    {"RenameReverted",
     [](TestingModel& t) {
       if (HRESULT hr = t.Root()->BeginChangeSet(); FAILED(hr)) return hr;
       if (HRESULT hr = Rename(t, "/P/B", "D"); FAILED(hr)) return hr;
       if (ToolValueAt(t, u"/P/D"_qs) != u"v"_qs) return E_FAIL;
       return t.Root()->RevertChangeSet();
     },
     {{u"/P/B|K"_qs, u"v"_qs}, {u"/P/BC|K"_qs, u"v"_qs}, {u"/P/B/X|K"_qs, u"v"_qs}},
     {"/P/B", "/P/BC", "/P/B/X"}},
};

INSTANTIATE_TEST_SUITE_P(Changes, DeliveredToolDataTest, ::testing::ValuesIn(kFollowCases),
                         [](const ::testing::TestParamInfo<FollowCase>& i) { return std::string(i.param.name); });

}  // namespace
