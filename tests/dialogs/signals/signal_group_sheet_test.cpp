// The signal group sheet on the real object server: members added and removed in the sheet are in
// the saved file, references the sheet does not show (to nothing, to no signal) stay as the file
// has them, a new group needs a name, and the group's data transformation with its transformer
// chain, transformer properties and technologies is shown.
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>

#include "dialogs/framework/select_dialog.h"
#include "dialogs/signals/data_transformation_page.h"
#include "dialogs/signals/signal_group_sheet.h"
#include "platform/gui/report_list.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/util/screenshot.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
namespace kind = mr::objsrv::kind;

namespace {

// The group most tests of this fixture open; its Signals page starts with the rows PosX and PosY.
constexpr const char* kGroup = "/Body/Signals/Position";

// Selects the rows the test picks in a selection dialog and ends it with OK.
template <class Pick>
void ChooseAndOk(QDialog* d, VDataSelectDlgBase* select, Pick pick) {
  // The pick is made in the list's own selection model, the way a user marks rows. Select without
  // Clear adds to what is marked already, so a pick that matches several rows takes them all.
  QItemSelectionModel* s = select->List()->selectionModel();
  // One row number serves both Rows() and the model's index(), so the pick judges exactly the row
  // it then marks.
  for (int row = 0; row < select->Model().rowCount(); ++row)
    if (pick(select->Model().Rows()[static_cast<std::size_t>(row)]))
      s->select(select->Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Nothing is asserted about the pick: if no row matched, OK is clicked all the same, and the
  // caller's checks on the list or the file have to notice.
  Click(d, IDOK);
}

// Base for the tests on the ecu_editors model. A test sets a script, builds the sheet from Config
// and runs it with DoModal; what the script saw is kept in locals of the test and checked once the
// sheet has closed.
class SignalGroupSheetTest : public DialogTest {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("ecu_editors"); }
  QStringList FixtureFiles() const override {
    return {QStringLiteral("types.arxml"), QStringLiteral("swcs.arxml"), QStringLiteral("system.arxml"),
            QStringLiteral("transformations.arxml")};
  }
  // An element opens the sheet on that group; a package without an element opens it for a new
  // group in that package. Either may be null, and then that part of the configuration is left
  // unset.
  VSmartPtr<VDialogConfig> Config(const char* element, const char* package = nullptr) {
    VSmartPtr<VDialogConfig> c(new VSignalGroupDlgConfig);
    if (element) c->SetObject(Item(element));
    if (package) c->SetPackage(Item(package));
    return c;
  }
  // One column from the top row to the bottom, so comparing the result checks the order of the
  // rows as well as their texts.
  static QStringList Texts(VAdvancedListCtrl* list, int column) {
    QStringList out;
    for (int r = 0; r < list->GetItemCount(); ++r) out << list->GetItemText(r, column);
    return out;
  }
  static QStringList Tabs(QDialog* d) {
    QStringList out;
    for (int i = 0; i < TabsOf(d)->count(); ++i) out << TabsOf(d)->tabText(i);
    return out;
  }
  // Controls carry their numeric id as object name, so the id's decimal text finds them. The combo
  // has to exist on the dialog, since the result of the search is used at once.
  static QString ComboText(QWidget* d, int id) { return d->findChild<QComboBox*>(QString::number(id))->currentText(); }
};

// PosY is mapped in a signal group mapping of the group: its removal asks first, and Yes
// takes that record element mapping out with it.
TEST_F(SignalGroupSheetTest, MembersAddedAndRemovedInTheSheetAreInTheSavedFile) {
  // Taken before the sheet runs: faults the fixture files have from the start are then not counted
  // against the edit at the end.
  const FaultsOnDisk faults = Faults();
  // Answers the question that removing PosY raises; it has to be set before the sheet runs,
  // because the box comes up in the middle of the script.
  boxes.answers = {IDYES};
  QStringList before, offered, after;
  // The script is played on each dialog that opens. The selection dialog comes up inside
  // Click(kAdd), so this lambda is entered a second time while its first run waits there; the cast
  // tells the two apart.
  Script([&](QDialog* d) {
    if (auto* select = qobject_cast<VDataSelectDlgBase*>(d)) {
      for (const auto& row : select->Model().Rows()) offered << row.name;
      // The package is compared along with the name, so a Speed in some other package would not be
      // picked too.
      ChooseAndOk(d, select, [](const auto& row) { return row.name == "Speed" && row.package.endsWith("Body/Signals"); });
      return;
    }
    TabsOf(d)->setCurrentIndex(1);
    // The assertion leaves the lambda, not the test: the checks after DoModal still run.
    auto* page = d->findChild<VSignalsPropPage*>();
    ASSERT_TRUE(page);
    before = Texts(page->List(), 0);
    KeepScreenshot(d, "signal_group_signals");
    Click(d, signal_group_ctl::kAdd);
    // Looked up after adding, because a new row can move the others: the list shows its rows by
    // name, not in the order of the file.
    const int posY = FindListItemByText(page->List(), "PosY");
    ASSERT_GE(posY, 0);
    // Drops whatever adding left selected, so that Remove acts on PosY alone.
    page->List()->clearSelection();
    SelectAndShowListItem(page->List(), posY);
    Click(d, signal_group_ctl::kRemove);
    after = Texts(page->List(), 0);
    Click(d, IDOK);
  });
  // Built after the script is set, as DoModal returns only when the sheet has closed.
  VSignalGroupPropSheet sheet(Config(kGroup));
  ASSERT_EQ(sheet.DoModal(), kModalOk) << boxes.Firsts().toStdString();
  EXPECT_EQ(before, QStringList({"PosX", "PosY"}));
  // Members and signals held by other elements are not offered.
  EXPECT_FALSE(offered.contains("PosX"));
  EXPECT_TRUE(offered.contains("Speed"));
  EXPECT_EQ(after, QStringList({"PosX", "Speed"}));
  const QString saved = Saved("system.arxml");
  // Cuts out the text from the group's name to its closing tag. Signals are named elsewhere in the
  // file too, for instance in mappings, and a hit there must not count for the group.
  const int at = saved.indexOf("<SHORT-NAME>Position</SHORT-NAME>");
  const QString group = saved.mid(at, saved.indexOf("</SYSTEM-SIGNAL-GROUP>", at) - at);
  EXPECT_TRUE(group.contains(">/Body/Signals/PosX</SYSTEM-SIGNAL-REF>")) << group.toStdString();
  EXPECT_TRUE(group.contains(">/Body/Signals/Speed</SYSTEM-SIGNAL-REF>")) << group.toStdString();
  EXPECT_FALSE(group.contains("PosY")) << group.toStdString();
  // The added reference follows the one that was there before.
  EXPECT_LT(group.indexOf("PosX"), group.indexOf("Speed"));
  ASSERT_EQ(boxes.texts.size(), 1u) << boxes.texts.join("|").toStdString();
  // One question was asked, and it names the member by its full path.
  EXPECT_TRUE(boxes.texts[0].contains("/Body/Signals/PosY")) << boxes.texts[0].toStdString();
  // These two look at the whole file, since the mapping lies outside the group's text. No
  // reference to PosY may be left anywhere, and of the record element mappings exactly one
  // remains. The messages say what went wrong if a check fails.
  EXPECT_FALSE(saved.contains(">/Body/Signals/PosY</SYSTEM-SIGNAL-REF>")) << "the mapping onto PosY stays";
  EXPECT_EQ(saved.count("<SENDER-REC-RECORD-ELEMENT-MAPPING>"), 1) << "the mapping onto PosX goes too";
  EXPECT_EQ(NewFaultsSince(faults), QStringList());
}

// No keeps the member and its mapping: OK then writes nothing.
TEST_F(SignalGroupSheetTest, AMappedMemberKeptByNoWritesNothing) {
  // Read before the sheet opens, to be compared byte for byte afterwards; a mere change of layout
  // in the file would show as well.
  QFile f(dir.filePath("system.arxml"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray original = f.readAll();
  boxes.answers = {IDNO};
  QStringList after;
  Script([&](QDialog* d) {
    TabsOf(d)->setCurrentIndex(1);
    auto* page = d->findChild<VSignalsPropPage*>();
    ASSERT_TRUE(page);
    SelectAndShowListItem(page->List(), FindListItemByText(page->List(), "PosY"));
    Click(d, signal_group_ctl::kRemove);
    // Read after the question was answered with No: the row must still be there, before OK gets a
    // chance to store anything.
    after = Texts(page->List(), 0);
    Click(d, IDOK);
  });
  VSignalGroupPropSheet sheet(Config(kGroup));
  ASSERT_EQ(sheet.DoModal(), kModalOk) << boxes.Firsts().toStdString();
  EXPECT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(after, QStringList({"PosX", "PosY"}));
  EXPECT_EQ(Saved("system.arxml").toUtf8(), original);
}

TEST_F(SignalGroupSheetTest, ANewGroupNeedsANameAndIsMadeInItsPackage) {
  int step = 0;
  Script([&](QDialog* d) {
    // Reached through the Add click below, after the sheet's own run of the script has started.
    if (auto* select = qobject_cast<VDataSelectDlgBase*>(d)) {
      ChooseAndOk(d, select, [](const auto& row) { return row.name == "Speed" && row.package.endsWith("Body/Signals"); });
      return;
    }
    Click(d, IDOK);  // no name: refused, the sheet stays open
    ++step;
    // Typed into the sheet that the refused OK left open; the same sheet then takes the signal and
    // the second OK.
    Type(d, signal_group_ctl::kNameEdit, "Wipers");
    TabsOf(d)->setCurrentIndex(1);
    Click(d, signal_group_ctl::kAdd);
    Click(d, IDOK);
  });
  // No element, just a package: the sheet starts as a new group.
  VSignalGroupPropSheet sheet(Config(nullptr, "/Body/Signals"));
  ASSERT_EQ(sheet.DoModal(), kModalOk) << boxes.texts.join("|").toStdString();
  // The refusal is the one box of the whole run, so neither adding the signal nor the second OK
  // raised another.
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_EQ(boxes.texts[0], "Cannot save Signal Group.\n\nThe object name is missing.");
  EXPECT_TRUE(Find("/Body/Signals/Wipers"));
  // The new group names the signal added before its first OK.
  const QString saved = Saved("system.arxml");
  // indexOf gives -1 when the name is missing; the assertion stops the test before a slice is cut
  // from that position.
  const int at = saved.indexOf("<SHORT-NAME>Wipers</SHORT-NAME>");
  ASSERT_GE(at, 0);
  const QString group = saved.mid(at, saved.indexOf("</SYSTEM-SIGNAL-GROUP>", at) - at);
  // Without a slash and with the space after the tag name, this finds opening tags with
  // attributes, so one reference counts once and its closing tag does not.
  EXPECT_EQ(group.count("<SYSTEM-SIGNAL-REF "), 1) << group.toStdString();
  EXPECT_TRUE(group.contains(">/Body/Signals/Speed</SYSTEM-SIGNAL-REF>")) << group.toStdString();
}

TEST_F(SignalGroupSheetTest, TheTransformationPageShowsTheChainAndTheTransformerProperties) {
  QStringList tabs, names, classes, protocols, original, technologyTabs;
  QString name, dataIds, structLength, arrayLength, unionLength, someIp, messageType, csReaction, caption, profile;
  Script([&](QDialog* d) {
    // The technology's sheet opens from inside Click(kOpenE2e) further down. Its run of the script
    // ends with Cancel, and then the group's sheet goes on to its own Cancel.
    if (qobject_cast<VTransformationTechnologyPropSheet*>(d)) {
      technologyTabs = Tabs(d);
      caption = d->windowTitle();
      TabsOf(d)->setCurrentIndex(1);
      profile = EditOf(d, 17121)->text();
      KeepScreenshot(d, "transformation_technology_e2e");
      Click(d, IDCANCEL);
      return;
    }
    tabs = Tabs(d);
    // Tab 2 is "Transformation", as the list of tabs checked below shows.
    TabsOf(d)->setCurrentIndex(2);
    auto* page = d->findChild<VDataTransformationPropPage*>();
    ASSERT_TRUE(page);
    names = Texts(page->List(), 0);
    KeepScreenshot(d, "data_transformation");
    classes = Texts(page->List(), 1);
    protocols = Texts(page->List(), 2);
    original = Texts(page->List(), 3);
    name = EditOf(d, transformation_ctl::kName)->text();
    dataIds = EditOf(d, transformation_ctl::kDataIds)->text();
    structLength = EditOf(d, transformation_ctl::kStructLength)->text();
    arrayLength = EditOf(d, transformation_ctl::kArrayLength)->text();
    unionLength = EditOf(d, transformation_ctl::kUnionLength)->text();
    someIp = EditOf(d, transformation_ctl::kSomeIpTransformer)->text();
    messageType = ComboText(d, transformation_ctl::kMessageType);
    csReaction = ComboText(d, transformation_ctl::kE2eCsErrorReaction);
    // Clicked last, after the page has been read, as it blocks until the nested sheet is closed.
    Click(d, transformation_ctl::kOpenE2e);
    Click(d, IDCANCEL);
  });
  VSignalGroupPropSheet sheet(Config(kGroup));
  sheet.DoModal();
  EXPECT_EQ(tabs, QStringList({"Signal Group", "Signals", "Transformation", "Variation Point", "Description"}));
  EXPECT_EQ(name, "SafeSerialized");
  // The rows stand in the order of the chain: the serializer first, then the safety transformer.
  // The lists below follow the same order, so index 1 is E2eP01 in all four.
  EXPECT_EQ(names, QStringList({"SomeIp", "E2eP01"}));
  EXPECT_EQ(classes, QStringList({"Serializer", "Safety"}));
  EXPECT_EQ(protocols, QStringList({"SOMEIP", "E2E"}));
  EXPECT_EQ(original, QStringList({"true", "false"}));
  EXPECT_EQ(dataIds, "4711");
  // The three lengths cover three different displays: a number, a zero that is shown as "0", and
  // an edit that stays empty.
  EXPECT_EQ(structLength, "16");
  EXPECT_EQ(arrayLength, "0");
  EXPECT_EQ(unionLength, "");
  EXPECT_EQ(someIp, "/Transformations/BodyTransformations/SomeIp");
  EXPECT_EQ(messageType, "Notification");
  EXPECT_EQ(csReaction, "Autonomous");
  EXPECT_TRUE(caption.startsWith("Transformation Technology: E2eP01")) << caption.toStdString();
  EXPECT_EQ(technologyTabs, QStringList({"Properties", "End-To-End Description"}));
  EXPECT_EQ(profile, "PROFILE_01");
  // A group no I-signal group transforms has no such page.
  EXPECT_FALSE(DataTransformationOf(Find("/Body/Signals/Levels").Get()));
  // The lookup takes a single signal as well as a group.
  EXPECT_TRUE(DataTransformationOf(Find("/Body/Signals/PosX").Get()));
  EXPECT_EQ(events->batches, 0);
}

// Opens the technology's sheet directly, without a group around it, once for each case. The
// brackets of the range text tell whether a limit belongs to it: "] Min - Max]" leaves out the
// lower limit and includes the upper one.
TEST_F(SignalGroupSheetTest, ATechnologyShowsTheScalingOfItsBuffer) {
  // symbol, range, lower, upper, factor, offset, tabs
  const struct {
    const char* technology;
    const char* symbol;
    const char* range;
    const char* lower;
    const char* upper;
    const char* factor;
    const char* offset;
    // The number of pages. E2eP01 has 2, Properties and End-To-End Description, while Packer has
    // 1.
    int tabs;
  } cases[] = {
      // an infinite lower limit shows no value; the factor and offset are divided by the denominator
      {"E2eP01", "E2E_BUF", "] Min - Max]", "", "255", "0.5", "4", 2},
      {"SomeIp", "", "", "", "", "", "", 2},  // no buffer computation: nothing shown
      {"Packer", "", "] Min - Max [", "-5", "5", "0.25", "-2", 1},
  };
  for (const auto& c : cases) {
    // Declared inside the loop, so a text read in one case cannot satisfy the next.
    QString symbol, range, lower, upper, factor, offset, header;
    int tabs = 0;
    Script([&](QDialog* d) {
      tabs = TabsOf(d)->count();
      // The ids 17108 to 17113 are read in the order of the case's fields, from symbol to offset.
      symbol = EditOf(d, 17108)->text();
      range = ComboText(d, 17109);
      lower = EditOf(d, 17110)->text();
      upper = EditOf(d, 17111)->text();
      factor = EditOf(d, 17112)->text();
      offset = EditOf(d, 17113)->text();
      // Wrapped for the comparison, because == on two plain char pointers would compare addresses
      // instead of text.
      if (QLatin1String(c.technology) == QLatin1String("Packer")) KeepScreenshot(d, "transformation_technology_buffer");
      Click(d, IDOK);
    });
    // The sheet gets the bare pointer; this ComPtr holds the element while the sheet runs.
    ComPtr<IElement> technology = Find(QStringLiteral("/Transformations/BodyTransformations/") + c.technology);
    ASSERT_TRUE(technology) << c.technology;
    VTransformationTechnologyPropSheet sheet(technology.Get());
    sheet.DoModal();
    EXPECT_EQ(symbol, c.symbol) << c.technology;
    EXPECT_EQ(range, c.range) << c.technology;
    EXPECT_EQ(lower, c.lower) << c.technology;
    EXPECT_EQ(upper, c.upper) << c.technology;
    EXPECT_EQ(factor, c.factor) << c.technology;
    EXPECT_EQ(offset, c.offset) << c.technology;
    EXPECT_EQ(tabs, c.tabs) << c.technology;
  }
  // All three sheets were closed with OK, and still nothing was written.
  EXPECT_EQ(events->batches, 0);
}


// A file as another tool writes it (tabs, CRLF, UUIDs, comments): the group "Seat" names SeatPos,
// a signal no listed file holds, the group "Lone" (no signal) and SeatTilt; "Lone" names the
// missing signal and SeatHeat. What each case does to the file.
enum class CabinEdit { Add, RemoveFirst, Nothing };
// One run of the test: open the group, add a signal or remove the first row, then end with OK or
// Cancel. The name becomes part of the test's name, so it has to be unique and made of letters and
// digits.
struct SignalGroupCase {
  const char* name;
  const char* group;
  const char* add;  // the signal "Add..." takes (RemoveFirst: the first row is removed)
  bool ok;
  CabinEdit edit;  // what the file holds afterwards, against the fixture
};
// The two Cancel cases make the same edits to Seat as the first two cases, so the button alone
// decides whether the file changes.
constexpr SignalGroupCase kSignalGroupCases[] = {
    {"AddedSignalFollowsAndTheOthersStay", "/Cabin/Seat", "SeatHeat", true, CabinEdit::Add},
    {"RemovedSignalGoesAlone", "/Cabin/Seat", nullptr, true, CabinEdit::RemoveFirst},
    {"LastShownSignalGoesTheLostOneStays", "/Cabin/Lone", nullptr, true, CabinEdit::RemoveFirst},
    {"CancelAfterAddWritesNothing", "/Cabin/Seat", "SeatHeat", false, CabinEdit::Nothing},
    {"CancelAfterRemoveWritesNothing", "/Cabin/Seat", nullptr, false, CabinEdit::Nothing},
};

// Compares whole files as bytes, so it reads cabin.arxml itself and builds the reference lines
// exactly as the file has them.
class SignalGroupReferencesTest : public DialogTest, public ::testing::WithParamInterface<SignalGroupCase> {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("signal_groups"); }
  QStringList FixtureFiles() const override { return {QStringLiteral("cabin.arxml")}; }
  // A file that cannot be opened gives empty bytes; the search for the group's name then fails and
  // stops the test.
  QByteArray Bytes() const {
    QFile f(dir.filePath(QStringLiteral("cabin.arxml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static QStringList RowTexts(VAdvancedListCtrl* list) {
    QStringList out;
    for (int r = 0; r < list->GetItemCount(); ++r) out << list->GetItemText(r, 0);
    return out;
  }
  // A complete line with its six tabs and CRLF. Inserting or removing it leaves the lines around
  // it untouched, which the comparison of the whole file depends on.
  static QByteArray Ref(const char* path) {
    return QByteArray("\t\t\t\t\t\t<SYSTEM-SIGNAL-REF DEST=\"SYSTEM-SIGNAL\">") + path + "</SYSTEM-SIGNAL-REF>\r\n";
  }
};

TEST_P(SignalGroupReferencesTest, ReferencesTheSheetDoesNotShowStayAsTheFileHasThem) {
  const SignalGroupCase& c = GetParam();
  const bool seat = QLatin1String(c.group) == QLatin1String("/Cabin/Seat");
  const QByteArray original = Bytes();
  // Starts as a copy of the fixture; with CabinEdit::Nothing it stays that way.
  QByteArray expected = original;
  // The searches below start here, at the group's name, so a reference with the same path in an
  // earlier group is not taken for this one's.
  const int group = original.indexOf(seat ? "<SHORT-NAME>Seat</SHORT-NAME>" : "<SHORT-NAME>Lone</SHORT-NAME>");
  ASSERT_GT(group, 0);
  if (c.edit == CabinEdit::Add) {
    const QByteArray last = Ref("/Cabin/SeatTilt");
    // The new line goes behind SeatTilt, the last reference of Seat, and so also behind the two
    // references the sheet does not show.
    expected.insert(original.indexOf(last, group) + last.size(), Ref("/Cabin/SeatHeat"));
  } else if (c.edit == CabinEdit::RemoveFirst) {
    // The first row of the list need not be the first reference in the file: Lone names the
    // missing signal before SeatHeat, yet its first row is SeatHeat.
    const QByteArray first = Ref(seat ? "/Cabin/SeatPos" : "/Cabin/SeatHeat");
    ASSERT_GT(original.indexOf(first, group), group);
    expected.remove(original.indexOf(first, group), first.size());
  }
  QStringList shown, after;
  Script([&](QDialog* d) {
    if (auto* select = qobject_cast<VDataSelectDlgBase*>(d)) {
      // c.add is null in the removing cases, but those do not click Add and so do not get here.
      ChooseAndOk(d, select, [&](const auto& row) { return row.name == QLatin1String(c.add); });
      return;
    }
    TabsOf(d)->setCurrentIndex(1);
    auto* page = d->findChild<VSignalsPropPage*>();
    ASSERT_TRUE(page);
    shown = RowTexts(page->List());
    if (c.add) {
      Click(d, signal_group_ctl::kAdd);
    } else {
      page->List()->clearSelection();
      SelectAndShowListItem(page->List(), 0);
      Click(d, signal_group_ctl::kRemove);
    }
    after = RowTexts(page->List());
    if (seat && c.add && c.ok) KeepScreenshot(d, "signal_group_kept_references");
    Click(d, c.ok ? IDOK : IDCANCEL);
  });
  VSmartPtr<VDialogConfig> config(new VSignalGroupDlgConfig);
  config->SetObject(Item(c.group));
  VSignalGroupPropSheet sheet(config);
  EXPECT_EQ(sheet.DoModal(), c.ok ? kModalOk : kModalCancel) << boxes.Firsts().toStdString();
  // Neither the reference to nothing nor the one to the group "Lone" is shown.
  EXPECT_EQ(shown, seat ? QStringList({"SeatPos", "SeatTilt"}) : QStringList({"SeatHeat"}));
  // Rows are ordered by name: SeatHeat comes out on top, although its reference is the last one in
  // the file. After a removal the rest remains, SeatTilt for Seat and nothing for Lone.
  EXPECT_EQ(after, c.add ? QStringList({"SeatHeat", "SeatPos", "SeatTilt"}) : shown.mid(1));
  // OK stores its edit as one batch; Cancel stores none.
  EXPECT_EQ(events->batches, c.ok ? 1 : 0);
  // Saved after Cancel too: a change left behind in the model would then reach the file and fail
  // the comparison.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(QString::fromUtf8(Bytes()), QString::fromUtf8(expected));
}

// The lambda uses the case's name as the last part of the test name, so a failure shows for
// instance CancelAfterAddWritesNothing instead of an index.
INSTANTIATE_TEST_SUITE_P(Edits, SignalGroupReferencesTest, ::testing::ValuesIn(kSignalGroupCases),
                         [](const ::testing::TestParamInfo<SignalGroupCase>& info) { return info.param.name; });

}  // namespace
