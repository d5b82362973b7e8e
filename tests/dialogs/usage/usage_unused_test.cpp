// The unused objects dialog on the real object server: what each scope lists, the delete
// actions, keep marks, read-only and locked elements, and the remembered check boxes.
#include <QCheckBox>

#include "core/bo/element_icons.h"
#include "core/object/command_item.h"
#include "core/object/library_items.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "dialogs/usage/usage_strings.h"
#include "usage_fixture.h"
#include "util/gui/shared_fonts_images.h"

namespace {

using mr::com::ComPtr;
using mr::objsrv::IElement;
namespace ctl = usage_ctl;

// Control ids double as object names in decimal, so findChild gets its match from the number's
// text. It gives null for an id without a check box, and the callers use the result at once.
QCheckBox* BoxUsageUnused(QWidget* d, int id) { return d->findChild<QCheckBox*>(QString::number(id)); }

class UnusedTest : public UsageTest {
 protected:
  // Runs the dialog over the scope; the work sees it filled.
  int Run(std::vector<int> kinds, VUnusedObjectFilter filter, const std::function<void(VUnusedObjectDlg*)>& work) {
    // A new dialog is built for each run, so whatever a later run still knows about the boxes was
    // stored outside the dialog object.
    VUnusedObjectDlg dialog(VUnusedObjectDlgData(std::move(kinds), filter));
    return RunScripted<VUnusedObjectDlg, VUnusedObjectDlg>(dialog, work);
  }
};

// The first value is a mask saying which flags count, the second is the service flag and the third
// the implementation flag. With 255 both flags count, so false narrows as well: this filter leaves
// service component types and implementation data types out.
const VUnusedObjectFilter kApplication{255, false, false};
const VUnusedObjectFilter kService{255, true, false};
const VUnusedObjectFilter kImplementation{255, false, true};

TEST_F(UnusedTest, EachScopeListsItsUnusedTopLevelElements) {
  // An empty result is written as {"<None>"}, not as an empty set, because the dialog fills in a
  // placeholder row.
  struct Case {
    const char* what;
    std::vector<int> kinds;
    VUnusedObjectFilter filter;
    // With ignoreMapping set, a type that only a mapping refers to counts as unused. That adds
    // Speed_T to Chain_T in the implementation scope.
    bool ignoreMapping, showReadOnly;
    std::set<QString> names;
  } cases[] = {
      {"application component types", {72}, kApplication, false, false, {"Orphan", "Top"}},
      {"service component types", {72}, kService, false, false, {"<None>"}},
      {"implementation data types", {62}, kImplementation, false, false, {"Chain_T"}},
      {"mapped only counts as unused when asked", {62}, kImplementation, true, false, {"Chain_T", "Speed_T"}},
      {"read-only ones when asked", {62}, kImplementation, false, true, {"Chain_T", "Shared_T"}},
      {"application data types", {62}, kApplication, false, false, {"<None>"}},
      {"application data types without mappings", {62}, kApplication, true, false, {"MappedOnly"}},
      {"application port interfaces", {70}, kApplication, false, false, {"UnusedIf"}},
      {"service port interfaces", {70}, kService, false, false, {"ServiceIf"}},
      {"units", {248}, kApplication, false, false, {"KmPerHour"}},
      {"read-only units", {248}, kApplication, false, true, {"KmPerHour", "Volt"}},
      {"mapping sets", {264, 308}, kApplication, false, false, {"Mappings"}},
  };
  for (const Case& c : cases) {
    Run(c.kinds, c.filter, [&](VUnusedObjectDlg* d) {
      // Both boxes are set in every case, also to false, since a dialog can open with the state
      // remembered from an earlier one. The rows are read straight afterwards, so a toggle has to
      // refill the list at once.
      BoxUsageUnused(d, ctl::kShowReadOnly)->setChecked(c.showReadOnly);
      BoxUsageUnused(d, ctl::kIgnoreMapping)->setChecked(c.ignoreMapping);
      EXPECT_EQ(Names(d->Rows()), c.names) << c.what;
    });
  }
}

// Two kinds in one scope give the general title "Unused Objects", whatever the filter. The mapping
// box shows as soon as data types (62) are among the kinds, so {72, 62} has it and {264, 308} does
// not.
TEST_F(UnusedTest, TitlesAndTheMappingBoxFollowTheScope) {
  struct Case {
    std::vector<int> kinds;
    VUnusedObjectFilter filter;
    const char* title;
    bool mappingBox;
  } cases[] = {
      {{62}, kImplementation, "Unused Implementation Data Types", true},
      {{62}, {0, false, false}, "Unused Data Types", true},
      {{70}, kService, "Unused Service Port Interfaces", false},
      {{72}, kApplication, "Unused Application Component Types", false},
      {{264, 308}, kApplication, "Unused Objects", false},
      {{72, 62}, {0, false, false}, "Unused Objects", true},
  };
  for (const Case& c : cases)
    Run(c.kinds, c.filter, [&](VUnusedObjectDlg* d) {
      EXPECT_EQ(d->windowTitle(), QLatin1String(c.title));
      // QWidget::isVisible is true only while the parents are shown too, so this has to be checked
      // while the dialog runs.
      EXPECT_EQ(BoxUsageUnused(d, ctl::kIgnoreMapping)->isVisible(), c.mappingBox) << c.title;
    });
}

// The title of every kind with one of its own: a narrowing filter on either side of its flag and
// without its bit (the other filter's bit alone narrows nothing), and a kind without a title.
TEST_F(UnusedTest, EveryKindWithATitleOfItsOwnIsNamed) {
  namespace kind = mr::objsrv::kind;
  // Both flags are true, yet the mask is 0, so neither may add a word to the title: data types
  // stay "Unused Data Types".
  const VUnusedObjectFilter kUnfiltered{0, true, true};
  // The service bit counts here, but data types are divided by the implementation flag, so their
  // title stays general. The next filter is the counterpart for port interfaces, which are divided
  // by the service flag.
  const VUnusedObjectFilter kServiceBitOnly{kUnusedFilterService, true, true};
  const VUnusedObjectFilter kImplementationBitOnly{kUnusedFilterImplementation, true, true};
  const struct Case {
    int kind;
    VUnusedObjectFilter filter;
    const char* title;
  } cases[] = {
      {kind::kDataType, kImplementation, "Unused Implementation Data Types"},
      {kind::kDataType, kApplication, "Unused Application Data Types"},
      {kind::kDataType, kUnfiltered, "Unused Data Types"},
      {kind::kDataType, kServiceBitOnly, "Unused Data Types"},
      {kind::kConstant, kService, "Unused Constants"},
      {kind::kPortInterface, kService, "Unused Service Port Interfaces"},
      {kind::kPortInterface, kApplication, "Unused Application Port Interfaces"},
      {kind::kPortInterface, kUnfiltered, "Unused Port Interfaces"},
      {kind::kPortInterface, kImplementationBitOnly, "Unused Port Interfaces"},
      {kind::kComponentType, kService, "Unused Service Component Types"},
      {kind::kComponentType, kImplementation, "Unused Application Component Types"},
      {kind::kComponentType, kUnfiltered, "Unused Component Types"},
      {kind::kEcuProject, kApplication, "Unused ECU-Projects"},
      {kind::kModeDeclarationGroup, kApplication, "Unused Mode Declaration Groups"},
      {kind::kBaseType, kApplication, "Unused Base Type"},
      {kind::kUnit, kApplication, "Unused Units"},
      {kind::kCompuMethod, kApplication, "Unused Compu Methods"},
      {kind::kDataConstraint, kApplication, "Unused Data Constraint"},
      {kind::kDataTypeMappingSet, kApplication, "Unused Type Mapping Sets"},
      {kind::kPortPrototypeBlueprint, kApplication, "Unused Blueprints"},
      {kind::kBlueprintMappingSet, kApplication, "Unused Blueprint Mapping Sets"},
      {kind::kAddressingMethod, kApplication, "Unused Addressing Methods"},
      {kind::kPackage, kApplication, "Unused Objects"},
  };
  for (const Case& c : cases)
    Run({c.kind}, c.filter,
        [&](VUnusedObjectDlg* d) { EXPECT_EQ(d->windowTitle(), QLatin1String(c.title)) << c.kind; });
}

TEST_F(UnusedTest, NothingUnusedShowsOneNoneRowAndNoAction) {
  Run({72}, kService, [&](VUnusedObjectDlg* d) {
    EXPECT_EQ(Column(d->Rows(), 0), QStringList{"<None>"});
    EXPECT_EQ(Column(d->Rows(), 3), QStringList{"<None>"});
    // The placeholder is a row that can be selected. Selecting it shows that the buttons are off
    // because there is no element behind it, not because nothing is selected.
    SelectRows(d->List(), {0});
    for (int id : {ctl::kDeleteAll, ctl::kDelete, ctl::kKeep}) EXPECT_FALSE(Enabled(d, id)) << id;
  });
}

TEST_F(UnusedTest, RowsShowNameStatePackageAndKind) {
  Run({248}, kApplication, [&](VUnusedObjectDlg* d) {
    // Volt is read-only and is not listed until this box is checked.
    BoxUsageUnused(d, ctl::kShowReadOnly)->setChecked(true);
    const int volt = RowOf(d->Rows(), "Volt");
    // A failed ASSERT in here leaves only the lambda, which is enough to keep Row from being
    // called with a negative index.
    ASSERT_GE(volt, 0);
    // The columns are name, state, package and kind. The state text stays empty for a read-only
    // element, as the icon alone tells it.
    EXPECT_EQ(d->Rows().Row(volt).texts, (QStringList{"Volt", "", "/Types", "Unit"}));
    // The read-only unit carries the state list's read-only mark (its second image); the
    // writable one its plain icon.
    const auto pixels = [](const QIcon& icon) { return icon.pixmap(VSharedImageLists::kImageSize).toImage(); };
    // The index is taken from Volt and used for KmPerHour below as well: both are units, so they
    // share the base image and differ only in the mark. QIcon has no comparison of its own, hence
    // the rendered pixels.
    const int image = GetElementImageIndex(Find("/Types/Volt").Get());
    EXPECT_EQ(pixels(d->Rows().Row(volt).icon), pixels(ComposedImage(image, 0, 1)));
    const int kmh = RowOf(d->Rows(), "KmPerHour");
    ASSERT_GE(kmh, 0);
    EXPECT_EQ(pixels(d->Rows().Row(kmh).icon), pixels(GetSharedImageLists().main[image]));
  });
}

TEST_F(UnusedTest, DeleteAllOnceLeavesWhatTheDeletionUncovered) {
  // The name is read before the dialog runs, because Chain_T is gone by the time the output is
  // compared.
  const QString kindName = [&] {
    QString k;
    Find("/Types/Chain_T")->GetKindName(&k);
    return k;
  }();
  Run({62}, kImplementation, [&](VUnusedObjectDlg* d) {
    // Without the iterative box there is one pass: Chain_T goes, the list is filled again, and
    // Leaf_T, which Chain_T had used, appears but is not deleted.
    Click(d, ctl::kDeleteAll);
    EXPECT_EQ(Names(d->Rows()), std::set<QString>{"Leaf_T"});
  });
  EXPECT_FALSE(Find("/Types/Chain_T"));
  EXPECT_TRUE(Find("/Types/Leaf_T"));
  // The whole list is compared, so a second heading or a line for an element that was not deleted
  // would fail here.
  EXPECT_EQ(OutputLines(), (QStringList{"Output(1):Find Unused Objects",
                                        "Output(0):Deleting " + kindName + " /Types/Chain_T"}));
}

TEST_F(UnusedTest, IterativeDeleteAllGoesOnUntilNothingNewIsUnused) {
  Run({62}, kImplementation, [&](VUnusedObjectDlg* d) {
    BoxUsageUnused(d, ctl::kIterative)->setChecked(true);
    // The first pass deletes Chain_T, the next one Leaf_T, and then no unused type is left.
    // Speed_T survives because the mapping box is off and its mapping still counts as a use.
    Click(d, ctl::kDeleteAll);
    EXPECT_EQ(Column(d->Rows(), 0), QStringList{"<None>"});
    EXPECT_FALSE(Enabled(d, ctl::kDeleteAll));
  });
  EXPECT_FALSE(Find("/Types/Chain_T"));
  EXPECT_FALSE(Find("/Types/Leaf_T"));
  EXPECT_TRUE(Find("/Types/Speed_T"));
  // QStringList::contains compares whole entries, so the "Deleting" lines cannot satisfy this;
  // there has to be an empty output line.
  EXPECT_TRUE(OutputLines().contains("Output(0):"));  // the passes are separated
}

TEST_F(UnusedTest, ReadOnlyAndLockedElementsAreNeverDeleted) {
  ComPtr<mr::objsrv::IPackageableElement> orphan = Find("/Components/Orphan").As<mr::objsrv::IPackageableElement>();
  // The lock has to be in place before the dialog runs. If it failed, Orphan would be deleted like
  // Top, so the test stops here.
  ASSERT_EQ(orphan->SetLocked(VARIANT_TRUE), S_OK);
  Run({72}, kApplication, [&](VUnusedObjectDlg* d) {
    // Selected alone, a locked element leaves nothing to act on, so neither Delete nor Keep is
    // offered.
    SelectRows(d->List(), {RowOf(d->Rows(), "Orphan")});
    EXPECT_FALSE(Enabled(d, ctl::kDelete));
    EXPECT_FALSE(Enabled(d, ctl::kKeep));
    Click(d, ctl::kDeleteAll);
    // The types the deleted composition used are unused now.
    EXPECT_EQ(Names(d->Rows()), (std::set<QString>{"Display", "Orphan", "Sensor"}));
  });
  EXPECT_TRUE(Find("/Components/Orphan"));
  EXPECT_FALSE(Find("/Components/Top"));
  Run({248}, kApplication, [&](VUnusedObjectDlg* d) {
    BoxUsageUnused(d, ctl::kShowReadOnly)->setChecked(true);
    // Selected together with a writable one, the read-only unit stays.
    SelectRows(d->List(), {0, 1});
    // A mixed selection still allows Delete, which takes the writable KmPerHour and passes over
    // Volt.
    Click(d, ctl::kDelete);
    EXPECT_EQ(Names(d->Rows()), std::set<QString>{"Volt"});
  });
  EXPECT_TRUE(Find("/Types/Volt"));
  EXPECT_FALSE(Find("/Types/KmPerHour"));
}

TEST_F(UnusedTest, KeptObjectsArePassedOverAndStayMarked) {
  Run({72}, kApplication, [&](VUnusedObjectDlg* d) {
    SelectRows(d->List(), {RowOf(d->Rows(), "Orphan")});
    // Orphan is not locked in this test, so the mark alone has to spare it from Delete All.
    Click(d, ctl::kKeep);
    EXPECT_EQ(d->Rows().Row(RowOf(d->Rows(), "Orphan")).texts[1], "keep");
    Click(d, ctl::kDeleteAll);
    ASSERT_EQ(Names(d->Rows()), (std::set<QString>{"Display", "Orphan", "Sensor"}));
    // The row is looked up again because the deletion fills the list anew, and an index from
    // before may belong to another element.
    const int orphan = RowOf(d->Rows(), "Orphan");
    EXPECT_EQ(d->Rows().Row(orphan).texts[1], "keep");
    // Keep again takes the mark off.
    SelectRows(d->List(), {orphan});
    // Keep works as a toggle: the second click on the marked row clears its state text, leaving
    // all three rows without a mark.
    Click(d, ctl::kKeep);
    EXPECT_EQ(Column(d->Rows(), 1), (QStringList{"", "", ""}));
  });
  EXPECT_TRUE(Find("/Components/Orphan"));
  EXPECT_FALSE(Find("/Components/Top"));
}

TEST_F(UnusedTest, DeleteTakesTheSelectedRowsAndTellsListeners) {
  struct Listener : VIListenerImpl {
    // Registration follows the object's lifetime: it starts before the dialog runs, and the
    // destructor ends it before this local object goes away.
    Listener() { GetNotifyManager()->AddListener(this); }
    ~Listener() override { GetNotifyManager()->RemoveListener(this); }
    void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& m) override { types << m->GetTypeId(); }
    QList<int> types;
  } listener;
  // With a mask of 0 the service flag does not count, so the service interface and the other one
  // are listed together.
  Run({70}, {0, false, false}, [&](VUnusedObjectDlg* d) {
    ASSERT_EQ(Names(d->Rows()), (std::set<QString>{"ServiceIf", "UnusedIf"}));
    SelectRows(d->List(), {0, 1});
    Click(d, ctl::kDelete);
    EXPECT_EQ(Column(d->Rows(), 0), QStringList{"<None>"});
  });
  EXPECT_FALSE(Find("/Interfaces/UnusedIf"));
  EXPECT_FALSE(Find("/Interfaces/ServiceIf"));
  // Both ids must be present before their order means anything: indexOf gives -1 for a missing
  // one, and the comparison below would then pass if 42 never came.
  EXPECT_TRUE(listener.types.contains(42));
  EXPECT_TRUE(listener.types.contains(5));
  EXPECT_LT(listener.types.indexOf(42), listener.types.indexOf(5));
}

TEST_F(UnusedTest, CheckBoxesAreRememberedForTheNextDialog) {
  Run({62}, kImplementation, [&](VUnusedObjectDlg* d) {
    BoxUsageUnused(d, ctl::kShowReadOnly)->setChecked(true);
    BoxUsageUnused(d, ctl::kIgnoreMapping)->setChecked(true);
    BoxUsageUnused(d, ctl::kIterative)->setChecked(true);
    Click(d, ctl::kClose);
  });
  Run({62}, kImplementation, [&](VUnusedObjectDlg* d) {
    EXPECT_TRUE(BoxUsageUnused(d, ctl::kShowReadOnly)->isChecked());
    EXPECT_TRUE(BoxUsageUnused(d, ctl::kIgnoreMapping)->isChecked());
    EXPECT_TRUE(BoxUsageUnused(d, ctl::kIterative)->isChecked());
    // The remembered boxes must act on the first fill, not merely look checked: Shared_T is listed
    // for the read-only box and Speed_T for the mapping box.
    EXPECT_EQ(Names(d->Rows()), (std::set<QString>{"Chain_T", "Shared_T", "Speed_T"}));
  });
  // The mapping box of application data type searches is remembered apart.
  Run({62}, kApplication, [&](VUnusedObjectDlg* d) { EXPECT_FALSE(BoxUsageUnused(d, ctl::kIgnoreMapping)->isChecked()); });
}

TEST_F(UnusedTest, TheCommandsOpenTheDialogOfTheirScope) {
  QStringList titles;
  // The title of each dialog is collected as it opens, so the final comparison also checks that
  // each of the three calls opened exactly one, in this order.
  Script([&](QDialog* d) { titles << d->windowTitle(); });
  // The selection is empty: these commands search by scope and need no selected element.
  VSmartPtr<VCommandItem> item(new VElementCommandItem(VSelection{}));
  item->Execute(33841, nullptr);
  item->Execute(38821, nullptr);
  RunUnusedObjectsDialog(FindUnusedObjectsScope(kFindAllUnusedObjects)->kinds,
                         FindUnusedObjectsScope(kFindAllUnusedObjects)->filter, nullptr);
  EXPECT_EQ(titles, (QStringList{"Unused Implementation Data Types", "Unused Units", "Unused Objects"}));
}

class UnusedWithEcuTest : public UnusedTest {
 protected:
  // The file is added in the constructor, which GoogleTest runs before SetUp, and joins the files
  // the base classes have already named.
  UnusedWithEcuTest() { fixtureFiles << QStringLiteral("ecu.arxml"); }
};

TEST_F(UnusedWithEcuTest, AllKeepsComponentTypesWhileAnEcuProjectExists) {
  const VUnusedObjectsScope* all = FindUnusedObjectsScope(kFindAllUnusedObjects);
  ASSERT_TRUE(all);
  Run(all->kinds, all->filter, [&](VUnusedObjectDlg* d) {
    const int orphan = RowOf(d->Rows(), "Orphan");
    ASSERT_GE(orphan, 0);
    // Nobody clicked Keep here; the dialog sets the mark itself when it fills the list.
    EXPECT_EQ(d->Rows().Row(orphan).texts[1], "keep");
    // Chain_T had used Leaf_T, while Speed_T and MappedOnly were held by mappings alone, so these
    // three surface after the deletion. Display and Sensor do not, because Top stays and still
    // uses them.
    Click(d, ctl::kDeleteAll);
    // The component types stay; what the deleted elements used shows now.
    EXPECT_EQ(Names(d->Rows()), (std::set<QString>{"Leaf_T", "MappedOnly", "Orphan", "Speed_T", "Top"}));
    for (const char* name : {"Orphan", "Top"}) EXPECT_EQ(d->Rows().Row(RowOf(d->Rows(), name)).texts[1], "keep");
    // The automatic mark is for component types; a data type that surfaces gets none and could be
    // deleted next.
    EXPECT_EQ(d->Rows().Row(RowOf(d->Rows(), "Leaf_T")).texts[1], "");
  });
  EXPECT_TRUE(Find("/Components/Orphan"));
  // A port interface has no such protection and is deleted although the ECU project exists.
  EXPECT_FALSE(Find("/Interfaces/UnusedIf"));
}

}  // namespace
