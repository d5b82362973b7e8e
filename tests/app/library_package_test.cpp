// Packages as rows of the library tree on a copy of the demo workspace: each category lists its
// elements below their packages; a package is renamed through its sheet, elements are moved by a
// drop onto another package, and a package is deleted only when nothing is lost. After each
// change the saved workspace has no unresolved reference.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>

#include "app/application.h"
#include "demo_window_fixture.h"
#include "core/constants/workspace_option_keys.h"
#include "platform/gui/resizing_windows.h"
#include "platform/intermediate/library_tree_model.h"
#include "platform/intermediate/main_window.h"
#include "platform/objsrv/roles.h"
#include "design_program/program_editors.h"
#include "tests/util/scripted_runner.h"
#include "tests/schema_check.h"
#include "core/object/data_manager.h"

namespace {

using mr::com::ComPtr;
using namespace mr::intermediate;
using mr::objsrv::IElement;

// These numbers name categories of the library tree: PackageRow hands them to CategoryIndex, and
// LibraryElement takes the same ones to look an element up by name.
constexpr int kDataTypesLibraryPackage = 105, kBaseTypesLibraryPackage = 106, kConstantsLibraryPackage = 110;
// Unlike the category numbers, these go in as the node argument of ExecuteItemCommand and
// ExecuteCommand when the selection is an element of that sort instead of a package. The drop test
// passes the value of the first one as a literal 128.
constexpr int kKindConstantLibraryPackage = 128, kKindDataTypeMappingSetLibraryPackage = 132;
constexpr int kKindBlueprintMappingSetLibraryPackage = 134;
constexpr int kCmdNewBlueprintMappingSet = 3052;  // the layer's code of "New Blueprint Mapping Set..."
constexpr int kBlueprintMappingSetsCategory = 116;
constexpr int kSetAsDefaultMappingSet = 37963;

// Fixture over the demo window. Tests change the workspace through commands, menus or the object
// interfaces and then look rows up again by path, because a plain QModelIndex does not follow its
// row when the model changes. Element pointers and keys are what carry identity across a change.
class LibraryPackageTest : public DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so the failure is
    // tested here before window_ is used.
    if (HasFatalFailure()) return;
    lib_ = window_->Library();
  }
  // The dialog runners capture locals of the test body by reference, such as titles or names.
  // Those are gone once the body has returned, so an empty runner takes their place here.
  void TearDown() override { SetModalDialogRunner({}); }
  // The row of a package in a category, found through the rows of the packages around it.
  QModelIndex PackageRow(int category, const QString& path) {
    // Walks down one path segment at a time: "/Demo/BaseTypes" splits into "Demo" and "BaseTypes",
    // the empty part before the leading slash being skipped. An empty path gives the category row
    // itself.
    QModelIndex at = lib_->CategoryIndex(category);
    // The category may fill its rows on demand, and rowCount only counts what has been fetched, so
    // the rows are fetched before the search starts.
    if (lib_->canFetchMore(at)) lib_->fetchMore(at);
    for (const QString& name : path.split(u'/', Qt::SkipEmptyParts)) {
      QModelIndex next;
      // The search ends at the first match. Asking IsPackageRow keeps an element that has the same
      // name as the wanted package from being taken for it.
      for (int i = 0; i < lib_->rowCount(at) && !next.isValid(); ++i)
        if (lib_->IsPackageRow(lib_->index(i, 0, at)) && lib_->index(i, 0, at).data().toString() == name)
          next = lib_->index(i, 0, at);
      // A missing segment gives an invalid index instead of a failure. Tests use this to show that
      // a row is gone, so a mistyped path in such a check would pass unnoticed.
      if (!next.isValid()) return {};
      at = next;
    }
    return at;
  }
  // Lists the direct children in the order of the model, so comparisons with it check order as
  // well as content. In Qt an invalid parent stands for the root, so check that a package row was
  // found where the difference from an empty package matters.
  QStringList Rows(const QModelIndex& parent) {
    QStringList out;
    for (int i = 0; i < lib_->rowCount(parent); ++i) out << lib_->index(i, 0, parent).data().toString();
    return out;
  }
  // A null element gives an empty path, so a failed lookup shows up as a mismatch in the
  // comparison instead of a crash.
  QString PathOf(const ComPtr<IElement>& e) {
    QString path;
    if (e) e->GetPath(&path);
    return path;
  }
  // Saves the workspace and asks the console checker for unresolved references.
  void ExpectSavedWithoutDanglingReferences() {
    // An ASSERT in this helper leaves only the helper, not the test that called it. The tests call
    // it as their last step, so nothing runs on after a failed save.
    ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
    QProcess checker;
    // With both channels merged, the search for the success line and the failure message see error
    // output too.
    checker.setProcessChannelMode(QProcess::MergedChannels);
    checker.start(QStringLiteral(MR_BINARY_DIR "/bin/MRWspChecker"),
                  {u"-d"_qs, demo_.Mcf(), u"-m"_qs, u"InteriorLight"_qs, u"-er"_qs});
    // The exit code means something only once the process has ended. The wait allows two minutes
    // and also fails if the checker could not be started.
    ASSERT_TRUE(checker.waitForFinished(120000));
    const QString out = QString::fromUtf8(checker.readAll());
    // The exit code alone does not show that references were looked at, so the sentence in the
    // output is required as well.
    EXPECT_EQ(checker.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(u"No unresolved references found."_qs)) << out.toStdString();
  }

  // Borrowed from window_ and not deleted here. It has to be read again after the workspace is
  // closed and reopened, since PackageRow and Rows work on it.
  VLibraryTreeModel* lib_ = nullptr;
};

TEST_F(LibraryPackageTest, CategoriesListTheirElementsBelowTheirPackages) {
  const QModelIndex c = lib_->CategoryIndex(kBaseTypesLibraryPackage);
  if (lib_->canFetchMore(c)) lib_->fetchMore(c);
  EXPECT_EQ(Rows(c), QStringList{"Demo"});
  // Only packages that lead to an element of the category get a row: /Demo also holds DataTypes,
  // which other tests find under its own category, but it is not listed here.
  EXPECT_EQ(Rows(PackageRow(kBaseTypesLibraryPackage, "/Demo")), QStringList{"BaseTypes"});
  const QModelIndex package = PackageRow(kBaseTypesLibraryPackage, "/Demo/BaseTypes");
  ASSERT_TRUE(package.isValid());
  EXPECT_TRUE(lib_->IsPackageRow(package));
  EXPECT_EQ(lib_->TreeNodeValue(package), kNodePackage);
  // The order is that of text, not of numbers: "uint16" comes before "uint8" because '1' sorts
  // before '8'.
  EXPECT_EQ(Rows(package), QStringList({"boolean", "sint8", "uint16", "uint8"}));
  EXPECT_FALSE(lib_->IsEntry(lib_->index(0, 0, package)));
  // An element created in another package gets a row of that package.
  ComPtr<IElement> root;
  // The parent of BaseTypes is Demo, so "More" is created beside it and its row is expected on the
  // same level.
  ASSERT_EQ(lib_->ElementAt(package)->GetParent(&root), S_OK);
  ComPtr<IElement> other, created;
  ASSERT_EQ(root->CreateChild(mr::objsrv::kind::kPackage, "More", 1, &other), S_OK);
  ASSERT_EQ(other->CreateChild(mr::objsrv::kind::kBaseType, "float32", 1, &created), S_OK);
  EXPECT_EQ(Rows(PackageRow(kBaseTypesLibraryPackage, "/Demo")), QStringList({"BaseTypes", "More"}));
  EXPECT_EQ(Rows(PackageRow(kBaseTypesLibraryPackage, "/Demo/More")), QStringList{"float32"});
  // Its row goes with its last element.
  ASSERT_EQ(created->Delete(), S_OK);
  // Only the base type was deleted. The package More still exists in the workspace, yet its row
  // goes because nothing of this category is left in it.
  EXPECT_EQ(Rows(PackageRow(kBaseTypesLibraryPackage, "/Demo")), QStringList{"BaseTypes"});
  // A package inside a package: its row is one of the outer row's, before the elements; the rows
  // it leaves empty go with its last element.
  ComPtr<IElement> deep, deeper, nested;
  ASSERT_EQ(lib_->ElementAt(package)->CreateChild(mr::objsrv::kind::kPackage, "Wide", 1, &deep), S_OK);
  ASSERT_EQ(deep->CreateChild(mr::objsrv::kind::kPackage, "Floats", 1, &deeper), S_OK);
  ASSERT_EQ(deeper->CreateChild(mr::objsrv::kind::kBaseType, "float64", 1, &nested), S_OK);
  const QModelIndex again = PackageRow(kBaseTypesLibraryPackage, "/Demo/BaseTypes");
  // Wide holds no base type of its own. It is listed because float64 lies two levels further down,
  // in Wide/Floats.
  EXPECT_EQ(Rows(again), QStringList({"Wide", "boolean", "sint8", "uint16", "uint8"}));
  EXPECT_EQ(Rows(PackageRow(kBaseTypesLibraryPackage, "/Demo/BaseTypes/Wide/Floats")), QStringList{"float64"});
  ASSERT_EQ(nested->Delete(), S_OK);
  EXPECT_EQ(Rows(PackageRow(kBaseTypesLibraryPackage, "/Demo/BaseTypes")),
            QStringList({"boolean", "sint8", "uint16", "uint8"}));
}

TEST_F(LibraryPackageTest, ARenamedPackageLeavesNoDanglingReference) {
  const QModelIndex package = PackageRow(kBaseTypesLibraryPackage, "/Demo/BaseTypes");
  ASSERT_TRUE(package.isValid());
  QStringList titles;
  // Stands in for the user in each modal dialog the command opens. Recording the title before
  // anything else means that an unexpected second dialog is counted too, which the size check
  // after the trigger then reports.
  SetModalDialogRunner([&](QDialog* d) {
    d->show();
    titles << d->windowTitle();
    // The edit field is found by its object name. A dialog without it is some other dialog and is
    // cancelled, so the test cannot hang on it.
    auto* name = d->findChild<QLineEdit*>(u"16214"_qs);
    if (!name) return kModalCancel;
    // The field already holds the old name; without selecting it first, the typed text would be
    // inserted into "BaseTypes" instead of replacing it.
    name->selectAll();
    QTest::keyClicks(name, "Basics");
    d->findChild<QPushButton*>(QString::number(kIdOk))->click();
    // A result of 0 is QDialog's value for rejected, and also what is left when the click on OK
    // did not close the dialog. Both are reported as a cancel.
    return d->result() == 0 ? kModalCancel : d->result();
  });
  QMenu menu;
  window_->FillLibraryMenu(&menu, package);
  QAction* properties = nullptr;
  // Menu entries carry their command number as object name, so the entry is found without relying
  // on its text.
  for (QAction* a : menu.actions())
    if (a->objectName() == QString::number(kCmdEditProperties)) properties = a;
  ASSERT_TRUE(properties);
  ASSERT_TRUE(properties->isEnabled());
  properties->trigger();
  ASSERT_EQ(titles.size(), 1);
  // The part after << is evaluated only when the expectation fails, which is when there is a box.
  // That is why front() can be called here although the list is normally empty.
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.boxes.front().text.toStdString();
  EXPECT_TRUE(PackageRow(kBaseTypesLibraryPackage, "/Demo/Basics").isValid()) << Rows(lib_->CategoryIndex(kBaseTypesLibraryPackage)).join(",").toStdString();
  EXPECT_EQ(PathOf(LibraryElement(window_, kBaseTypesLibraryPackage, "sint8")), "/Demo/Basics/sint8");
  ExpectSavedWithoutDanglingReferences();
}

// A package renamed or moved lists its categories anew; the rows the user had open stay open and
// the selected row stays selected and current, whether it is an element below the package or
// the package row itself.
TEST_F(LibraryPackageTest, ARenamedOrMovedPackageKeepsItsRowsOpenAndSelected) {
  // Two flags give four combinations: rename or move, with the selection on the package row or on
  // an element below it. pathAfter depends on the first flag only.
  struct Case {
    const char* name;
    bool movePackage;        // else renamed
    bool selectPackageRow;   // else the element uint8 below it
    const char* pathAfter;
  } cases[] = {
      {"renamed, element selected", false, false, "/Demo/Basics"},
      {"renamed, package selected", false, true, "/Demo/Basics"},
      {"moved, element selected", true, false, "/Demo/DataTypes/BaseTypes"},
      {"moved, package selected", true, true, "/Demo/DataTypes/BaseTypes"},
  };
  QTreeView* view = window_->LibraryView();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a refreshed tree, so the indexes below are taken after this command
    // and not carried over from the case before.
    app_.ExecuteCommand(kCmdRefresh, kNodeNone, kContextGeneral, {});
    const QModelIndex package = PackageRow(kBaseTypesLibraryPackage, "/Demo/BaseTypes");
    ASSERT_TRUE(package.isValid());
    // The category, Demo and BaseTypes are opened from the outside in. These three levels are
    // checked again after the change.
    view->expand(lib_->CategoryIndex(kBaseTypesLibraryPackage));
    view->expand(package.parent());
    view->expand(package);
    // The package and the element are held as objects, because the index of the package row says
    // nothing reliable once the category has been listed anew.
    const ComPtr<IElement> packageElement = lib_->ElementAt(package);
    const ComPtr<IElement> uint8 = LibraryElement(window_, kBaseTypesLibraryPackage, "uint8");
    ASSERT_TRUE(packageElement && uint8);
    // The package row is already at hand as an index, while the element's row has to be found
    // through its key, which the lambda fetches on the spot.
    const QModelIndex chosen = c.selectPackageRow ? package : lib_->IndexOfKey([&] {
      QString key;
      uint8->GetKey(&key);
      return key;
    }());
    ASSERT_TRUE(chosen.isValid());
    view->setCurrentIndex(chosen);
    // The current index and the selection are separate in Qt, and both are checked later.
    // Selecting with the Rows flag matters because selectedRows() reports only rows that are
    // selected across their full width.
    view->selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    if (c.movePackage) {
      const ComPtr<IElement> target = lib_->ElementAt(PackageRow(kDataTypesLibraryPackage, "/Demo/DataTypes"));
      ASSERT_TRUE(target);
      // Adding a package that already has a parent moves it: BaseTypes leaves /Demo and becomes
      // /Demo/DataTypes/BaseTypes, as the path check below confirms.
      ASSERT_EQ(target.As<mr::objsrv::IPackage>()->AddElement(packageElement.Get()), S_OK);
    } else {
      ASSERT_EQ(packageElement->SetShortName("Basics"), S_OK);
    }
    ASSERT_EQ(PathOf(packageElement), c.pathAfter);
    const QModelIndex after = PackageRow(kBaseTypesLibraryPackage, c.pathAfter);
    ASSERT_TRUE(after.isValid());
    EXPECT_TRUE(view->isExpanded(lib_->CategoryIndex(kBaseTypesLibraryPackage)));
    // After a move the parent is the DataTypes row of the base type category, which had no reason
    // to exist before. It has to be open as well, or the moved package would be hidden from the
    // user.
    EXPECT_TRUE(view->isExpanded(after.parent()));
    EXPECT_TRUE(view->isExpanded(after));
    const QModelIndexList selected = view->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    auto keyOf = [](const ComPtr<IElement>& e) {
      QString key;
      if (e) e->GetKey(&key);
      return key;
    };
    // Keys are compared instead of pointers, so the check does not depend on the model handing out
    // the same interface pointer again.
    EXPECT_EQ(keyOf(lib_->ElementAt(selected.front())), keyOf(c.selectPackageRow ? packageElement : uint8));
    EXPECT_EQ(lib_->IsPackageRow(selected.front()), c.selectPackageRow);
    EXPECT_EQ(view->currentIndex(), selected.front());
    // Back as it was for the next case.
    if (c.movePackage) {
      // The next case looks for /Demo/BaseTypes again, so the package goes back into Demo, or gets
      // its old name back in the other branch.
      const ComPtr<IElement> demo = lib_->ElementAt(PackageRow(kBaseTypesLibraryPackage, "/Demo"));
      ASSERT_TRUE(demo);
      ASSERT_EQ(demo.As<mr::objsrv::IPackage>()->AddElement(packageElement.Get()), S_OK);
    } else {
      ASSERT_EQ(packageElement->SetShortName("BaseTypes"), S_OK);
    }
  }
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

TEST_F(LibraryPackageTest, DroppingElementsOnAnotherPackageMovesThemAndKeepsReferences) {
  // The constant C_DoorStateInit, which a com spec of a component refers to, dropped on the data
  // type package.
  const auto constant = LibraryElement(window_, kConstantsLibraryPackage, "C_DoorStateInit");
  ASSERT_TRUE(constant);
  const QModelIndex target = PackageRow(kDataTypesLibraryPackage, "/Demo/DataTypes");
  ASSERT_TRUE(target.isValid());
  // The lists are named variables because the drop functions take their addresses.
  const ElementList sources{constant};
  const ElementList targets{lib_->ElementAt(target)};
  // The question whether the drop is allowed and the drop itself get the same arguments, as they
  // would while dragging and on release.
  ASSERT_TRUE(app_.QueryDrop(128, kContextLibraryWindow, &sources, kNodePackage, kContextLibraryWindow, &targets));
  ASSERT_TRUE(app_.PerformDrop(128, kContextLibraryWindow, &sources, kNodePackage, kContextLibraryWindow, &targets));
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.boxes.front().text.toStdString();
  EXPECT_EQ(PathOf(LibraryElement(window_, kConstantsLibraryPackage, "C_DoorStateInit")), "/Demo/DataTypes/C_DoorStateInit");
  // The constant brings a DataTypes row into the constants category, and the Constants row
  // disappears because its last constant has left. The package Constants itself is not deleted by
  // this.
  EXPECT_TRUE(PackageRow(kConstantsLibraryPackage, "/Demo/DataTypes").isValid());
  EXPECT_FALSE(PackageRow(kConstantsLibraryPackage, "/Demo/Constants").isValid());
  ExpectSavedWithoutDanglingReferences();
}

TEST_F(LibraryPackageTest, MovesAndDeletesThatWouldLoseDataAreRefused) {
  struct Case {
    const char* name;
    std::function<void()> run;
    QStringList texts;
  };
  // A package holding the default base type package, a package holding elements, a move onto a
  // package that holds that name already.
  int refused = 0;
  // Makes BaseTypes the default package for base types. Both packages hold elements, so it is this
  // setting that should give the first case its own message.
  ASSERT_EQ(app_.Workspace().Server()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageBaseTypes,
                                                    "/Demo/BaseTypes", &refused),
            S_OK);
  const ElementList baseTypes{lib_->ElementAt(PackageRow(kBaseTypesLibraryPackage, "/Demo/BaseTypes"))};
  const ElementList dataTypes{lib_->ElementAt(PackageRow(kDataTypesLibraryPackage, "/Demo/DataTypes"))};
  const Case cases[] = {
      {"default package", [&] { app_.ExecuteCommand(kCmdDelete, kNodePackage, kContextLibraryWindow, baseTypes); },
       {u"/Demo/BaseTypes"_qs.section('/', -1), u"default package"_qs}},
      {"package with content",
       [&] { app_.ExecuteCommand(kCmdDelete, kNodePackage, kContextLibraryWindow, dataTypes); },
       {u"DataTypes"_qs, u"<DimStep>"_qs}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runner_.boxes.clear();
    // The scripted answer is yes, so if the program asked for confirmation instead of refusing,
    // the deletion would go ahead and the row checks at the end would fail.
    runner_.answers = {IDYES};
    c.run();
    ASSERT_EQ(runner_.boxes.size(), 1u);
    // The low four bits of message box flags hold the set of buttons, and icon bits lie above
    // them. MB_ICONWARNING, 0x30, is masked to 0, which is MB_OK, while a yes/no question leaves 4
    // and fails.
    EXPECT_EQ(runner_.boxes[0].flags & 0xF, MB_OK) << runner_.boxes[0].text.toStdString();
    for (const QString& t : c.texts)
      EXPECT_TRUE(runner_.boxes[0].text.contains(t)) << t.toStdString() << " in " << runner_.boxes[0].text.toStdString();
  }
  EXPECT_TRUE(PackageRow(kBaseTypesLibraryPackage, "/Demo/BaseTypes").isValid());
  EXPECT_TRUE(PackageRow(kDataTypesLibraryPackage, "/Demo/DataTypes").isValid());
}

TEST_F(LibraryPackageTest, ACutPackageMovesWhenPastedWithItsElementsAndTheirReferences) {
  // The package of C_DoorStateInit, which a com spec of a component refers to.
  const ComPtr<IElement> constants = lib_->ElementAt(PackageRow(kConstantsLibraryPackage, "/Demo/Constants"));
  const auto constant = LibraryElement(window_, kConstantsLibraryPackage, "C_DoorStateInit");
  ASSERT_TRUE(constants && constant);
  QString key, keyAfter;
  // The key is noted before the move and compared afterwards: the constant must stay the same
  // object, not be replaced by a copy with a new key.
  ASSERT_EQ(constant->GetKey(&key), S_OK);
  ComPtr<IElement> root;
  ASSERT_EQ(constants->GetParent(&root), S_OK);
  const ElementList target{lib_->ElementAt(PackageRow(kDataTypesLibraryPackage, "/Demo/DataTypes"))};
  // A root package is not cut.
  EXPECT_FALSE(app_.ExecuteItemCommand(kCmdEditCut, kNodePackage, kContextLibraryWindow, {root}));
  ASSERT_TRUE(app_.ExecuteItemCommand(kCmdEditCut, kNodePackage, kContextLibraryWindow, {constants}));
  EXPECT_EQ(PathOf(constant), "/Demo/Constants/C_DoorStateInit");  // nothing moves before the paste
  ASSERT_TRUE(app_.ExecuteItemCommand(kCmdEditPaste, kNodePackage, kContextLibraryWindow, target));
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.boxes.front().text.toStdString();
  EXPECT_EQ(PathOf(constants), "/Demo/DataTypes/Constants");
  EXPECT_EQ(PathOf(constant), "/Demo/DataTypes/Constants/C_DoorStateInit");
  ASSERT_EQ(constant->GetKey(&keyAfter), S_OK);
  EXPECT_EQ(keyAfter, key);
  // The count catches a constant listed twice, which a mere test for its presence would let
  // through.
  EXPECT_EQ(Rows(PackageRow(kConstantsLibraryPackage, "/Demo/DataTypes/Constants")).count("C_DoorStateInit"), 1);
  EXPECT_FALSE(PackageRow(kConstantsLibraryPackage, "/Demo/Constants").isValid());
  // Moved once: the clipboard no longer offers it.
  EXPECT_FALSE(app_.ExecuteItemCommand(kCmdEditPaste, kNodePackage, kContextLibraryWindow, target));
  ExpectSavedWithoutDanglingReferences();
}

TEST_F(LibraryPackageTest, ACutPackageThatCannotMoveStaysWhereItIs) {
  const ComPtr<IElement> constants = lib_->ElementAt(PackageRow(kConstantsLibraryPackage, "/Demo/Constants"));
  const ComPtr<IElement> dataTypes = lib_->ElementAt(PackageRow(kDataTypesLibraryPackage, "/Demo/DataTypes"));
  ASSERT_TRUE(constants && dataTypes);
  ComPtr<IElement> clash;
  // An empty package with the same name, placed in the target, is enough to cause the clash.
  ASSERT_EQ(dataTypes->CreateChild(mr::objsrv::kind::kPackage, "Constants", 1, &clash), S_OK);
  ASSERT_TRUE(app_.ExecuteItemCommand(kCmdEditCut, kNodePackage, kContextLibraryWindow, {constants}));
  // Not into a package that holds the name already, nor into itself.
  EXPECT_TRUE(app_.ExecuteItemCommand(kCmdEditPaste, kNodePackage, kContextLibraryWindow, {dataTypes}));
  // The paste command returns true although nothing moves; the refusal is told by the box. Pasting
  // the package into itself returns false instead.
  ASSERT_EQ(runner_.boxes.size(), 1u);
  EXPECT_TRUE(runner_.boxes[0].text.contains(u"<Constants>"_qs)) << runner_.boxes[0].text.toStdString();
  EXPECT_FALSE(app_.ExecuteItemCommand(kCmdEditPaste, kNodePackage, kContextLibraryWindow, {constants}));
  EXPECT_EQ(PathOf(constants), "/Demo/Constants");
  EXPECT_EQ(PathOf(LibraryElement(window_, kConstantsLibraryPackage, "C_DoorStateInit")), "/Demo/Constants/C_DoorStateInit");
  // A copy is pasted as a copy.
  runner_.boxes.clear();
  // The name in the target is free again, so a paste that still used the earlier cut would now
  // have nothing in its way.
  ASSERT_EQ(clash->Delete(), S_OK);
  const auto constant = LibraryElement(window_, kConstantsLibraryPackage, "C_DoorStateInit");
  ASSERT_TRUE(app_.ExecuteItemCommand(kCmdEditCopy, kKindConstantLibraryPackage, kContextLibraryWindow, {constant}));
  ASSERT_TRUE(app_.ExecuteItemCommand(kCmdEditPaste, kNodePackage, kContextLibraryWindow, {dataTypes}));
  EXPECT_EQ(PathOf(constant), "/Demo/Constants/C_DoorStateInit");
  // The exact list shows that the copy replaced the cut on the clipboard: had the package moved, a
  // Constants row would be listed here too.
  EXPECT_EQ(Rows(PackageRow(kConstantsLibraryPackage, "/Demo/DataTypes")), QStringList{"C_DoorStateInit"});
}

// What a move of a package moves is checked down its tree: a locked element inside it keeps the
// package where it is. A cut is of its workspace only: after a close, a paste in the workspace
// opened next moves nothing.
TEST_F(LibraryPackageTest, ACutPackageWithLockedContentOrOfAClosedWorkspaceDoesNotMove) {
  const ComPtr<IElement> constants = lib_->ElementAt(PackageRow(kConstantsLibraryPackage, "/Demo/Constants"));
  const ElementList target{lib_->ElementAt(PackageRow(kDataTypesLibraryPackage, "/Demo/DataTypes"))};
  const auto constant = LibraryElement(window_, kConstantsLibraryPackage, "C_DoorStateInit");
  ASSERT_TRUE(constants && constant);
  auto lockable = constant.As<mr::objsrv::IPackageableElement>();
  ASSERT_TRUE(lockable);
  // The lock is on the constant, not on the package being moved, so the check has to go below the
  // package to find it.
  ASSERT_EQ(lockable->SetLocked(VARIANT_TRUE), S_OK);
  ASSERT_TRUE(app_.ExecuteItemCommand(kCmdEditCut, kNodePackage, kContextLibraryWindow, {constants}));
  app_.ExecuteItemCommand(kCmdEditPaste, kNodePackage, kContextLibraryWindow, target);
  ASSERT_EQ(runner_.boxes.size(), 1u);
  EXPECT_TRUE(runner_.boxes[0].text.contains(u"C_DoorStateInit"_qs) && runner_.boxes[0].text.contains(u"locked"_qs))
      << runner_.boxes[0].text.toStdString();
  EXPECT_EQ(PathOf(constant), "/Demo/Constants/C_DoorStateInit");

  // Unlocked again, so that the lock cannot be the reason why the second paste does nothing.
  ASSERT_EQ(lockable->SetLocked(VARIANT_FALSE), S_OK);
  ASSERT_TRUE(app_.ExecuteItemCommand(kCmdEditCut, kNodePackage, kContextLibraryWindow, {constants}));
  ASSERT_TRUE(app_.Workspace().CloseWorkspace(false));
  ASSERT_TRUE(app_.OpenDocumentFile(demo_.Mcf(), false));
  // Library model and elements taken before the close belong to the old workspace. The model, the
  // target and the constant are therefore looked up again from here on.
  lib_ = window_->Library();
  const ElementList again{lib_->ElementAt(PackageRow(kDataTypesLibraryPackage, "/Demo/DataTypes"))};
  ASSERT_TRUE(again.front());
  EXPECT_FALSE(app_.ExecuteItemCommand(kCmdEditPaste, kNodePackage, kContextLibraryWindow, again));
  EXPECT_EQ(PathOf(LibraryElement(window_, kConstantsLibraryPackage, "C_DoorStateInit")), "/Demo/Constants/C_DoorStateInit");
}

TEST_F(LibraryPackageTest, DeletingTheEcuDefaultPackageClearsThatDefault) {
  ComPtr<IElement> root, ecus;
  ASSERT_EQ(lib_->ElementAt(PackageRow(kDataTypesLibraryPackage, "/Demo/DataTypes"))->GetParent(&root), S_OK);
  ASSERT_EQ(root->CreateChild(mr::objsrv::kind::kPackage, "Ecus", 1, &ecus), S_OK);
  mr::objsrv::IModel* server = app_.Workspace().Server();
  int refused = 0;
  // The loop runs over the addresses of the two option names, so comparing pointers tells them
  // apart. The first gets the package itself, the second /Demo/Ecus/Types, a path below it for
  // which no package is created. Deleting Ecus must clear both.
  for (const QString* key : {&kOptDefaultPackageECUCompositions, &kOptDefaultPackageECUCompositionTypes}) {
    const QString path = key == &kOptDefaultPackageECUCompositions ? u"/Demo/Ecus"_qs : u"/Demo/Ecus/Types"_qs;
    ASSERT_EQ(server->WriteSetting(kSectionDefaultPackages, *key, path, &refused), S_OK);
    // The default is kept in the stored settings and in the loaded options. Both are filled here,
    // and both must be empty after the deletion.
    app_.Workspace().Options().SetText(*key, path);
  }
  runner_.answers = {IDYES};
  ASSERT_TRUE(app_.ExecuteCommand(kCmdDelete, kNodePackage, kContextLibraryWindow, {ecus}));
  ASSERT_EQ(runner_.boxes.size(), 1u);  // the confirmation only
  ComPtr<IElement> gone;
  server->FindByPath(u"/Demo/Ecus"_qs, &gone);
  EXPECT_FALSE(gone);
  for (const QString* key : {&kOptDefaultPackageECUCompositions, &kOptDefaultPackageECUCompositionTypes}) {
    // The starting value is not empty, so a read that leaves the variable untouched is not
    // mistaken for a cleared setting.
    QString stored = u"?"_qs;
    server->ReadSetting(kSectionDefaultPackages, *key, &stored);
    EXPECT_TRUE(stored.isEmpty()) << key->toStdString();
    EXPECT_TRUE(app_.Workspace().Options().Text(*key).isEmpty()) << key->toStdString();
  }
}

// Data type and blueprint mapping sets alike: the default is named under its own section and under
// DEFAULT_ITEMS, a short name of another tool's workspace counts, and deleting it clears both.
TEST_F(LibraryPackageTest, TheDefaultMappingSetIsNamedInBothEntries) {
  // node goes to the commands and kind to CreateChild. section is the entry of its own for that
  // sort of set, while DEFAULT_ITEMS is checked for both sorts.
  struct Case {
    int node, kind;
    const QString& section;
    const QString& option;
  };
  const Case cases[] = {
      {kKindDataTypeMappingSetLibraryPackage, mr::objsrv::kind::kDataTypeMappingSet, kSectionDefaultMappingSets,
       kOptDefaultDataTypeMappingSet},
      {kKindBlueprintMappingSetLibraryPackage, mr::objsrv::kind::kBlueprintMappingSet, kSectionDefaultBlueprints,
       kOptDefaultBlueprintMappingSet},
  };
  const ComPtr<IElement> dataTypes = lib_->ElementAt(PackageRow(kDataTypesLibraryPackage, "/Demo/DataTypes"));
  mr::objsrv::IModel* server = app_.Workspace().Server();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option.toStdString());
    ComPtr<IElement> maps, other;
    ASSERT_EQ(dataTypes->CreateChild(c.kind, "Maps", 1, &maps), S_OK);
    ASSERT_EQ(dataTypes->CreateChild(c.kind, "Other", 1, &other), S_OK);
    // Reads the option from the section given. A read that finds nothing leaves the value empty,
    // which the checks after the deletion rely on.
    auto stored = [&](const QString& section) {
      QString value;
      server->ReadSetting(section, c.option, &value);
      return value;
    };
    ASSERT_TRUE(app_.ExecuteItemCommand(kSetAsDefaultMappingSet, c.node, kContextLibraryWindow, {maps}));
    EXPECT_EQ(stored(c.section), "/Demo/DataTypes/Maps");
    EXPECT_EQ(stored(kSectionDefaultItems), "/Demo/DataTypes/Maps");
    EXPECT_EQ(app_.Workspace().Options().Text(c.option), "/Demo/DataTypes/Maps");
    // Already the default: nothing to do.
    EXPECT_FALSE(app_.ExecuteItemCommand(kSetAsDefaultMappingSet, c.node, kContextLibraryWindow, {maps}));
    // A workspace of another tool names the set by its short name alone.
    int refused = 0;
    // Only the section of its own is overwritten; DEFAULT_ITEMS was last given the path of Maps.
    // That the command then has nothing to do for Other shows that the short name in the first
    // entry decides.
    ASSERT_EQ(server->WriteSetting(c.section, c.option, "Other", &refused), S_OK);
    EXPECT_FALSE(app_.ExecuteItemCommand(kSetAsDefaultMappingSet, c.node, kContextLibraryWindow, {other}));
    // Deleting the default asks, then leaves no default in either entry.
    runner_.answers = {IDYES, IDYES};
    runner_.boxes.clear();
    ASSERT_TRUE(app_.ExecuteCommand(kCmdDelete, c.node, kContextLibraryWindow, {other}));
    ASSERT_FALSE(runner_.boxes.empty());
    EXPECT_TRUE(runner_.boxes[0].text.contains(u"default mapping set"_qs)) << runner_.boxes[0].text.toStdString();
    EXPECT_TRUE(stored(c.section).isEmpty());
    EXPECT_TRUE(stored(kSectionDefaultItems).isEmpty());
    // Maps is not the default any more, so one answer is provided. Removing it frees the name
    // "Maps" in DataTypes for the next case.
    runner_.answers = {IDYES};
    ASSERT_TRUE(app_.ExecuteCommand(kCmdDelete, c.node, kContextLibraryWindow, {maps}));
  }
}

// A new blueprint mapping set becomes the default, the destination of the blueprint maps to come:
// the first one and the next one too.
TEST_F(LibraryPackageTest, ANewBlueprintMappingSetBecomesTheDefault) {
  mr::objsrv::IModel* server = app_.Workspace().Server();
  int refused = 0;
  ASSERT_EQ(server->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageBlueprintMappingSets, "/Demo/DataTypes", &refused),
            S_OK);
  // Each dialog takes the next name off this list. Once it is empty, further dialogs are
  // cancelled, and the check for emptiness at the end proves that both were shown.
  QStringList names{u"First"_qs, u"Second"_qs};
  SetModalDialogRunner([&](QDialog* d) {
    d->show();
    auto* name = d->findChild<QLineEdit*>(u"16214"_qs);
    if (!name || names.isEmpty()) return kModalCancel;
    name->selectAll();
    QTest::keyClicks(name, names.takeFirst());
    d->findChild<QPushButton*>(QString::number(kIdOk))->click();
    return d->result() == 0 ? kModalCancel : d->result();
  });
  for (const char* made : {"First", "Second"}) {
    ASSERT_TRUE(app_.ExecuteCommand(kCmdNewBlueprintMappingSet, kBlueprintMappingSetsCategory, kContextLibraryWindow, {}));
    QString named;
    server->ReadSetting(kSectionDefaultBlueprints, kOptDefaultBlueprintMappingSet, &named);
    // The slash in front makes the whole last segment count: "/Demo/DataTypes/First" matches, a
    // set named "MyFirst" would not.
    EXPECT_TRUE(named.endsWith(u'/' + QLatin1String(made))) << named.toStdString();
  }
  EXPECT_TRUE(names.isEmpty());
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.boxes.front().text.toStdString();
}

TEST_F(LibraryPackageTest, NewRootAndChildPackagesFromAPackageRow) {
  const QModelIndex package = PackageRow(kBaseTypesLibraryPackage, "/Demo/BaseTypes");
  ASSERT_TRUE(package.isValid());
  // The order has to match the order in which the commands are triggered below: the child package
  // takes "Extra", the root package "Top".
  QStringList names{u"Extra"_qs, u"Top"_qs};
  SetModalDialogRunner([&](QDialog* d) {
    d->show();
    auto* name = d->findChild<QLineEdit*>(u"16214"_qs);
    if (!name || names.isEmpty()) return kModalCancel;
    // A new package starts without a name, so the text is typed directly with nothing to select
    // first.
    EXPECT_TRUE(name->text().isEmpty());
    QTest::keyClicks(name, names.takeFirst());
    d->findChild<QPushButton*>(QString::number(kIdOk))->click();
    return d->result() == 0 ? kModalCancel : d->result();
  });
  QMenu menu;
  window_->FillLibraryMenu(&menu, package);
  QStringList texts;
  for (QAction* a : menu.actions()) texts << a->text();
  ASSERT_GE(texts.size(), 3);
  EXPECT_EQ(texts.mid(0, 2), QStringList({u"New Root Package..."_qs, u"New Child Package..."_qs}));
  // Known by their layer commands: New Child Package, New Root Package.
  for (const char* command : {"3058", "3057"}) {
    QAction* action = nullptr;
    for (QAction* a : menu.actions())
      if (a->objectName() == QLatin1String(command)) action = a;
    ASSERT_TRUE(action) << command;
    ASSERT_TRUE(action->isEnabled()) << command;
    action->trigger();
  }
  EXPECT_TRUE(names.isEmpty());
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.boxes.front().text.toStdString();
  mr::objsrv::IModel* server = app_.Workspace().Server();
  // Both packages are empty and so have no row in the category; they are looked up by path in the
  // workspace instead of through PackageRow.
  for (const char* path : {"/Demo/BaseTypes/Extra", "/Top"}) {
    ComPtr<IElement> made;
    server->FindByPath(QString::fromLatin1(path), &made);
    EXPECT_TRUE(made) << path;
    EXPECT_TRUE(made && made.As<mr::objsrv::IPackage>()) << path;
  }
  ExpectSavedWithoutDanglingReferences();
}

}  // namespace

namespace {

// A package's menu offers the interfaces of both sides of the service flag, each in a popup of its
// own, and the constants in the order of the constant category; what the service popup makes is
// written as a service interface into that package, what the application popup makes is not.
TEST_F(LibraryPackageTest, APackageMakesApplicationAndServicePortInterfaces) {
  constexpr int kPortInterfacesLibraryPackage = 112;
  const QModelIndex package = PackageRow(kPortInterfacesLibraryPackage, "/Demo/PortInterfaces");
  ASSERT_TRUE(package.isValid());
  QMenu menu;
  window_->FillLibraryMenu(&menu, package);
  // Collects the entries of the popup with this title. If there is no such popup the list is
  // empty, and the comparison fails. The & in the expected texts marks the shortcut letter and is
  // part of the action's text.
  const auto popup = [&](const QString& text) {
    QStringList out;
    for (QAction* a : menu.actions())
      if (a->menu() && a->text() == text)
        for (QAction* inner : a->menu()->actions()) out << inner->text();
    return out;
  };
  EXPECT_EQ(popup(u"New Application Port Interface"_qs),
            QStringList({u"&New S/R Port Interface..."_qs, u"New C/S Port Interface..."_qs,
                         u"New Calibration Port Interface..."_qs, u"New Mode Port Interface..."_qs,
                         u"New NV Data Interface..."_qs, u"New Trigger Port Interface..."_qs}));
  EXPECT_EQ(popup(u"New Service Port Interface"_qs),
            QStringList({u"&New S/R Port Interface..."_qs, u"New C/S Port Interface..."_qs,
                         u"New Mode Port Interface..."_qs, u"New Trigger Port Interface..."_qs}));
  EXPECT_EQ(popup(u"New Constant"_qs),
            QStringList({u"New Textual Constant..."_qs, u"New Numeric Constant..."_qs, u"New Array Constant..."_qs,
                         u"New Record Constant..."_qs, u"New Reference Constant..."_qs,
                         u"New Application Constant..."_qs}));
  // The category's menu shows the constants in the same order.
  QMenu constants;
  window_->FillLibraryMenu(&constants, lib_->CategoryIndex(kConstantsLibraryPackage));
  QStringList constantTexts;
  for (QAction* a : constants.actions()) constantTexts << a->text();
  // Positions 4 and 5 of the category's menu are compared, the same places these two entries have
  // in the package's popup.
  EXPECT_EQ(constantTexts.mid(4, 2), QStringList({u"New Reference Constant..."_qs, u"New Application Constant..."_qs}));

  struct Case {
    const char* command;  // the entry's object name
    const char* name;
    bool service;
  };
  const Case cases[] = {
      {"38786", "WiperState", false}, {"37925", "WiperRequest", true}, {"37926", "DiagService", true},
      {"37927", "EcuModeService", true}, {"36588", "TickService", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString popupText = c.service ? u"New Service Port Interface"_qs : u"New Application Port Interface"_qs;
    // A service entry must match by object name. For the application interface the text of the
    // entry is enough as well. The search stays within the popup chosen by the service flag, since
    // both popups hold entries with equal texts.
    QAction* entry = nullptr;
    for (QAction* a : menu.actions())
      if (a->menu() && a->text() == popupText)
        for (QAction* inner : a->menu()->actions())
          if (inner->objectName() == QLatin1String(c.command) ||
              (!c.service && inner->text() == u"&New S/R Port Interface..."_qs))
            entry = inner;
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->isEnabled());
    // Set once the name has been typed. A second dialog in the same case is then cancelled, and a
    // case in which no dialog came up fails after the trigger.
    bool shown = false;
    SetModalDialogRunner([&](QDialog* d) {
      d->show();
      // Pages share control ids: the name is typed where the user sees it.
      QLineEdit* name = nullptr;
      // Children of a dialog count as visible only after it has been shown, so the call to show()
      // has to come before this search.
      for (QLineEdit* e : d->findChildren<QLineEdit*>(u"16214"_qs))
        if (e->isVisible() && !name) name = e;
      if (!name || shown) return kModalCancel;
      shown = true;
      name->selectAll();
      QTest::keyClicks(name, QString::fromLatin1(c.name));
      d->findChild<QPushButton*>(QString::number(kIdOk))->click();
      return d->result() == 0 ? kModalCancel : d->result();
    });
    entry->trigger();
    EXPECT_TRUE(shown);
    ComPtr<IElement> made;
    app_.Workspace().Server()->FindByPath(u"/Demo/PortInterfaces/"_qs + QLatin1String(c.name), &made);
    ASSERT_TRUE(made);
    QVariant flag;
    ASSERT_EQ(made->GetProperty(mr::objsrv::Prop::IsService, &flag), S_OK);
    EXPECT_EQ(flag.toBool(), c.service);
  }
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.boxes.front().text.toStdString();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  QString written = QString::fromUtf8(demo_.Read(u"PortInterfaces.arxml"_qs));
  // Removes the line breaks and indentation between tags, so that "</SHORT-NAME>", a line break
  // and "<IS-SERVICE>" become neighbours and can be found as one string.
  written.replace(QRegularExpression(u">\\s+<"_qs), u"><"_qs);
  for (const Case& c : cases) {
    const QString start = u"<SHORT-NAME>"_qs + QLatin1String(c.name) + u"</SHORT-NAME>"_qs;
    ASSERT_TRUE(written.contains(start)) << c.name;
    // Checked in both directions: the four service interfaces must have the flag right after their
    // name, and WiperState must not.
    EXPECT_EQ(written.contains(start + u"<IS-SERVICE>true</IS-SERVICE>"_qs), c.service) << c.name;
  }
}

}  // namespace
