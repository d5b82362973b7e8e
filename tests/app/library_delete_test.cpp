// Delete in the library tree on the demo workspace with a units file as a measurement tool
// writes it: what other elements still use is refused in words before any question, what
// nothing uses goes after the confirmation, and a selection goes whole or not at all.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>

#include "app/application.h"
#include "app_fixture.h"
#include "platform/intermediate/library_tree_model.h"
#include "platform/intermediate/main_window.h"
#include "platform/objsrv/roles.h"
#include "design_program/program_editors.h"
#include "tests/util/scripted_runner.h"
#include "tests/schema_check.h"
#include "core/object/data_manager.h"

namespace {

using namespace mr::intermediate;
using mr::com::ComPtr;
using mr::objsrv::IElement;

constexpr int kBaseTypesLibraryDelete = 106, kUnitsLibraryDelete = 107, kCompuMethodsLibraryDelete = 108;
constexpr int kKindBaseTypeLibraryDelete = 124, kKindUnitLibraryDelete = 125;

class LibraryDeleteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    // The units file joins the demo workspace as one more file reference.
    QFile units(QStringLiteral(MR_TEST_DATA "/app/Units.arxml"));
    ASSERT_TRUE(units.open(QIODevice::ReadOnly));
    demo_.Write(QStringLiteral("Units.arxml"), units.readAll());
    QByteArray mcf = demo_.Read(QStringLiteral("Demo.mcf"));
    const int end = mcf.lastIndexOf("</MCF>");
    ASSERT_GT(end, 0);
    mcf.insert(end, "  <FILEREF>\n    <ARXML ROOTITEM=\"PACKAGE\">Units.arxml</ARXML>\n  </FILEREF>\n");
    demo_.Write(QStringLiteral("Demo.mcf"), mcf);
    BeforeOpen();
    ASSERT_TRUE(app_.InitInstance({demo_.Mcf()}));
    ASSERT_TRUE(app_.Workspace().IsOpen());
    window_ = app_.MainWindow();
    ASSERT_TRUE(window_);
  }
  virtual void BeforeOpen() {}
  ComPtr<IElement> Element(int category, const QString& name) { return LibraryElement(window_, category, name); }
  bool Delete(int node, const ElementList& elements) {
    return app_.ExecuteCommand(kCmdDelete, node, kContextLibraryWindow, elements);
  }
  // The one box shown: a warning with an OK button only, no question.
  void ExpectOneRefusal(const QStringList& texts) {
    ASSERT_EQ(runner_.boxes.size(), 1u);
    const ScriptedRunner::Box& box = runner_.boxes[0];
    EXPECT_EQ(box.flags & 0xF, MB_OK) << box.text.toStdString();
    for (const QString& t : texts) EXPECT_TRUE(box.text.contains(t)) << t.toStdString() << " in " << box.text.toStdString();
  }

  DemoCopy demo_;
  ScriptedRunner runner_;
  VMerovanPNTApp app_;
  VProgramEditors editors_{&app_};
  VIntermediateMainWindow* window_ = nullptr;
};

TEST_F(LibraryDeleteTest, ReferencedElementsAreRefusedNamingTheirReferrers) {
  struct Case {
    int category, kind;
    const char* name;
    QStringList texts;
  };
  const Case cases[] = {
      {kBaseTypesLibraryDelete, kKindBaseTypeLibraryDelete, "sint8",
       {u"The item sint8 cannot be deleted because it is referenced by other element(s)."_qs, u"<DimStep>"_qs}},
      {kUnitsLibraryDelete, kKindUnitLibraryDelete, "Kmh", {u"Kmh"_qs, u"referenced"_qs, u"<Speed_Linear>"_qs}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runner_.boxes.clear();
    const auto e = Element(c.category, QString::fromLatin1(c.name));
    ASSERT_TRUE(e);
    EXPECT_TRUE(Delete(c.kind, {e}));
    ExpectOneRefusal(c.texts);
    EXPECT_TRUE(Element(c.category, QString::fromLatin1(c.name)));
  }
  EXPECT_FALSE(app_.Workspace().IsModified());
}

TEST_F(LibraryDeleteTest, AtMostTenReferrersAreNamed) {
  const auto lux = Element(kUnitsLibraryDelete, u"Lux"_qs);
  ASSERT_TRUE(lux);
  Delete(kKindUnitLibraryDelete, {lux});
  ExpectOneRefusal({u"<Lux_01>"_qs, u"<Lux_10>"_qs, u",\n ...."_qs});
  EXPECT_FALSE(runner_.boxes[0].text.contains(u"Lux_11"_qs));
  EXPECT_TRUE(Element(kUnitsLibraryDelete, u"Lux"_qs));
}

TEST_F(LibraryDeleteTest, AnUnusedElementGoesAfterTheConfirmation) {
  const auto candela = Element(kUnitsLibraryDelete, u"Candela"_qs);
  ASSERT_TRUE(candela);
  runner_.answers = {IDNO};
  Delete(kKindUnitLibraryDelete, {candela});
  ASSERT_EQ(runner_.boxes.size(), 1u);
  EXPECT_EQ(runner_.boxes[0].flags & 0xF, MB_YESNO);
  EXPECT_TRUE(runner_.boxes[0].text.contains(u"Candela"_qs));
  EXPECT_TRUE(Element(kUnitsLibraryDelete, u"Candela"_qs));
  EXPECT_FALSE(app_.Workspace().IsModified());

  runner_.answers = {IDYES};
  Delete(kKindUnitLibraryDelete, {candela});
  EXPECT_FALSE(Element(kUnitsLibraryDelete, u"Candela"_qs));
  EXPECT_TRUE(app_.Workspace().IsModified());
}

TEST_F(LibraryDeleteTest, ARefusedMultiSelectionChangesNothing) {
  const auto candela = Element(kUnitsLibraryDelete, u"Candela"_qs);
  const auto sint8 = Element(kBaseTypesLibraryDelete, u"sint8"_qs);
  ASSERT_TRUE(candela && sint8);
  const QByteArray before = demo_.Read(u"Units.arxml"_qs);
  runner_.answers = {IDYES, IDYES};
  Delete(kNodeMultiple, {sint8, candela});
  ExpectOneRefusal({u"sint8"_qs, u"<DimStep>"_qs});
  EXPECT_TRUE(Element(kUnitsLibraryDelete, u"Candela"_qs));
  EXPECT_TRUE(Element(kBaseTypesLibraryDelete, u"sint8"_qs));
  EXPECT_FALSE(app_.Workspace().IsModified());
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_EQ(demo_.Read(u"Units.arxml"_qs), before);
}

TEST_F(LibraryDeleteTest, LockedAndReadOnlyElementsAreRefusedInWords) {
  const auto candela = Element(kUnitsLibraryDelete, u"Candela"_qs);
  ASSERT_TRUE(candela);
  ASSERT_TRUE(app_.ExecuteCommand(kCmdLock, kKindUnitLibraryDelete, kContextLibraryWindow, {candela}));
  runner_.boxes.clear();
  runner_.answers = {IDYES};
  Delete(kKindUnitLibraryDelete, {candela});
  ExpectOneRefusal({u"Candela"_qs, u"locked"_qs});
  EXPECT_TRUE(Element(kUnitsLibraryDelete, u"Candela"_qs));
}

// The units file cannot be written: a delete of one of its elements says so, naming the file.
class ReadOnlyLibraryDeleteTest : public LibraryDeleteTest {
 protected:
  void BeforeOpen() override {
    QFile::setPermissions(demo_.Path(QStringLiteral("Units.arxml")), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  }
};

TEST_F(ReadOnlyLibraryDeleteTest, TheRefusalNamesTheReadOnlyFile) {
  const auto candela = Element(kUnitsLibraryDelete, u"Candela"_qs);
  ASSERT_TRUE(candela);
  runner_.boxes.clear();
  runner_.answers = {IDYES};
  Delete(kKindUnitLibraryDelete, {candela});
  ExpectOneRefusal({u"Candela"_qs, u"read-only"_qs, QFileInfo(demo_.Path(u"Units.arxml"_qs)).absoluteFilePath()});
  EXPECT_TRUE(Element(kUnitsLibraryDelete, u"Candela"_qs));
}

// Paste on a package of the read-only units file alone: offered when the package would take what was
// copied, and it says why it does nothing, naming the file; what the package would not take
// (the package itself) leaves Paste off and silent.
TEST_F(ReadOnlyLibraryDeleteTest, APasteIntoAPackageOfTheReadOnlyFileSaysWhy) {
  auto* lib = window_->Library();
  // The package of the speed methods lies in the units file alone.
  QModelIndex units = lib->CategoryIndex(kCompuMethodsLibraryDelete);
  for (const QString& name : {u"Demo"_qs, u"SpeedMethods"_qs}) {
    if (lib->canFetchMore(units)) lib->fetchMore(units);
    QModelIndex next;
    for (int i = 0; i < lib->rowCount(units); ++i)
      if (lib->index(i, 0, units).data().toString() == name) next = lib->index(i, 0, units);
    units = next;
  }
  ASSERT_TRUE(units.isValid() && lib->IsPackageRow(units));
  const ComPtr<IElement> package = lib->ElementAt(units);
  const ComPtr<IElement> kmh = Element(kUnitsLibraryDelete, u"Kmh"_qs);
  ASSERT_TRUE(package && kmh);
  const struct {
    const char* copied;
    ComPtr<IElement> element;
    int kind;
    bool offered;
  } cases[] = {{"a unit", kmh, kKindUnitLibraryDelete, true}, {"the package", package, kNodePackage, false}};
  const QByteArray before = demo_.Read(u"Units.arxml"_qs);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copied);
    ASSERT_TRUE(app_.ExecuteCommand(kCmdCopy, c.kind, kContextLibraryWindow, {c.element}));
    runner_.boxes.clear();
    QMenu menu;
    window_->FillLibraryMenu(&menu, units);
    QAction* paste = nullptr;
    for (QAction* a : menu.actions())
      if (a->objectName() == QString::number(kCmdPaste)) paste = a;
    ASSERT_TRUE(paste);
    EXPECT_EQ(paste->isEnabled(), c.offered);
    if (!c.offered) continue;
    paste->trigger();
    ExpectOneRefusal({u"SpeedMethods"_qs, u"read-only"_qs, QFileInfo(demo_.Path(u"Units.arxml"_qs)).absoluteFilePath()});
  }
  EXPECT_EQ(lib->rowCount(units), 1);
  EXPECT_FALSE(app_.Workspace().IsModified());
  EXPECT_EQ(demo_.Read(u"Units.arxml"_qs), before);
}

TEST_F(LibraryDeleteTest, AnElementDeletedWithAllItsReferrersLeavesNoDanglingReference) {
  const auto kmh = Element(kUnitsLibraryDelete, u"Kmh"_qs);
  const auto method = Element(kCompuMethodsLibraryDelete, u"Speed_Linear"_qs);
  ASSERT_TRUE(kmh && method);
  runner_.answers = {IDYES};
  Delete(kNodeMultiple, {method, kmh});
  ASSERT_EQ(runner_.boxes.size(), 1u);
  EXPECT_EQ(runner_.boxes[0].flags & 0xF, MB_YESNO);
  EXPECT_FALSE(Element(kUnitsLibraryDelete, u"Kmh"_qs));
  EXPECT_FALSE(Element(kCompuMethodsLibraryDelete, u"Speed_Linear"_qs));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));

  // The console checker finds every reference of the saved workspace resolved.
  QProcess checker;
  checker.setProcessChannelMode(QProcess::MergedChannels);
  checker.start(QStringLiteral(MR_BINARY_DIR "/bin/MRWspChecker"),
                {u"-d"_qs, demo_.Mcf(), u"-m"_qs, u"InteriorLight"_qs, u"-er"_qs});
  ASSERT_TRUE(checker.waitForFinished(120000));
  const QString out = QString::fromUtf8(checker.readAll());
  EXPECT_EQ(checker.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains(u"No unresolved references found."_qs)) << out.toStdString();
}

}  // namespace
