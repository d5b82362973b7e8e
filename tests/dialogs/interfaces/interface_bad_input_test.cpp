// What the port interface sheets refuse: bad input with its message, a missing type or mode group
// where the user left it, nameless children, application error codes out of range.
#include "interface_sheets_fixture.h"

namespace interface_sheets_test {
namespace {

// ---- bad input

TEST_F(InterfaceSheetsTest, BadInputIsRefusedWithItsMessageAndNothingIsStored) {
  struct Case {
    const char* what;
    const char* path;
    std::function<void(InterfaceSheetsTest*, QDialog*)> edit;
    QString message;
  };
  const Case cases[] = {
      {"interface without a name", "/Interfaces/SpeedInfo",
       [](InterfaceSheetsTest*, QDialog* d) { TypeShown(d, kNameEdit, ""); },
       "Cannot save S/R Port Interface.\n\nThe object name is missing."},
      {"two data elements of one name", "/Interfaces/SpeedInfo",
       [](InterfaceSheetsTest*, QDialog* d) {
         ShowPage(d, 1);
         ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
         TypeShown(d, kNameEdit, "events");
       },
       "Cannot save Data Element Prototype.\n\nThe S/R Port Interface already contains an object with name 'events'."},
      // A new child takes the name of another in other letters: the calibration element's check
      // asks for read-only referrers besides, the trigger's does not.
      {"a new calibration element of its sibling's name", "/Interfaces/Tuning",
       [](InterfaceSheetsTest*, QDialog* d) {
         ShowPage(d, 1);
         ClickList(d, kNewButton);
         TypeShown(d, kNameEdit, "GAIN");
       },
       "Cannot save Calibration Element Prototype.\n\nThe Calibration Port Interface already contains an object with "
       "name 'GAIN'."},
      {"a new trigger of its sibling's name", "/Interfaces/Ticks",
       [](InterfaceSheetsTest*, QDialog* d) {
         ShowPage(d, 1);
         ClickList(d, kNewButton);
         TypeShown(d, kNameEdit, "tick");
       },
       "Cannot save Trigger Element.\n\nThe Trigger Port Interface already contains an object with name 'tick'."},
      {"mode-switch interface without a mode group", "/Interfaces/EcuModeIf",
       [](InterfaceSheetsTest*, QDialog* d) {
         ShowPage(d, 1);
         ClickList(d, kDeleteButton);
       },
       "At least one Mode Declaration Group Prototype must be defined."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.texts.clear();
    ResetEvents();
    Play({[&](QDialog* d) {
      c.edit(this, d);
      Click(d, kIdOk);
      Click(d, kIdCancel);
    }});
    EXPECT_EQ(OpenSheet(QString::fromLatin1(c.path)), kModalCancel);
    ASSERT_FALSE(Refusals(boxes.texts).isEmpty());
    EXPECT_EQ(Refusals(boxes.texts).front(), c.message);
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
    EXPECT_TRUE(Find(QString::fromLatin1(c.path)));
  }
}

// A supplier's interfaces beside the others: a data element typed in a file the workspace does
// not hold, a mode group prototype whose group lies in such a file.
class SupplierInterfacesTest : public InterfaceSheetsTest {
 protected:
  QStringList FixtureFiles() const override {
    return InterfaceSheetsTest::FixtureFiles() << QStringLiteral("supplier_interfaces.arxml");
  }
  VSmartPtr<VSRPortInterfaceDlgData> Interface(const char* path) {
    VSmartPtr<VDialogConfig> config = MakePortInterfaceConfig(1);
    config->SetObject(Item(QLatin1String(path)));
    VSmartPtr<VSRPortInterfaceDlgData> data(new VSRPortInterfaceDlgData(config));
    EXPECT_TRUE(data->Load());
    return data;
  }
  template <class Child>
  static Child* Named(const std::vector<VSmartPtr<Child>>& children, const char* name) {
    for (const auto& c : children)
      if (c->GetName() == QLatin1String(name)) return c.Get();
    return nullptr;
  }
};

// A data element without a type is refused with 6561 (focus on its type's "..."), a mode group
// prototype without a group with 6560 (focus on the list), once the user made them so; what the
// files hold that way is kept as it is, and OK without a change writes nothing.
TEST_F(SupplierInterfacesTest, AMissingTypeOrModeGroupIsRefusedOnlyWhereTheUserLeftIt) {
  using Data = VSRPortInterfaceDlgData;
  struct Case {
    const char* what;
    const char* path;
    // Edits the interface's data and answers the dialog data to validate (the interface or a child).
    std::function<VDialogData*(Data*)> edit;
    int control;
    QString message;
  };
  const Case cases[] = {
      {"a file's element typed elsewhere", "/Supplier/RawInfo",
       [](Data* i) -> VDialogData* { return Named(i->DataElements(), "Raw"); }, -1, {}},
      {"an element whose type the user took away", "/Supplier/RawInfo",
       [](Data* i) -> VDialogData* {
         VDataElementPrototypeDlgData* e = Named(i->DataElements(), "Level");
         e->dataType.SetElement(nullptr);
         return e;
       },
       sr_ctl::kDataTypeSelect, "Cannot save Data Element Prototype.\n\nThe data element prototype Level is missing the data type."},
      {"a new element without a type", "/Interfaces/SpeedInfo",
       [](Data* i) -> VDialogData* {
         VSmartPtr<VDataElementPrototypeDlgData> e(new VDataElementPrototypeDlgData(i, nullptr, true));
         e->Load(false);
         e->SetName(QStringLiteral("Spare"));
         e->dataType.SetElement(nullptr);
         i->dataElements.Add(VSmartPtr<VDialogData>(e.Get()));
         return e.Get();
       },
       sr_ctl::kDataTypeSelect, "Cannot save Data Element Prototype.\n\nThe data element prototype Spare is missing the data type."},
      {"a file's mode group prototype whose group lies elsewhere", "/Supplier/FarModeIf",
       [](Data* i) -> VDialogData* { return i; }, -1, {}},
      {"a mode group prototype whose group the user took away", "/Interfaces/EcuModeIf",
       [](Data* i) -> VDialogData* {
         Named(i->ModeGroups(), "Mode")->modeGroup.SetElement(nullptr);
         return i;
       },
       sr_ctl::kModeGroupList, "At least one Mode Declaration Group Prototype is missing the Mode Declaration Group reference."},
      {"a mode-switch interface with its group", "/Interfaces/EcuModeIf", [](Data* i) -> VDialogData* { return i; }, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.texts.clear();
    VSmartPtr<Data> data = Interface(c.path);
    VDialogData* checked = c.edit(data.Get());
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->Validate(), c.control);
    EXPECT_EQ(boxes.texts, c.message.isEmpty() ? QStringList() : QStringList{c.message});
  }
  // The sheets of the supplier's interfaces confirm without a word and write nothing.
  const QString before = Saved(QStringLiteral("supplier_interfaces.arxml"));
  for (const char* path : {"/Supplier/RawInfo", "/Supplier/FarModeIf"}) {
    SCOPED_TRACE(path);
    boxes.texts.clear();
    ResetEvents();
    Play({[&](QDialog* d) {
      ShowPage(d, 1);
      Click(d, kIdOk);
    }});
    EXPECT_EQ(OpenSheet(QLatin1String(path)), kModalOk);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
  }
  EXPECT_EQ(Saved(QStringLiteral("supplier_interfaces.arxml")), before);
}

// A child the user left without a name cannot be left for another: the list keeps it selected.
TEST_F(InterfaceSheetsTest, ChildWithoutANameKeepsTheSelection) {
  bool moved = true;
  QString selected;
  Play({[&](QDialog* d) {
    ShowPage(d, 1);
    ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
    TypeShown(d, kNameEdit, "");
    moved = SelectChild(d, "Events");
    VPrototypeListPage* page = ShownList(d);
    selected = page->List()->GetItemText(page->List()->GetFirstSelectedRow(), 0);
    Click(d, kIdCancel);
  }});
  OpenSheet("/Interfaces/SpeedInfo");
  EXPECT_FALSE(moved);
  EXPECT_EQ(selected, "VehicleSpeed");
  EXPECT_EQ(boxes.texts, QStringList{"Cannot save Data Element Prototype.\n\nThe object name is missing."});
}

TEST_F(InterfaceSheetsTest, ApplicationErrorCodesOutsideTheirRangeAreRefused) {
  struct Case {
    const char* name;
    const char* typed;
    QString stored;   // the code the model holds afterwards
    QString message;  // the start of the message shown; empty: none
  };
  const Case cases[] = {
      {"E_BUSY", "64", "2", "Enter an integer between 0 and 63."},
      {"E_BUSY", "63", "63", ""},
      // Only E_OK may have the code 0.
      {"E_BUSY", "0", "63", "\nThe value of ApplicationError.errorCode shall not exceed the closed interval 1 .. 63."},
      {"E_OK", "0", "0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    boxes.texts.clear();
    Play({[&](QDialog* d) {
            auto* list = Shown<VAdvancedListCtrl>(d, 16261);
            ASSERT_TRUE(list);
            int row = 0;
            while (row < list->GetItemCount() && list->GetItemText(row, 1) != "E_BUSY" &&
                   list->GetItemText(row, 1) != "E_OK")
              ++row;
            ASSERT_LT(row, list->GetItemCount());
            agg::SelectOnly(list, row);
            ClickShown(d, 16044);  // Edit...
            Click(d, kIdOk);
          },
          [&](QDialog* d) {  // the error's sheet
            Snapshot(d, "application_error");
            TypeShown(d, kNameEdit, QString::fromLatin1(c.name));
            TypeShown(d, 16269, QString::fromLatin1(c.typed));
            Click(d, kIdOk);
            if (!boxes.texts.isEmpty()) Click(d, kIdCancel);
          }});
    OpenSheet("/Interfaces/BrakeService");
    if (c.message.isEmpty()) {
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    } else {
      ASSERT_FALSE(boxes.texts.isEmpty());
      EXPECT_TRUE(boxes.texts.front().startsWith(c.message))
          << boxes.texts.front().toStdString();
    }
    ComPtr<IElement> error = Find(QStringLiteral("/Interfaces/BrakeService/") +
                                  QLatin1String(c.message.isEmpty() ? c.name : "E_BUSY"));
    ASSERT_TRUE(error);
    QVariant code;
    error->GetProperty(Prop::ErrorCode, &code);
    EXPECT_EQ(code.toString(), c.stored);
  }
}

// An application error deleted in the interface's sheet: the operations of the interface drop
// it from their possible errors (no question, the operation stays), and the file keeps no
// reference to it.
TEST_F(InterfaceSheetsTest, AnApplicationErrorDeletedInTheSheetLeavesNoReferenceBehind) {
  Play({[&](QDialog* d) {
    auto* list = Shown<VAdvancedListCtrl>(d, 16261);
    ASSERT_TRUE(list);
    int row = 0;
    while (row < list->GetItemCount() && list->GetItemText(row, 1) != "E_BUSY") ++row;
    ASSERT_LT(row, list->GetItemCount());
    agg::SelectOnly(list, row);
    ClickShown(d, kDeleteButton);
    Click(d, kIdOk);
  }});
  EXPECT_EQ(OpenSheet("/Interfaces/BrakeService"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(ChildNames(Find("/Interfaces/BrakeService").Get(), kind::kApplicationError), QStringList{"E_FAULT"});
  EXPECT_EQ(ChildNames(Find("/Interfaces/BrakeService").Get(), kind::kOperation), (QStringList{"Request", "Release"}));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString interfaces = FileText("interfaces.arxml");
  EXPECT_FALSE(interfaces.contains("E_BUSY")) << interfaces.toStdString();
  EXPECT_TRUE(interfaces.contains("/Interfaces/BrakeService/E_FAULT</POSSIBLE-ERROR-REF>"));
}

}  // namespace
}  // namespace interface_sheets_test
