// The mixed-type flag as the name index keeps it, against a scan of the whole index, through
// random edits of a workspace whose files repeat the shared packages.
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/document_load.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/testing_model.h"
#include "xml_fixture.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// Three files as one tool per component writes them: the shared packages repeated in each, UUIDs,
// tabs and CRLF in one, a compact one, a comment; the same names under several packages and
// kinds, but no path of two kinds in two files yet.
const char* const kFileA =
    "\r\n\t<AR-PACKAGE UUID=\"0d6f3a52-0001-4c1e-8a0b-000000000001\">\r\n\t\t<SHORT-NAME>Shared</SHORT-NAME>\r\n"
    "\t\t<AR-PACKAGES>\r\n\t\t\t<AR-PACKAGE UUID=\"0d6f3a52-0001-4c1e-8a0b-000000000002\">\r\n"
    "\t\t\t\t<SHORT-NAME>P</SHORT-NAME>\r\n\t\t\t\t<ELEMENTS>\r\n"
    "\t\t\t\t\t<UNIT UUID=\"0d6f3a52-0001-4c1e-8a0b-000000000003\"><SHORT-NAME>X</SHORT-NAME></UNIT>\r\n"
    "\t\t\t\t\t<UNIT UUID=\"0d6f3a52-0001-4c1e-8a0b-000000000004\"><SHORT-NAME>Y</SHORT-NAME></UNIT>\r\n"
    "\t\t\t\t</ELEMENTS>\r\n\t\t\t</AR-PACKAGE>\r\n\t\t</AR-PACKAGES>\r\n\t</AR-PACKAGE>\r\n";
const char* const kFileB =
    "<AR-PACKAGE UUID=\"0d6f3a52-0001-4c1e-8a0b-000000000001\"><SHORT-NAME>Shared</SHORT-NAME><AR-PACKAGES>"
    "<AR-PACKAGE UUID=\"0d6f3a52-0001-4c1e-8a0b-000000000002\"><SHORT-NAME>P</SHORT-NAME><ELEMENTS>"
    "<UNIT UUID=\"0d6f3a52-0001-4c1e-8a0b-000000000003\"><SHORT-NAME>X</SHORT-NAME></UNIT></ELEMENTS></AR-PACKAGE>"
    "<AR-PACKAGE UUID=\"0d6f3a52-0002-4c1e-8a0b-000000000001\"><SHORT-NAME>Q</SHORT-NAME><ELEMENTS>"
    "<SW-BASE-TYPE UUID=\"0d6f3a52-0002-4c1e-8a0b-000000000002\"><SHORT-NAME>X</SHORT-NAME><CATEGORY>FIXED_LENGTH</CATEGORY></SW-BASE-TYPE>"
    "</ELEMENTS></AR-PACKAGE></AR-PACKAGES></AR-PACKAGE>";
const char* const kFileC = R"(
  <AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME>
    <AR-PACKAGES>
      <!-- from the component's own tool -->
      <AR-PACKAGE><SHORT-NAME>Q</SHORT-NAME>
        <ELEMENTS>
          <SW-BASE-TYPE><SHORT-NAME>Z</SHORT-NAME></SW-BASE-TYPE>
        </ELEMENTS>
      </AR-PACKAGE>
      <AR-PACKAGE><SHORT-NAME>R</SHORT-NAME><ELEMENTS /></AR-PACKAGE>
    </AR-PACKAGES>
  </AR-PACKAGE>)";
// What file c is read again as: a unit beside file b's base type X.
const char* const kFileCAgain = R"(
  <AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><AR-PACKAGES>
    <AR-PACKAGE><SHORT-NAME>Q</SHORT-NAME><ELEMENTS>
      <UNIT><SHORT-NAME>X</SHORT-NAME></UNIT>
    </ELEMENTS></AR-PACKAGE>
  </AR-PACKAGES></AR-PACKAGE>)";

std::vector<ComPtr<IElement>> ElementsOfKind(TestingModel& t, int kind) {
  ComPtr<ICollection> c;
  t.Root()->GetElementsOfKind(kind, &c);
  int n = 0;
  c->GetCount(&n);
  std::vector<ComPtr<IElement>> out;
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    if (c->GetItem(i, &e) == S_OK) out.push_back(e);
  }
  return out;
}

// One random edit; refusals (a name taken) are part of the game. `ask` compares the flag with
// the scan, also inside change sets.
void RandomEdit(TestingModel& t, std::mt19937& rng, int depth, const std::function<void()>& ask) {
  auto pick = [&](const std::vector<ComPtr<IElement>>& v) { return v.empty() ? ComPtr<IElement>() : v[rng() % v.size()]; };
  const int kinds[] = {kind::kUnit, kind::kBaseType, kind::kPackage};
  const auto packages = ElementsOfKind(t, kind::kPackage);
  const auto any = ElementsOfKind(t, kinds[rng() % std::size(kinds)]);
  static const char* const names[] = {"X", "Y", "Z", "P", "Q"};
  const QString name = QString::fromLatin1(names[rng() % std::size(names)]);
  ComPtr<IElement> out;
  switch (rng() % 7) {
    case 0:
      if (auto p = pick(packages)) t.Root()->CreateElement(kinds[rng() % std::size(kinds)], p.Get(), name, -1, &out);
      break;
    case 1:
      if (auto e = pick(any)) e->SetShortName(name);
      break;
    case 2:
      if (auto e = pick(any); e && rng() % 3 != 0) e->Delete();
      break;
    case 3:
      if (auto e = pick(any); e && !packages.empty()) t.Service()->MoveInto(e.Get(), pick(packages).Get());
      break;
    case 4:
      if (depth < 2) {
        ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
        const int n = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < n; ++i) {
          RandomEdit(t, rng, depth + 1, ask);
          if (rng() % 2) ask();
        }
        if (rng() % 2) t.Root()->RevertChangeSet();
        else t.Root()->CommitChangeSet();
      }
      break;
    case 5: {
      ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
      t.model().ReplaceDocument(2, TreeFromPackages(rng() % 2 ? kFileCAgain : kFileC));
      if (rng() % 3 == 0) t.Root()->RevertChangeSet();
      else t.Root()->CommitChangeSet();
      break;
    }
    case 6:
      // Another tool's file comes in: one element under a shared package.
      if (depth == 0 && t.model().DocumentCount() < 8) {
        static const char* const tags[] = {"UNIT", "SW-BASE-TYPE", "AR-PACKAGE"};
        const QByteArray tag = tags[rng() % std::size(tags)];
        const QByteArray inner = tag == "AR-PACKAGE" ? "<AR-PACKAGES><" + tag + "><SHORT-NAME>" + name.toLatin1() +
                                                           "</SHORT-NAME></" + tag + "></AR-PACKAGES>"
                                                     : "<ELEMENTS><" + tag + "><SHORT-NAME>" + name.toLatin1() +
                                                           "</SHORT-NAME></" + tag + "></ELEMENTS>";
        t.model().AddDocument(QStringLiteral("more%1.arxml").arg(t.model().DocumentCount()),
                              TreeFromPackages("<AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><AR-PACKAGES><AR-PACKAGE>"
                                               "<SHORT-NAME>" + QByteArray(rng() % 2 ? "P" : "Q") + "</SHORT-NAME>" +
                                               inner + "</AR-PACKAGE></AR-PACKAGES></AR-PACKAGE>"));
      }
      break;
  }
  mr::com::ClearErrorInfo();
}

TEST(ObjsrvMixedTypes, TheFlagFollowsEditsAsAScanOfTheWholeIndex) {
  int mixed = 0, unmixed = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    TestingModel t;
    t.model().AddDocument(QStringLiteral("a.arxml"), TreeFromPackages(kFileA));
    t.model().AddDocument(QStringLiteral("b.arxml"), TreeFromPackages(kFileB));
    t.model().AddDocument(QStringLiteral("c.arxml"), TreeFromPackages(kFileC));
    std::mt19937 rng(seed);
    // Asked after every edit, or after a few (the index then holds several keys to read).
    const int every = 1 + static_cast<int>(seed % 3);
    int step = 0;
    const auto ask = [&] {
      VARIANT_BOOL flag = VARIANT_FALSE;
      ASSERT_EQ(t.Root()->GetMixedTypeFlag(&flag), S_OK);
      const bool scan = t.model().impl().MixedTypesByScan();
      ASSERT_EQ(flag != VARIANT_FALSE, scan) << "seed " << seed << " step " << step;
      ++(scan ? mixed : unmixed);
    };
    for (; step < 60; ++step) {
      if (step % every == 0) ask();
      RandomEdit(t, rng, 0, ask);
      if (HasFatalFailure()) return;
    }
  }
  // The game met both answers often.
  EXPECT_GT(mixed, 50);
  EXPECT_GT(unmixed, 50);
}

// A workspace read in one batch, as an open reads it, answers as the scan, mixed or not.
TEST(ObjsrvMixedTypes, ABatchLoadAnswersAsTheScan) {
  for (const char* c : {kFileC, kFileCAgain}) {
    TestingModel t;
    std::vector<DocumentInput> inputs;
    inputs.push_back({QStringLiteral("a.arxml"), TreeFromPackages(kFileA), false});
    inputs.push_back({QStringLiteral("b.arxml"), TreeFromPackages(kFileB), false});
    inputs.push_back({QStringLiteral("c.arxml"), TreeFromPackages(c), false});
    AddDocuments(t.model(), std::move(inputs));
    VARIANT_BOOL flag = VARIANT_FALSE;
    ASSERT_EQ(t.Root()->GetMixedTypeFlag(&flag), S_OK);
    EXPECT_EQ(flag != VARIANT_FALSE, c == kFileCAgain);
    EXPECT_EQ(flag != VARIANT_FALSE, t.model().impl().MixedTypesByScan());
  }
}

}  // namespace
