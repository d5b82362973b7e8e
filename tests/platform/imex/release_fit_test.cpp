// What a tree holds that an older release cannot, and what of it can be dropped.
#include <gtest/gtest.h>

#include <string>

#include "platform/imex/arxml_reader.h"
#include "platform/imex/release_fit.h"
#include "tests/schema_check.h"

using namespace mr::imex;
namespace arschema = mr::xml::arschema;

namespace {

arschema::VersionMask FitRelease(const char* r) { return arschema::VersionByRelease(r)->bit; }

// A 4.2.1 behaviour holding `events` in its EVENTS, a runnable "Run" and a short name.
std::string FitBehaviour(const std::string& events, const std::string& name = "Ib") {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<AUTOSAR xmlns="http://autosar.org/schema/r4.0" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
 xsi:schemaLocation="http://autosar.org/schema/r4.0 AUTOSAR_4-2-1.xsd"><AR-PACKAGES><AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
<APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Swc</SHORT-NAME><INTERNAL-BEHAVIORS><SWC-INTERNAL-BEHAVIOR>
<SHORT-NAME>)" + name + R"(</SHORT-NAME><EVENTS>)" + events + R"(</EVENTS><RUNNABLES><RUNNABLE-ENTITY><SHORT-NAME>Run</SHORT-NAME>
<SYMBOL>Run</SYMBOL></RUNNABLE-ENTITY></RUNNABLES></SWC-INTERNAL-BEHAVIOR></INTERNAL-BEHAVIORS>
</APPLICATION-SW-COMPONENT-TYPE></ELEMENTS></AR-PACKAGE></AR-PACKAGES></AUTOSAR>)";
}

const std::string kFitInit = R"(<INIT-EVENT><SHORT-NAME>Init</SHORT-NAME>
<START-ON-EVENT-REF DEST="RUNNABLE-ENTITY">/P/Swc/Ib/Run</START-ON-EVENT-REF></INIT-EVENT>)";
// A timing event whose admin data point at the init event: a DEST 4.0.3 does not have.
const std::string kFitTimingWithSdx = R"(<TIMING-EVENT><SHORT-NAME>Cyclic</SHORT-NAME><ADMIN-DATA><SDGS><SDG GID="Origin">
<SDX-REF DEST="INIT-EVENT">/P/Swc/Ib/Init</SDX-REF></SDG></SDGS></ADMIN-DATA>
<START-ON-EVENT-REF DEST="RUNNABLE-ENTITY">/P/Swc/Ib/Run</START-ON-EVENT-REF><PERIOD>0.01</PERIOD></TIMING-EVENT>)";

}  // namespace

// Every write is judged in the release it is written in, a newer one and the files' own too: a
// name over 128 characters is refused by every release. An order the files had already is the
// checker's to report, unless the tree was read in no release.
TEST(ReleaseFit, EveryWriteIsJudgedInTheReleaseItIsWrittenIn) {
  const auto text = [](const std::string& name, bool outOfOrder) {
    const std::string category = "<CATEGORY>IDENTICAL</CATEGORY>", desc = "<DESC><L-2 L=\"EN\">d</L-2></DESC>";
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<AUTOSAR xmlns="http://autosar.org/schema/r4.0" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
 xsi:schemaLocation="http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd"><AR-PACKAGES><AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
<COMPU-METHOD><SHORT-NAME>)" + name + "</SHORT-NAME>" + (outOfOrder ? category + desc : desc + category) +
           "</COMPU-METHOD></ELEMENTS></AR-PACKAGE></AR-PACKAGES></AUTOSAR>";
  };
  const struct {
    std::string name;
    bool outOfOrder;
    arschema::VersionMask own;
    const char* target;
    int items;
  } cases[] = {
      {std::string(129, 'N'), false, FitRelease("4.4.0"), "4.4.0", 1},
      {std::string(129, 'N'), false, FitRelease("4.4.0"), "4.5.0", 1},
      {std::string(129, 'N'), false, FitRelease("4.4.0"), "4.6.0", 1},
      {std::string(129, 'N'), false, FitRelease("4.4.0"), "4.3.1", 1},
      {std::string(125000, 'N'), false, FitRelease("4.4.0"), "4.6.0", 1},
      {std::string(128, 'N'), false, FitRelease("4.4.0"), "4.6.0", 0},
      {"Cm", true, FitRelease("4.4.0"), "4.6.0", 0},
      {"Cm", true, FitRelease("4.4.0"), "4.0.3", 0},
      {"Cm", true, kReadInNoRelease, "4.6.0", 1},
      {"Cm", false, FitRelease("4.4.0"), "4.6.0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.name.size()) + " characters" + (c.outOfOrder ? ", out of order" : "") + " into " + c.target);
    const std::string t = text(c.name, c.outOfOrder);
    mr::xml::DocTree tree;
    ASSERT_TRUE(ReadArxmlMemory(t.data(), t.size(), QStringLiteral("Cm.arxml"), tree).ok);
    for (bool drop : {false, true}) {
      const ReleaseFit fit = FitToRelease(tree, c.own, FitRelease(c.target), drop, {});
      EXPECT_EQ(int(fit.kept.size()), c.items);
      EXPECT_TRUE(fit.dropped.empty());  // a name and an order cannot go
      EXPECT_FALSE(tree.Modified());
    }
  }
  // Not a release: nothing to judge by.
  mr::xml::DocTree tree;
  const std::string t = text(std::string(129, 'N'), false);
  ASSERT_TRUE(ReadArxmlMemory(t.data(), t.size(), QStringLiteral("Cm.arxml"), tree).ok);
  EXPECT_TRUE(FitToRelease(tree, FitRelease("4.4.0"), 0, false, {}).Fits());
}

// A category no release allows counts in every release written, whatever the files' own release
// made of it (read in it, or carried over by a conversion), and can be left out.
TEST(ReleaseFit, WhatATreeReadInNoReleaseHoldsCountsInEveryRelease) {
  const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<AUTOSAR xmlns="http://autosar.org/schema/r4.0" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
 xsi:schemaLocation="http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd"><AR-PACKAGES><AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
<COMPU-METHOD><SHORT-NAME>Names</SHORT-NAME><CATEGORY>TEXT-TABLE</CATEGORY></COMPU-METHOD>
</ELEMENTS></AR-PACKAGE></AR-PACKAGES></AUTOSAR>)";
  const struct {
    arschema::VersionMask own;
    const char* target;
    int items;
  } cases[] = {{FitRelease("4.6.0"), "4.1.3", 1}, {FitRelease("4.4.0"), "4.4.0", 1}, {FitRelease("4.4.0"), "4.6.0", 1},
               {kReadInNoRelease, "4.1.3", 1}, {kReadInNoRelease, "4.6.0", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.target) + (c.own == kReadInNoRelease ? " from no release" : ""));
    for (bool drop : {false, true}) {
      mr::xml::DocTree tree;
      ASSERT_TRUE(ReadArxmlMemory(text.data(), text.size(), QStringLiteral("Cm.arxml"), tree).ok);
      const ReleaseFit fit = FitToRelease(tree, c.own, FitRelease(c.target), drop, {});
      ASSERT_EQ(int(fit.kept.size() + fit.dropped.size()), c.items);
      if (c.items == 0) continue;
      const UnsupportedItem& item = drop ? fit.dropped.front() : fit.kept.front();
      EXPECT_EQ(item.path, QStringLiteral("/P/Names"));
      EXPECT_TRUE(item.what.startsWith(QStringLiteral("CATEGORY: ")) && item.what.contains(QStringLiteral("TEXT-TABLE")))
          << item.what.toStdString();
      EXPECT_TRUE(item.droppable);
      EXPECT_EQ(fit.Fits(), drop);
      if (drop) {
        EXPECT_EQ(mr::test::SchemaFindings(tree, FitRelease(c.target)).join(u'\n').toStdString(), "");
      }
    }
  }
}

// Character data by the chosen release's own facets: the categories of later releases' form,
// which 4.0 and 4.1 refuse ("[A-Z][A-Z_]*"), are found and can go; the release that takes them
// finds nothing.
TEST(ReleaseFit, AValueIsJudgedByTheChosenReleasesOwnPattern) {
  const struct {
    const char* category;
    const char* target;
    int items;
  } cases[] = {{"TextTable", "4.1.3", 1}, {"VALUE2", "4.0.3", 1}, {"ServiceComponent", "4.1.3", 1},
               {"TEXTTABLE", "4.1.3", 0}, {"TextTable", "4.2.1", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.category) + " in " + c.target);
    const std::string text = std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<AUTOSAR xmlns="http://autosar.org/schema/r4.0" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
 xsi:schemaLocation="http://autosar.org/schema/r4.0 AUTOSAR_00049.xsd"><AR-PACKAGES><AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
<COMPU-METHOD><SHORT-NAME>Names</SHORT-NAME><CATEGORY>)") + c.category + R"(</CATEGORY></COMPU-METHOD>
</ELEMENTS></AR-PACKAGE></AR-PACKAGES></AUTOSAR>)";
    for (bool drop : {false, true}) {
      mr::xml::DocTree tree;
      ASSERT_TRUE(ReadArxmlMemory(text.data(), text.size(), QStringLiteral("Cm.arxml"), tree).ok);
      const ReleaseFit fit = FitToRelease(tree, FitRelease("4.6.0"), FitRelease(c.target), drop, {});
      ASSERT_EQ(int(fit.kept.size() + fit.dropped.size()), c.items);
      if (c.items == 0) continue;
      const UnsupportedItem& item = drop ? fit.dropped.front() : fit.kept.front();
      EXPECT_EQ(item.path, QStringLiteral("/P/Names"));
      EXPECT_TRUE(item.what.startsWith(QStringLiteral("CATEGORY: \"%1\" does not match [A-Z][A-Z_]*").arg(QLatin1String(c.category))))
          << item.what.toStdString();
      EXPECT_TRUE(item.droppable);
      if (drop) {
        EXPECT_EQ(mr::test::SchemaFindings(tree, FitRelease(c.target)).join(u'\n').toStdString(), "");
      }
    }
  }
}

TEST(ReleaseFit, EachKindOfItemIsFoundAndDroppedWhereItCanGo) {
  struct Case {
    const char* what;
    std::string events, name;
    const char* target;
    std::vector<QString> found;  // the items' "<path>: <what>" beginnings
    int droppable;               // how many of them go with drop
  };
  const Case cases[] = {
      {"an element the release does not have", kFitInit, "Ib", "4.0.3", {"/P/Swc/Ib/Init: INIT-EVENT: "}, 1},
      {"the same element where the release has it", kFitInit, "Ib", "4.1.3", {}, 0},
      {"a DEST of a later release", kFitInit + kFitTimingWithSdx, "Ib", "4.0.3",
       {"/P/Swc/Ib/Init: INIT-EVENT: ", "/P/Swc/Ib/Cyclic: ADMIN-DATA/SDGS/SDG/SDX-REF: DEST \"INIT-EVENT\""}, 2},
      {"a name the release refuses stays", kFitInit, "Ib__Old", "4.0.3",
       {"/P/Swc/Ib__Old: SHORT-NAME: ", "/P/Swc/Ib__Old/Init: INIT-EVENT: "}, 1},
      // No release takes a name over 128 characters: the files' own refuses it too, and still it
      // is never written.
      {"a name over 128 characters stays", "", std::string(129, 'L'), "4.1.3",
       {QStringLiteral("/P/Swc/%1: SHORT-NAME: ").arg(QString(129, u'L'))}, 0},
      {"a name of 128 characters is written", "", std::string(128, 'L'), "4.1.3", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = FitBehaviour(c.events, c.name);
    for (bool drop : {false, true}) {
      mr::xml::DocTree tree;
      ASSERT_TRUE(ReadArxmlMemory(text.data(), text.size(), QStringLiteral("Fit.arxml"), tree).ok);
      const ReleaseFit fit = FitToRelease(tree, FitRelease("4.2.1"), FitRelease(c.target), drop,
                                          [](const QString&) { return QStringLiteral("Fit.arxml"); });
      std::vector<UnsupportedItem> all = fit.kept;
      all.insert(all.end(), fit.dropped.begin(), fit.dropped.end());
      ASSERT_EQ(all.size(), c.found.size()) << (all.empty() ? std::string() : UnsupportedItemText(all[0]).toStdString());
      for (const QString& f : c.found) {
        const bool named = std::any_of(all.begin(), all.end(), [&](const UnsupportedItem& i) {
          return i.file == QStringLiteral("Fit.arxml") && (i.path + QStringLiteral(": ") + i.what).startsWith(f);
        });
        EXPECT_TRUE(named) << f.toStdString();
      }
      EXPECT_EQ(int(fit.dropped.size()), drop ? c.droppable : 0)
          << (fit.kept.empty() ? std::string() : UnsupportedItemText(fit.kept.back()).toStdString());
      EXPECT_EQ(fit.kept.size(), c.found.size() - fit.dropped.size());
      // What is dropped is all the target had against the tree: no other finding comes with it.
      if (drop && fit.Fits()) {
        EXPECT_EQ(mr::test::SchemaFindings(tree, FitRelease(c.target)).join(u'\n').toStdString(), "");
      }
      if (!drop) {
        EXPECT_FALSE(tree.Modified());
      }
    }
  }
}
