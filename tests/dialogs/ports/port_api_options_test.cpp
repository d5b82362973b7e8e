// Port API options and port-defined argument values on the real object server: what a port
// loads from a file as other tools write it, the page of the port's sheet, the argument values
// dialog with its refusals, "Get from..." and "Copy to..." numbering, and saves that change only
// what the user changed.
#include <QAbstractButton>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include "dialog_fixture.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/framework/define_order_dialog.h"
#include "dialogs/components/component_type_sheet.h"
#include "dialogs/ports/api_options_page.h"
#include "dialogs/ports/port_list_pages.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/roles.h"
#include "tests/util/screenshot.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;

namespace {

class PortApiOptionsTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    // The tracker's file brings record and array types.
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("services.arxml"), QStringLiteral("tracker.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
  }
  QString Saved() {
    EXPECT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    QFile f(dir.filePath(QStringLiteral("services.arxml")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  VSmartPtr<VPortPrototypeDlgData> Port(const char* name) {
    VSmartPtr<VPortPrototypeDlgData> data(
        new VPortPrototypeDlgData(Item(QStringLiteral("/Svc/Store/") + QLatin1String(name))));
    EXPECT_TRUE(data->Load()) << name;
    return data;
  }
  // "Arg_<index>:<name>:<type>:<value>" in index order.
  static QStringList Values(const VPortPrototypeDlgData& port) {
    QStringList out;
    for (const VPortDefinedArgumentValueDlgData* v : ArgumentValuesByIndex(port.ArgumentValues()))
      out << QStringLiteral("Arg_%1:%2:%3:%4").arg(v->index).arg(v->GetName(), v->DataTypeName(), v->value);
    return out;
  }
  // The option of the port in the saved file.
  static QString OptionXml(const QString& xml, const char* port) {
    const QRegularExpression re(QStringLiteral("<PORT-API-OPTION>(?:(?!</PORT-API-OPTION>).)*?/Svc/Store/%1<")
                                    .arg(QLatin1String(port)),
                                QRegularExpression::DotMatchesEverythingOption);
    return re.match(xml).captured(0);
  }
  VSmartPtr<VDataItem> Type(const char* path) { return Item(QLatin1String(path)); }
};

TEST_F(PortApiOptionsTest, APortLoadsItsOptionsAndItsValuesInIndexOrder) {
  VSmartPtr<VPortPrototypeDlgData> a = Port("PpA");
  EXPECT_EQ(a->indirectApi, 1);
  EXPECT_EQ(a->apiByAddress, 0);
  EXPECT_EQ(a->transformationErrorHandling, 0);
  EXPECT_EQ(Values(*a), (QStringList{"Arg_0:BlockId:UInt8:5", "Arg_1::UInt16:12"}));
  // The file's order comes back reversed in the list, as the model is walked from its end.
  EXPECT_EQ(a->ArgumentValues().front()->index, 1);
  VSmartPtr<VPortPrototypeDlgData> c = Port("PpC");
  EXPECT_EQ(c->indirectApi, 0);
  EXPECT_TRUE(c->ArgumentValues().empty());
  // The other ports of the service interface, the edited one left out.
  QStringList others;
  for (const auto& p : a->SameServicePorts()) others << vmodel::ShortName(p.Get());
  others.sort();
  EXPECT_EQ(others, (QStringList{"PpB", "PpC"}));
  EXPECT_TRUE(Port("Level")->SameServicePorts().empty());
}

TEST_F(PortApiOptionsTest, ThePageOfTheSheetSetsTheOptionsAndOkWritesOnlyWhatChanged) {
  const QString before = Saved();
  const auto run = [&](const char* port, const std::function<void(QDialog*)>& act) {
    Script([&](QDialog* d) {
      QTabWidget* tabs = TabsOf(d);
      ASSERT_TRUE(tabs);
      QStringList captions;
      for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
      EXPECT_EQ(captions.join(u','), "Properties,Port API Options,Communication Spec,Description");
      tabs->setCurrentIndex(1);
      QApplication::processEvents();
      act(d);
    });
    return RunPropertySheet(Find(QStringLiteral("/Svc/Store/") + QLatin1String(port)).Get(), -1, nullptr);
  };
  // OK without a change writes nothing.
  QStringList rows;
  bool errorHandlingShown = false;
  EXPECT_EQ(run("PpA",
                [&](QDialog* d) {
                  auto* list = d->findChild<VAdvancedListCtrl*>(QString::number(api_ctl::kArgumentList));
                  ASSERT_TRUE(list);
                  for (int r = 0; r < list->GetItemCount(); ++r)
                    rows << list->GetItemText(r, 0) + u'|' + list->GetItemText(r, 1) + u'|' +
                                list->GetItemText(r, 2) + u'|' + list->GetItemText(r, 3);
                  errorHandlingShown = FindControl(d, api_ctl::kErrorHandling)->isVisibleTo(d);
                  KeepScreenshot(d, QStringLiteral("port_api_options"));
                  Click(d, kIdOk);
                }),
            kModalOk);
  EXPECT_EQ(rows, (QStringList{"Arg_0|BlockId|UInt8|5", "Arg_1||UInt16|12"}));
  EXPECT_TRUE(errorHandlingShown);
  EXPECT_EQ(Saved(), before);
  // Cancel after a change: nothing.
  EXPECT_EQ(run("PpA",
                [&](QDialog* d) {
                  Click(d, api_ctl::kByAddress);
                  Click(d, kIdCancel);
                }),
            kModalCancel);
  EXPECT_EQ(Saved(), before);
  // A changed switch is the one change of the file.
  EXPECT_EQ(run("PpA",
                [&](QDialog* d) {
                  Click(d, api_ctl::kByAddress);
                  Click(d, kIdOk);
                }),
            kModalOk);
  const QString after = Saved();
  EXPECT_TRUE(OptionXml(after, "PpA").contains("<ENABLE-TAKE-ADDRESS>true</ENABLE-TAKE-ADDRESS>"))
      << OptionXml(after, "PpA").toStdString();
  QString expected = before;
  EXPECT_EQ(QString(after).remove(QRegularExpression(QStringLiteral("\\s*<ENABLE-TAKE-ADDRESS>true</ENABLE-TAKE-ADDRESS>"))),
            expected);
  // A port without option gets one when a switch is set.
  EXPECT_EQ(run("PpC",
                [&](QDialog* d) {
                  Click(d, api_ctl::kIndirectApi);
                  Click(d, kIdOk);
                }),
            kModalOk);
  EXPECT_TRUE(OptionXml(Saved(), "PpC").contains("<INDIRECT-API>true</INDIRECT-API>")) << Saved().toStdString();
}

TEST_F(PortApiOptionsTest, TheValuesDialogAddsMovesAndRemovesAndRefusesBadEntries) {
  VSmartPtr<VPortPrototypeDlgData> a = Port("PpA");
  // Adding: the data type chosen, "<port>_<n>", value 0, at the end.
  {
    int selections = 0;
    QStringList newTypeSheets, offered;
    Script([&](QDialog* d) {
      if (auto* select = dynamic_cast<VDataSelectDlgBase*>(d)) {
        ++selections;
        for (int row = 0; row < select->Model().rowCount(); ++row) offered << select->Model().Rows()[std::size_t(row)].name;
        for (int row = 0; row < select->Model().rowCount(); ++row)
          if (select->Model().Rows()[std::size_t(row)].name == QLatin1String("UInt16"))
            select->List()->selectionModel()->select(select->Model().index(row, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Click(d, kIdOk);
        return;
      }
      if (!dynamic_cast<VPortDefinedArgumentValuesDlg*>(d)) {
        // The sheet of a new data type: cancelled, the entry keeps its type.
        newTypeSheets << d->windowTitle();
        Click(d, kIdCancel);
        return;
      }
      Click(d, argvalue_ctl::kAdd);
      KeepScreenshot(d, QStringLiteral("port_argument_values"));
      Click(d, argvalue_ctl::kNewType);
      // The new last row moves up once.
      Click(d, argvalue_ctl::kUp);
      Click(d, kIdOk);
    });
    VPortDefinedArgumentValuesDlg dialog(a.Get());
    EXPECT_EQ(dialog.DoModal(), kModalOk);
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(newTypeSheets.size(), 1);
    // "Add" offers only the types OK takes: no structure, array or application record.
    EXPECT_TRUE(offered.contains("UInt16")) << offered.join(u' ').toStdString();
    for (const char* refused : {"Pos", "Bytes4", "Place"}) EXPECT_FALSE(offered.contains(QLatin1String(refused))) << refused;
  }
  EXPECT_EQ(Values(*a), (QStringList{"Arg_0:BlockId:UInt8:5", "Arg_1:PpA_2:UInt16:0", "Arg_2::UInt16:12"}));
  // The refusals keep the dialog open and the port as it was.
  struct Case {
    const char* what;
    std::function<void(VPortDefinedArgumentValuesDlgData&)> change;
    int message;
  };
  const Case cases[] = {
      {"names that differ in case only",
       [](VPortDefinedArgumentValuesDlgData& v) { v.Entries().at(1)->SetName(QStringLiteral("BLOCKID")); }, 6594},
      {"no data type", [](VPortDefinedArgumentValuesDlgData& v) { v.Entries().at(2)->dataType = nullptr; }, 6595},
      {"a structure", [this](VPortDefinedArgumentValuesDlgData& v) { v.Entries().at(2)->dataType = Type("/Shared/Pos"); },
       42046},
      {"an array", [this](VPortDefinedArgumentValuesDlgData& v) { v.Entries().at(2)->dataType = Type("/Shared/Bytes4"); },
       42046},
      {"an application record",
       [this](VPortDefinedArgumentValuesDlgData& v) { v.Entries().at(2)->dataType = Type("/Shared/Place"); }, 42046},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.texts.clear();
    const QStringList was = Values(*a);
    bool stayed = false;
    Script([&](QDialog* d) {
      auto* dialog = dynamic_cast<VPortDefinedArgumentValuesDlg*>(d);
      ASSERT_TRUE(dialog);
      c.change(*dialog->Data());
      Click(d, kIdOk);
      stayed = d->isVisible();
      Click(d, kIdCancel);
    });
    VPortDefinedArgumentValuesDlg dialog(a.Get());
    EXPECT_EQ(dialog.DoModal(), kModalCancel);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.texts.front(), LoadResourceString(c.message));
    EXPECT_EQ(Values(*a), was);
  }
  // Removing the middle one numbers the others anew; the save holds them in that order.
  Script([&](QDialog* d) {
    auto* dialog = dynamic_cast<VPortDefinedArgumentValuesDlg*>(d);
    ASSERT_TRUE(dialog);
    agg::SelectOnly(dialog->findChild<VAdvancedListCtrl*>(QString::number(argvalue_ctl::kList)), 1);
    Click(d, argvalue_ctl::kRemove);
    Click(d, kIdOk);
  });
  {
    VPortDefinedArgumentValuesDlg dialog(a.Get());
    EXPECT_EQ(dialog.DoModal(), kModalOk);
  }
  EXPECT_EQ(Values(*a), (QStringList{"Arg_0:BlockId:UInt8:5", "Arg_1::UInt16:12"}));
  const QString before = Saved();
  ASSERT_TRUE(StoreInChangeSet(a.Get()));
  EXPECT_EQ(Saved(), before);
}

// What the user types under the list goes into the selected entry and its row as it is typed;
// OK gives it to the port, Cancel leaves the port as it was.
TEST_F(PortApiOptionsTest, TypingTheNameAndValueChangesTheSelectedEntryAndItsRow) {
  VSmartPtr<VPortPrototypeDlgData> a = Port("PpA");
  for (const int button : {kIdCancel, kIdOk}) {
    SCOPED_TRACE(button);
    QStringList rows, edits;
    Script([&](QDialog* d) {
      auto* list = d->findChild<VAdvancedListCtrl*>(QString::number(argvalue_ctl::kList));
      auto* name = d->findChild<QLineEdit*>(QString::number(argvalue_ctl::kNameEdit));
      auto* value = d->findChild<QLineEdit*>(QString::number(argvalue_ctl::kValueEdit));
      ASSERT_TRUE(list && name && value);
      // The second entry, then the first again: the edits show the one selected.
      agg::SelectOnly(list, 1);
      QApplication::processEvents();
      edits << name->text() + u'=' + value->text();
      agg::SelectOnly(list, 0);
      QApplication::processEvents();
      edits << name->text() + u'=' + value->text();
      for (QLineEdit* edit : {name, value}) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, QStringLiteral("7"));
      }
      rows << list->GetItemText(0, 1) + u'=' + list->GetItemText(0, 3);
      Click(d, button);
    });
    VPortDefinedArgumentValuesDlg dialog(a.Get());
    EXPECT_EQ(dialog.DoModal(), button == kIdOk ? kModalOk : kModalCancel);
    EXPECT_EQ(edits, (QStringList{"=12", "BlockId=5"}));
    EXPECT_EQ(rows, QStringList{"BlockId7=57"});
    EXPECT_EQ(Values(*a), button == kIdOk ? (QStringList{"Arg_0:BlockId7:UInt8:57", "Arg_1::UInt16:12"})
                                          : (QStringList{"Arg_0:BlockId:UInt8:5", "Arg_1::UInt16:12"}));
  }
}

TEST_F(PortApiOptionsTest, ACopyOrATakeOverNumbersTheValuesAboveTheOtherPorts) {
  // A gives index 0 the number 5, B 2: the next number is 6.
  VArgumentNumbering numbering{{0, 6}};
  VSmartPtr<VPortPrototypeDlgData> a = Port("PpA");
  a->CopyArgumentValuesTo({Find(QStringLiteral("/Svc/Store/PpB")), Find(QStringLiteral("/Svc/Store/PpC"))}, numbering);
  // B keeps its own number; C, after B, gets the one after 6.
  EXPECT_EQ(Values(*Port("PpB")), (QStringList{"Arg_0:BlockId:UInt8:2", "Arg_1::UInt16:12"}));
  EXPECT_EQ(Values(*Port("PpC")), (QStringList{"Arg_0:BlockId:UInt8:7", "Arg_1::UInt16:12"}));
  // "Get from..." on a port without values takes A's, numbered above the others.
  VSmartPtr<VPortPrototypeDlgData> fresh = Port("PpC");
  VArgumentNumbering again{{0, 8}};
  VSmartPtr<VPortPrototypeDlgData> b = Port("PpB");
  b->TakeArgumentValuesFrom(Find(QStringLiteral("/Svc/Store/PpA")).Get(), again);
  EXPECT_EQ(Values(*b), (QStringList{"Arg_0:BlockId:UInt8:2", "Arg_1::UInt16:12"}));
  const QString saved = Saved();
  // The new option in the file's own form: the value's label before its number, the type after.
  EXPECT_TRUE(OptionXml(saved, "PpC").contains(QRegularExpression(QStringLiteral(
      "<NUMERICAL-VALUE-SPECIFICATION>\n\t+<SHORT-LABEL>BlockId</SHORT-LABEL>\n\t+<VALUE>7</VALUE>\n\t+"
      "</NUMERICAL-VALUE-SPECIFICATION>\n\t+</VALUE>\n\t+<VALUE-TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Shared/UInt8<"))))
      << OptionXml(saved, "PpC").toStdString();
}

}  // namespace

namespace {

// "Define Order..." gives each value the place of its row; values with the same texts keep apart.
TEST_F(PortApiOptionsTest, DefineOrderRenumbersTheValuesByTheirRows) {
  VSmartPtr<VPortPrototypeDlgData> a = Port("PpA");
  VPortAPIOptionsPropPage page(VSmartPtr<VDialogData>(a.Get()));
  int shown = 0;
  Script([&](QDialog* d) {
    auto* order = dynamic_cast<VDefineOrderDialog*>(d);
    ASSERT_TRUE(order);
    ++shown;
    agg::SelectOnly(order->List(), 0);
    order->OnMoveDown();
    Click(d, kIdOk);
  });
  page.OnDefineOrder();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Values(*a), (QStringList{"Arg_0::UInt16:12", "Arg_1:BlockId:UInt8:5"}));
  // The save writes the values in their new order.
  ASSERT_TRUE(StoreInChangeSet(a.Get()));
  EXPECT_EQ(Values(*Port("PpA")), (QStringList{"Arg_0::UInt16:12", "Arg_1:BlockId:UInt8:5"}));
}

}  // namespace

namespace {

// "Get from..." on the page: the other ports of the service interface are offered; the values
// taken are numbered one above the highest number the ports give each index.
TEST_F(PortApiOptionsTest, GetFromOffersThePortsOfTheServiceAndNumbersAboveThem) {
  VSmartPtr<VPortPrototypeDlgData> c = Port("PpC");
  VPortAPIOptionsPropPage page(VSmartPtr<VDialogData>(c.Get()));
  QStringList offered;
  Script([&](QDialog* d) {
    auto* select = dynamic_cast<VDataSelectDlgBase*>(d);
    ASSERT_TRUE(select);
    offered << d->windowTitle();
    for (int row = 0; row < select->Model().rowCount(); ++row) {
      offered << select->Model().Rows()[std::size_t(row)].name;
      if (select->Model().Rows()[std::size_t(row)].name.endsWith(QLatin1String(".PpA")))
        select->List()->selectionModel()->select(select->Model().index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    Click(d, kIdOk);
  });
  page.OnGetArgumentValuesFrom();
  offered.sort();
  EXPECT_EQ(offered, (QStringList{"Select Port Prototype", "Store.PpA", "Store.PpB"}));
  // A gives index 0 the number 5 and B 2: C takes 6; index 1 has A's 12 and takes 13.
  EXPECT_EQ(Values(*c), (QStringList{"Arg_0:BlockId:UInt8:6", "Arg_1::UInt16:13"}));
}

}  // namespace

namespace {

// A port whose values another tool left with type references that name no data type: one names a
// port interface (shown by its name, as the file has it), one a type in no file of the workspace.
// The values stay as the file has them.
class PortApiOddTypesTest : public PortApiOptionsTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("api_values.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
  }
  QString SavedValues() {
    EXPECT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    QFile f(dir.filePath(QStringLiteral("api_values.arxml")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
};

TEST_F(PortApiOddTypesTest, ValuesWhoseTypeIsNoDataTypeAreShownAndKeptByTheSave) {
  const QString before = SavedValues();
  ASSERT_TRUE(before.contains(QLatin1String("/Vals/Nvm</VALUE-TYPE-TREF>\r\n")));
  VSmartPtr<VPortPrototypeDlgData> data(new VPortPrototypeDlgData(Item(QStringLiteral("/Vals/Keeper/PpK"))));
  ASSERT_TRUE(data->Load());
  EXPECT_EQ(Values(*data), (QStringList{"Arg_0:BlockId:UInt8:7", "Arg_1:Wrong:Nvm:3", "Arg_2:Lost::9"}));
  // Each case: what the user does on the sheet's API options page, the button, and the one
  // change the file gets ("" for none).
  struct Case {
    const char* what;
    int button;
    const char* added;
  };
  const Case cases[] = {
      {"OK without a change", kIdOk, ""},
      {"a switch, then Cancel", kIdCancel, ""},
      {"a switch, then OK", kIdOk, "\\s*<ENABLE-TAKE-ADDRESS>true</ENABLE-TAKE-ADDRESS>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList rows;
    Script([&](QDialog* d) {
      QTabWidget* tabs = TabsOf(d);
      ASSERT_TRUE(tabs);
      tabs->setCurrentIndex(1);
      QApplication::processEvents();
      auto* list = d->findChild<VAdvancedListCtrl*>(QString::number(api_ctl::kArgumentList));
      ASSERT_TRUE(list);
      for (int r = 0; r < list->GetItemCount(); ++r)
        rows << list->GetItemText(r, 0) + u'|' + list->GetItemText(r, 1) + u'|' + list->GetItemText(r, 2) + u'|' +
                    list->GetItemText(r, 3);
      if (*c.added || c.button == kIdCancel) Click(d, api_ctl::kByAddress);
      Click(d, c.button);
    });
    EXPECT_EQ(RunPropertySheet(Find(QStringLiteral("/Vals/Keeper/PpK")).Get(), -1, nullptr),
              c.button == kIdOk ? kModalOk : kModalCancel);
    EXPECT_EQ(rows, (QStringList{"Arg_0|BlockId|UInt8|7", "Arg_1|Wrong|Nvm|3", "Arg_2|Lost|<-missing->|9"}));
    const QString after = SavedValues();
    EXPECT_EQ(QString(after).remove(QRegularExpression(QLatin1String(c.added))), before);
    if (*c.added) {
      EXPECT_NE(after, before);
    }
  }
}

// A new order moves the values; each keeps its type reference, resolved or not, and its form.
TEST_F(PortApiOddTypesTest, ANewOrderKeepsEachValuesTypeReference) {
  const QString before = SavedValues();
  VSmartPtr<VPortPrototypeDlgData> data(new VPortPrototypeDlgData(Item(QStringLiteral("/Vals/Keeper/PpK"))));
  ASSERT_TRUE(data->Load());
  VPortAPIOptionsPropPage page(VSmartPtr<VDialogData>(data.Get()));
  Script([&](QDialog* d) {
    auto* order = dynamic_cast<VDefineOrderDialog*>(d);
    ASSERT_TRUE(order);
    agg::SelectOnly(order->List(), 0);
    order->OnMoveDown();
    Click(d, kIdOk);
  });
  page.OnDefineOrder();
  EXPECT_EQ(Values(*data), (QStringList{"Arg_0:Wrong:Nvm:3", "Arg_1:BlockId:UInt8:7", "Arg_2:Lost::9"}));
  ASSERT_TRUE(StoreInChangeSet(data.Get()));
  VSmartPtr<VPortPrototypeDlgData> again(new VPortPrototypeDlgData(Item(QStringLiteral("/Vals/Keeper/PpK"))));
  ASSERT_TRUE(again->Load());
  EXPECT_EQ(Values(*again), (QStringList{"Arg_0:Wrong:Nvm:3", "Arg_1:BlockId:UInt8:7", "Arg_2:Lost::9"}));
  const QString after = SavedValues();
  // The file holds the same values, each as it was, the first two swapped.
  const QRegularExpression valueRe(QStringLiteral("\\t*<PORT-DEFINED-ARGUMENT-VALUE>.*?</PORT-DEFINED-ARGUMENT-VALUE>\r\n"),
                                   QRegularExpression::DotMatchesEverythingOption);
  const auto valuesOf = [&](const QString& xml) {
    QStringList out;
    for (auto it = valueRe.globalMatch(xml); it.hasNext();) out << it.next().captured(0);
    return out;
  };
  const QStringList was = valuesOf(before), now = valuesOf(after);
  ASSERT_EQ(was.size(), 3);
  EXPECT_EQ(now, (QStringList{was[1], was[0], was[2]}));
  EXPECT_TRUE(after.contains(QLatin1String("/Gone/UInt32</VALUE-TYPE-TREF>"))) << after.toStdString();
  EXPECT_FALSE(QString(after).remove(QLatin1String("\r\n")).contains(u'\n'));
}

}  // namespace

namespace {

// The port lists of the component type's sheet write each new, copied or deleted port into the
// model at once, inside the sheet's change set: Cancel of the sheet takes it all back (the model
// and the file byte for byte), OK keeps it. A port with an API option and argument values as
// another tool writes them (CRLF, tabs, UUIDs, a comment, types that resolve to no data type).
struct PortListCase {
  const char* what;
  std::function<void(VPortPrototypeListPropPage_AR4*)> act;
  bool keeper;  // PpK stays
  int added;    // ports more than before
};

void PrintTo(const PortListCase& c, std::ostream* os) { *os << c.what; }

const PortListCase kPortListCases[] = {
    {"NewFromAnInterface", [](VPortPrototypeListPropPage_AR4* page) { page->OnNewFromPortInterface(); }, true, 1},
    {"Copy",
     [](VPortPrototypeListPropPage_AR4* page) {
       ASSERT_TRUE(page->SelectPortByName(QStringLiteral("PpK")));
       Click(page, port_list_ctl::kCopy);
     },
     true, 1},
    {"Delete",
     [](VPortPrototypeListPropPage_AR4* page) {
       ASSERT_TRUE(page->SelectPortByName(QStringLiteral("PpK")));
       Click(page, port_list_ctl::kDelete);
     },
     false, -1},
    {"NewThenDeletedAgain",
     [](VPortPrototypeListPropPage_AR4* page) {
       const int rows = page->List()->GetItemCount();
       page->OnNewFromPortInterface();
       ASSERT_EQ(page->List()->GetItemCount(), rows + 1);
       Click(page, port_list_ctl::kDelete);
     },
     true, 0},
};

class PortListCancelTest : public PortApiOddTypesTest, public ::testing::WithParamInterface<PortListCase> {
 protected:
  QStringList PortNames() {
    QStringList names;
    for (const auto& p : vmodel::Children(Find(QStringLiteral("/Vals/Keeper")).Get(), mr::objsrv::kind::kPortPrototype))
      names << vmodel::ShortName(p.Get());
    return names;
  }
};

TEST_P(PortListCancelTest, WhatThePortListsDoIsKeptByOkAndTakenBackByCancel) {
  const PortListCase& c = GetParam();
  const FaultsOnDisk faults = Faults(QStringLiteral("Keeper"));
  const QString before = SavedValues();
  const QStringList ports = PortNames();
  ASSERT_EQ(ports, (QStringList{QStringLiteral("PpK"), QStringLiteral("PpL")}));
  for (const int result : {kModalCancel, kModalOk}) {
    SCOPED_TRACE(result == kModalOk ? "OK" : "Cancel");
    boxes.questionDefault = IDYES;
    auto* config = new VComponentTypeDlgConfig;
    config->SetObject(Item(QStringLiteral("/Vals/Keeper")));
    config->SetPortsOnly(true);
    VComponentTypePropSheet sheet{VSmartPtr<VDialogConfig>(config)};
    int rowsBefore = -1, rowsAfter = -1;
    QStringList modelDuring;
    Script([&](QDialog* d) {
      if (d != &sheet) {
        // The interface to make a port of.
        auto* select = dynamic_cast<VDataSelectDlgBase*>(d);
        ASSERT_TRUE(select) << d->metaObject()->className();
        for (int row = 0; row < select->Model().rowCount(); ++row)
          if (select->Model().Rows()[std::size_t(row)].name.contains(QLatin1String("Nvm")))
            select->List()->selectionModel()->select(select->Model().index(row, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Click(d, kIdOk);
        return;
      }
      QTabWidget* tabs = TabsOf(d);
      ASSERT_TRUE(tabs);
      VPortPrototypeListPropPage_AR4* page = nullptr;
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QLatin1String("Service Ports")) {
          tabs->setCurrentIndex(i);
          QApplication::processEvents();
          page = dynamic_cast<VPortPrototypeListPropPage_AR4*>(tabs->widget(i));
        }
      ASSERT_TRUE(page);
      rowsBefore = page->List()->GetItemCount();
      c.act(page);
      rowsAfter = page->List()->GetItemCount();
      // The lists write at once: the model holds the change while the sheet is open.
      modelDuring = PortNames();
      Click(d, result == kModalOk ? kIdOk : kIdCancel);
    });
    EXPECT_EQ(sheet.DoModal(), result);
    EXPECT_EQ(rowsBefore, 2);
    EXPECT_EQ(rowsAfter, 2 + c.added);
    EXPECT_EQ(modelDuring.size(), 2 + c.added);
    if (result == kModalCancel) {
      EXPECT_EQ(PortNames(), ports);
      EXPECT_EQ(SavedValues(), before);
      EXPECT_EQ(NewFaultsSince(faults), QStringList());
      continue;
    }
    EXPECT_EQ(PortNames(), modelDuring);
    EXPECT_EQ(bool(Find(QStringLiteral("/Vals/Keeper/PpK"))), c.keeper);
    const QString after = SavedValues();
    EXPECT_EQ(NewFaultsSince(faults), QStringList());
    EXPECT_EQ(after == before, c.added == 0 && c.keeper);
    EXPECT_FALSE(QString(after).remove(QLatin1String("\r\n")).contains(u'\n'));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PortListCancelTest, ::testing::ValuesIn(kPortListCases),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace

namespace {

// The values dialog and the page's buttons over values that another tool left with a type
// reference to no data type and one to nothing: what the user does in the dialog, OK or Cancel of
// the dialog and of the port's sheet, and what the file then holds, value by value.
struct ValueEditCase {
  const char* what;
  // The values dialog (rows Arg_0 BlockId, Arg_1 Wrong, Arg_2 Lost).
  std::function<void(QDialog*)> dialog;
  int sheetButton;
  // The file's values after the save by their place before, with one text of each replaced
  // (none: the file is unchanged).
  std::vector<std::pair<int, std::pair<const char*, const char*>>> values;
  int refusals;  // messages shown
};

void PrintTo(const ValueEditCase& c, std::ostream* os) { *os << c.what; }

VAdvancedListCtrl* ValueList(QDialog* d) { return d->findChild<VAdvancedListCtrl*>(QString::number(argvalue_ctl::kList)); }

// The lost value takes UInt8, moves up, and the value typed by the interface goes.
void RetypeMoveAndRemove(QDialog* d) {
  agg::SelectOnly(ValueList(d), 2);
  Click(d, argvalue_ctl::kSelectType);
  Click(d, argvalue_ctl::kUp);
  agg::SelectOnly(ValueList(d), 2);
  Click(d, argvalue_ctl::kRemove);
}

const ValueEditCase kValueEditCases[] = {
    {"DialogCancelledAfterEdits",
     [](QDialog* d) {
       RetypeMoveAndRemove(d);
       Click(d, kIdCancel);
     },
     kIdOk, {}, 0},
    {"RetypedMovedRemovedThenOk",
     [](QDialog* d) {
       RetypeMoveAndRemove(d);
       Click(d, kIdOk);
     },
     kIdOk, {{0, {"", ""}}, {2, {"/Gone/UInt32", "/Shared/UInt8"}}}, 0},
    {"RetypedMovedRemovedThenSheetCancel",
     [](QDialog* d) {
       RetypeMoveAndRemove(d);
       Click(d, kIdOk);
     },
     kIdCancel, {}, 0},
    {"DownThenOkRefusedForTheTypes",
     [](QDialog* d) {
       agg::SelectOnly(ValueList(d), 0);
       Click(d, argvalue_ctl::kDown);
       Click(d, kIdOk);
       EXPECT_TRUE(d->isVisible());
       Click(d, kIdCancel);
     },
     kIdOk, {}, 1},
    {"ValueTypedThenOk",
     [](QDialog* d) {
       agg::SelectOnly(ValueList(d), 2);
       Click(d, argvalue_ctl::kSelectType);
       agg::SelectOnly(ValueList(d), 1);
       Click(d, argvalue_ctl::kRemove);
       agg::SelectOnly(ValueList(d), 0);
       Retype(d, argvalue_ctl::kValueEdit, QStringLiteral("12"));
       Click(d, kIdOk);
     },
     kIdOk, {{0, {"<VALUE>7</VALUE>", "<VALUE>12</VALUE>"}}, {2, {"/Gone/UInt32", "/Shared/UInt8"}}}, 0},
};

class PortValueEditTest : public PortApiOddTypesTest, public ::testing::WithParamInterface<ValueEditCase> {};

TEST_P(PortValueEditTest, TheFileHoldsEachValueAsItWasBesideWhatTheUserChanged) {
  const ValueEditCase& c = GetParam();
  const FaultsOnDisk faults = Faults(QStringLiteral("Keeper"));
  const QString before = SavedValues();
  boxes.texts.clear();
  Script([&](QDialog* d) {
    if (auto* select = dynamic_cast<VDataSelectDlgBase*>(d)) {
      for (int row = 0; row < select->Model().rowCount(); ++row)
        if (select->Model().Rows()[std::size_t(row)].name == QLatin1String("UInt8"))
          select->List()->selectionModel()->select(select->Model().index(row, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      Click(d, kIdOk);
      return;
    }
    if (dynamic_cast<VPortDefinedArgumentValuesDlg*>(d)) {
      c.dialog(d);
      return;
    }
    QTabWidget* tabs = TabsOf(d);
    ASSERT_TRUE(tabs);
    tabs->setCurrentIndex(1);
    QApplication::processEvents();
    Click(d, api_ctl::kEdit);
    Click(d, c.sheetButton);
  });
  EXPECT_EQ(RunPropertySheet(Find(QStringLiteral("/Vals/Keeper/PpK")).Get(), -1, nullptr),
            c.sheetButton == kIdOk ? kModalOk : kModalCancel);
  EXPECT_EQ(boxes.texts.size(), std::size_t(c.refusals)) << boxes.texts.join(u'|').toStdString();
  const QString after = SavedValues();
  EXPECT_EQ(NewFaultsSince(faults), QStringList());
  if (c.values.empty()) {
    EXPECT_EQ(after, before);
    return;
  }
  const QRegularExpression valueRe(QStringLiteral("\\t*<PORT-DEFINED-ARGUMENT-VALUE>.*?</PORT-DEFINED-ARGUMENT-VALUE>\r\n"),
                                   QRegularExpression::DotMatchesEverythingOption);
  const auto valuesOf = [&](const QString& xml) {
    QStringList out;
    for (auto it = valueRe.globalMatch(xml); it.hasNext();) out << it.next().captured(0);
    return out;
  };
  const QStringList was = valuesOf(before);
  ASSERT_EQ(was.size(), 3);
  // A value the user changed may be laid out anew inside (the line of a changed one-line value
  // is broken after the change); the others are byte for byte as they were.
  const auto compact = [](QString xml) { return xml.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><")); };
  QStringList expected, got = valuesOf(after);
  for (const auto& [place, change] : c.values)
    expected << (*change.first ? compact(QString(was[place]).replace(QLatin1String(change.first), QLatin1String(change.second)))
                               : was[place]);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < c.values.size(); ++i)
    if (*c.values[i].second.first) got[qsizetype(i)] = compact(got[qsizetype(i)]);
  EXPECT_EQ(got, expected);
  // Beside the values the file is as it was, all CRLF.
  QString rest = after, restBefore = before;
  for (const QString& v : valuesOf(after)) rest.remove(v);
  for (const QString& v : was) restBefore.remove(v);
  EXPECT_EQ(rest, restBefore);
  EXPECT_FALSE(QString(after).remove(QLatin1String("\r\n")).contains(u'\n'));
}

INSTANTIATE_TEST_SUITE_P(Cases, PortValueEditTest, ::testing::ValuesIn(kValueEditCases),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace

namespace {

// "Copy to..." and "Get from..." between the two ports of the interface: the values typed by a
// data type are taken, each numbered above what the ports give its index; one typed by a port
// interface or by nothing is not (a copy would write a type reference to no data type into
// another port). The source port's values stay byte for byte as they were. Copy to writes the
// target inside the sheet's change set, so the sheet's Cancel takes it back with the rest.
TEST_F(PortApiOddTypesTest, CopyToAndGetFromTakeOnlyTheValuesTypedByADataType) {
  const QString before = SavedValues();
  const QRegularExpression optionRe(QStringLiteral("\\t*<PORT-API-OPTION>(?:(?!</PORT-API-OPTION>).)*?/Vals/Keeper/PpL<.*?</PORT-API-OPTION>\r\n"),
                                    QRegularExpression::DotMatchesEverythingOption);
  const auto pick = [](QDialog* d, const char* port) {
    auto* select = dynamic_cast<VDataSelectDlgBase*>(d);
    if (!select) return false;
    for (int row = 0; row < select->Model().rowCount(); ++row)
      if (select->Model().Rows()[std::size_t(row)].name.endsWith(QLatin1String(port)))
        select->List()->selectionModel()->select(select->Model().index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Click(d, kIdOk);
    return true;
  };
  struct Case {
    const char* what;
    const char* port;  // the sheet's port
    int button;        // the page's
    const char* other;
    int sheetButton;
  };
  const Case cases[] = {
      {"copy to, then Cancel", "PpK", api_ctl::kCopyTo, ".PpL", kIdCancel},
      {"get from, then Cancel", "PpL", api_ctl::kGetFrom, ".PpK", kIdCancel},
      {"copy to, then OK", "PpK", api_ctl::kCopyTo, ".PpL", kIdOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList rows;
    Script([&](QDialog* d) {
      if (pick(d, c.other)) return;
      QTabWidget* tabs = TabsOf(d);
      ASSERT_TRUE(tabs);
      tabs->setCurrentIndex(1);
      QApplication::processEvents();
      Click(d, c.button);
      auto* list = d->findChild<VAdvancedListCtrl*>(QString::number(api_ctl::kArgumentList));
      for (int r = 0; list && r < list->GetItemCount(); ++r)
        rows << list->GetItemText(r, 0) + u'|' + list->GetItemText(r, 1) + u'|' + list->GetItemText(r, 2) + u'|' +
                    list->GetItemText(r, 3);
      Click(d, c.sheetButton);
    });
    EXPECT_EQ(RunPropertySheet(Find(QStringLiteral("/Vals/Keeper/") + QLatin1String(c.port)).Get(), -1, nullptr),
              c.sheetButton == kIdOk ? kModalOk : kModalCancel);
    // What the page shows after the button: the source keeps its values; the target has taken the
    // one whose type is a data type, numbered one above the source's number.
    EXPECT_EQ(rows, QByteArray(c.port) == "PpK" ? (QStringList{"Arg_0|BlockId|UInt8|7", "Arg_1|Wrong|Nvm|3", "Arg_2|Lost|<-missing->|9"})
                                                : (QStringList{"Arg_0|BlockId|UInt8|8"}));
    const QString after = SavedValues();
    if (c.sheetButton == kIdCancel) {
      EXPECT_EQ(after, before);
      continue;
    }
    // The target's new option is the one change of the file.
    const QString option = optionRe.match(after).captured(0);
    EXPECT_EQ(QString(after).remove(option), before);
    EXPECT_TRUE(option.contains(QRegularExpression(QStringLiteral(
        "<SHORT-LABEL>BlockId</SHORT-LABEL>\r\n\t+<VALUE>8</VALUE>\r\n(.|\r\n)*<VALUE-TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Shared/UInt8<"))))
        << option.toStdString();
    EXPECT_EQ(option.count(QLatin1String("<PORT-DEFINED-ARGUMENT-VALUE>")), 1) << option.toStdString();
    EXPECT_FALSE(option.contains(QLatin1String("CLIENT-SERVER-INTERFACE"))) << option.toStdString();
    EXPECT_FALSE(QString(after).remove(QLatin1String("\r\n")).contains(u'\n'));
  }
  VSmartPtr<VPortPrototypeDlgData> l(new VPortPrototypeDlgData(Item(QStringLiteral("/Vals/Keeper/PpL"))));
  ASSERT_TRUE(l->Load());
  EXPECT_EQ(Values(*l), (QStringList{"Arg_0:BlockId:UInt8:8"}));
}

}  // namespace

