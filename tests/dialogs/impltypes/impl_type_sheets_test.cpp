// The sheets of the implementation data types and of addressing methods on the real object
// server, from files as other tools write them: one edit per category saved in the file's own
// form, OK without a change and Cancel, the checks that refuse bad input with nothing stored, the
// candidates of the references, and new types made through the sheet registry; and the contract
// headers the generator writes from the edited types.
#include <QComboBox>
#include <QDir>
#include <QRegularExpression>
#include <QProcess>
#include <QStandardPaths>
#include <tuple>

#include "dialog_fixture.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/framework/define_order_dialog.h"
#include "dialogs/impltypes/addressing_method.h"
#include "dialogs/impltypes/data_reference.h"
#include "dialogs/impltypes/impl_array_type.h"
#include "dialogs/impltypes/impl_record_type.h"
#include "dialogs/impltypes/impl_value_type.h"
#include "dialogs/impltypes/type_reference.h"
#include "dialogs/registry/element_sheets.h"
#include "platform/objsrv/roles.h"
#include "tests/util/screenshot.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;

namespace {

class ImplTypeSheetsTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("impl_sheets");
    fixtureFiles = {QStringLiteral("platform.arxml"), QStringLiteral("types.arxml"), QStringLiteral("supplier.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
    KeepOriginals();
  }
  // The element's sheet from the registry with the script played on it (not on sheets it opens).
  int RunOn(const char* path, const std::function<void(QDialog*)>& work) {
    ScriptFirst(work);
    return RunPropertySheet(Find(path).Get(), -1, nullptr);
  }
  template <class Data>
  static Data* DataOf(QDialog* d) {
    auto* sheet = dynamic_cast<VMerovanDataPropSheet*>(d);
    return sheet ? dynamic_cast<Data*>(sheet->GetDlgData().Get()) : nullptr;
  }
  static QStringList Names(const VDataItemDlgDataList& list) {
    QStringList names;
    for (const auto& r : list) names << r->GetDisplayText();
    return names;
  }
};

// Selects a row of a structure's or union's element list as the user does: the list asks the page
// before it lets go of the element shown.
bool SelectMember(QWidget* d, int listId, int row) {
  auto* list = d->findChild<VSelectionNotifyListCtrl*>(QString::number(listId));
  if (!list || !list->Target()) return false;
  if (!list->Target()->CanChangeSelection(list->GetFirstSelectedRow(), row)) return false;
  agg::SelectOnly(list, row);
  list->Target()->SelectionChanged();
  return true;
}

void SelectCombo(QWidget* d, int id, int index) {
  auto* c = d->findChild<QComboBox*>(QString::number(id));
  ASSERT_TRUE(c) << id;
  c->setCurrentIndex(index);
}

// New below the elements names each new element after the base, numbered past the names the
// record's elements hold; Cancel leaves the files as they were.
TEST_F(ImplTypeSheetsTest, NewElementsTakeTheFirstFreeNames) {
  using RC = VRecordImplDlgData;
  QStringList names;
  EXPECT_EQ(RunOn("/ImplTypes/Wheel",
                  [&](QDialog* d) {
                    TabsOf(d)->setCurrentIndex(1);
                    Click(d, VRecordElementsPropPage::kNew);
                    // The new element is given a type before the list lets go of it.
                    auto* type = dynamic_cast<VTypeReferenceDlgData*>(DataOf<RC>(d)->Members().back()->type.Get());
                    ASSERT_TRUE(type);
                    type->dataType.SetElement(Find("/ImplTypes/UInt8").Get());
                    Click(d, VRecordElementsPropPage::kNew);
                    for (const auto& m : DataOf<RC>(d)->Members()) names << m->GetName();
                    Click(d, kIdCancel);
                  }),
            kModalCancel);
  EXPECT_EQ(names, (QStringList{"Speed", "Pressure", "RecordElement", "RecordElement_1"}));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(u',').toStdString();
}

// One edit per category: the file changes by exactly what the edit adds or replaces, in the
// file's form; OK without a change writes nothing, and Cancel after an edit leaves all as it is.
TEST_F(ImplTypeSheetsTest, OneEditPerCategoryChangesTheFileByWhatTheUserChanged) {
  using D = VNumericImplDlgData;
  using TR = VTypeReferenceDlgData;
  using DR = VDataReferenceDlgData;
  using AR = VArrayImplDlgData;
  using RC = VRecordImplDlgData;
  struct Case {
    const char* path;
    std::function<void(QDialog*)> edit;
    const char* from;  // the first text of the file that the edit replaces
    const char* to;
  } cases[] = {
      {"/ImplTypes/UInt8", [](QDialog* d) { SelectCombo(d, D::kCalibrationCombo, 2); },
       "uint8</BASE-TYPE-REF>\n",
       "uint8</BASE-TYPE-REF>\n\t\t\t\t\t\t\t\t<SW-CALIBRATION-ACCESS>READ-WRITE</SW-CALIBRATION-ACCESS>\n"},
      {"/ImplTypes/Speed_T", [](QDialog* d) { Retype(d, TR::kTypeEmitterEdit, "Supplier"); },
       "\t\t\t\t\t</SW-DATA-DEF-PROPS>\n\t\t\t\t</IMPLEMENTATION-DATA-TYPE>\n\t\t\t\t<IMPLEMENTATION-DATA-TYPE>\n"
       "\t\t\t\t\t<SHORT-NAME>SpeedPtr</SHORT-NAME>",
       "\t\t\t\t\t</SW-DATA-DEF-PROPS>\n\t\t\t\t\t<TYPE-EMITTER>Supplier</TYPE-EMITTER>\n\t\t\t\t</IMPLEMENTATION-DATA-TYPE>\n"
       "\t\t\t\t<IMPLEMENTATION-DATA-TYPE>\n\t\t\t\t\t<SHORT-NAME>SpeedPtr</SHORT-NAME>"},
      {"/ImplTypes/SpeedPtr", [](QDialog* d) { SelectCombo(d, DR::kImplPolicyCombo, 1); },
       "<CATEGORY>DATA_REFERENCE</CATEGORY>\n\t\t\t\t\t<SW-DATA-DEF-PROPS>\n"
       "\t\t\t\t\t\t<SW-DATA-DEF-PROPS-VARIANTS>\n\t\t\t\t\t\t\t<SW-DATA-DEF-PROPS-CONDITIONAL>\n",
       "<CATEGORY>DATA_REFERENCE</CATEGORY>\n\t\t\t\t\t<SW-DATA-DEF-PROPS>\n"
       "\t\t\t\t\t\t<SW-DATA-DEF-PROPS-VARIANTS>\n\t\t\t\t\t\t\t<SW-DATA-DEF-PROPS-CONDITIONAL>\n"
       "\t\t\t\t\t\t\t\t<SW-IMPL-POLICY>CONST</SW-IMPL-POLICY>\n"},
      {"/ImplTypes/Wheels", [](QDialog* d) { Retype(d, AR::kSizeEdit, "8"); }, "<ARRAY-SIZE>4</ARRAY-SIZE>",
       "<ARRAY-SIZE>8</ARRAY-SIZE>"},
      {"/ImplTypes/Wheel", [](QDialog* d) { Retype(d, RC::kNativeQualifierEdit, "volatile"); },
       "<CATEGORY>STRUCTURE</CATEGORY>\n\t\t\t\t\t<SUB-ELEMENTS>",
       "<CATEGORY>STRUCTURE</CATEGORY>\n\t\t\t\t\t<SW-DATA-DEF-PROPS>\n\t\t\t\t\t\t<SW-DATA-DEF-PROPS-VARIANTS>\n"
       "\t\t\t\t\t\t\t<SW-DATA-DEF-PROPS-CONDITIONAL>\n"
       "\t\t\t\t\t\t\t\t<ADDITIONAL-NATIVE-TYPE-QUALIFIER>volatile</ADDITIONAL-NATIVE-TYPE-QUALIFIER>\n"
       "\t\t\t\t\t\t\t</SW-DATA-DEF-PROPS-CONDITIONAL>\n\t\t\t\t\t\t</SW-DATA-DEF-PROPS-VARIANTS>\n"
       "\t\t\t\t\t</SW-DATA-DEF-PROPS>\n\t\t\t\t\t<SUB-ELEMENTS>"},
      {"/ImplTypes/Raw",
       [](QDialog* d) {
         TabsOf(d)->setCurrentIndex(1);
         Retype(d, RC::kMemberNameEdit, "Bits");
       },
       "<SHORT-NAME>AsByte</SHORT-NAME>", "<SHORT-NAME>Bits</SHORT-NAME>"},
      {"/ImplTypes/Wheels", [](QDialog* d) { Retype(d, AR::kElementNameEdit, "Corner"); },
       "<SHORT-NAME>Wheel</SHORT-NAME>\n\t\t\t\t\t\t\t<CATEGORY>TYPE_REFERENCE</CATEGORY>\n\t\t\t\t\t\t\t<ARRAY-SIZE>",
       "<SHORT-NAME>Corner</SHORT-NAME>\n\t\t\t\t\t\t\t<CATEGORY>TYPE_REFERENCE</CATEGORY>\n\t\t\t\t\t\t\t<ARRAY-SIZE>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    ResetEvents();
    EXPECT_EQ(RunOn(c.path, [](QDialog* d) { Click(d, kIdOk); }), kModalOk);
    EXPECT_EQ(RunOn(c.path,
                    [&](QDialog* d) {
                      c.edit(d);
                      Click(d, kIdCancel);
                    }),
              kModalCancel);
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
    EXPECT_EQ(RunOn(c.path,
                    [&](QDialog* d) {
                      c.edit(d);
                      Click(d, kIdOk);
                    }),
              kModalOk);
    EXPECT_EQ(events->lines.size(), 1) << events->lines.join("\n").toStdString();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    QByteArray expected = originals[QStringLiteral("types.arxml")];
    const qsizetype at = expected.indexOf(c.from);
    ASSERT_GE(at, 0);
    expected.replace(at, qsizetype(std::strlen(c.from)), c.to);
    EXPECT_EQ(QString::fromUtf8(Bytes(QStringLiteral("types.arxml"))), QString::fromUtf8(expected));
    EXPECT_EQ(Bytes(QStringLiteral("platform.arxml")), originals[QStringLiteral("platform.arxml")]);
    EXPECT_EQ(Bytes(QStringLiteral("supplier.arxml")), originals[QStringLiteral("supplier.arxml")]);
    originals[QStringLiteral("types.arxml")] = Bytes(QStringLiteral("types.arxml"));
  }
}

// The kind of an array's element and of a structure's element is the one their list shows when
// OK is pressed (an array offers no data reference to an element that is none): untouched, the
// file stays as it is; another kind, the element is of that category.
TEST_F(ImplTypeSheetsTest, TheElementKindListsGiveTheElementsTheirCategory) {
  using AR = VArrayImplDlgData;
  using RC = VRecordImplDlgData;
  using E = VRecordElementImplDlgData;
  struct Case {
    const char* path;
    const char* element;
    int page;
    int combo;
    int position;  // in the element kind list
    const char* category;
    QStringList offered;
  } cases[] = {
      {"/ImplTypes/Wheels", "/ImplTypes/Wheels/Wheel", 0, AR::kElementTypeCombo, 0, "VALUE",
       {"Value", "Type Reference", "Array", "Record", "Union"}},
      {"/ImplTypes/Wheel", "/ImplTypes/Wheel/Speed", 1, E::kKindCombo, 2, "ARRAY",
       {"Value", "Type Reference", "Array", "Record", "Union", "Data Reference"}},
  };
  for (const Case& c : cases)
    for (const bool change : {false, true}) {
      SCOPED_TRACE(std::string(c.element) + (change ? ", changed" : ", untouched"));
      QStringList offered;
      EXPECT_EQ(RunOn(c.path,
                      [&](QDialog* d) {
                        TabsOf(d)->setCurrentIndex(c.page);
                        if (c.page == 1) { ASSERT_TRUE(SelectMember(d, RC::kMemberList, 0)); }
                        auto* combo = d->findChild<QComboBox*>(QString::number(c.combo));
                        ASSERT_TRUE(combo);
                        for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
                        EXPECT_EQ(combo->currentText(), "Type Reference");
                        if (change) SelectCombo(d, c.combo, c.position);
                        Click(d, kIdOk);
                      }),
                kModalOk)
          << boxes.texts.join("|").toStdString();
      EXPECT_EQ(offered, c.offered);
      ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
      if (!change) {
        EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(",").toStdString();
        continue;
      }
      ComPtr<IElement> element = Find(QString::fromLatin1(c.element));
      ASSERT_TRUE(element);
      EXPECT_EQ(ElementKindOfCategory(agg::ReadInt(element.Get(), Prop::Category, -1)), c.position);
      EXPECT_TRUE(QString::fromUtf8(Bytes(QStringLiteral("types.arxml")))
                      .contains(QStringLiteral("<CATEGORY>%1</CATEGORY>").arg(QLatin1String(c.category))));
      originals[QStringLiteral("types.arxml")] = Bytes(QStringLiteral("types.arxml"));
    }
}

// The element type of an array opens in the sheet of its kind on the values the array holds;
// what is changed there reaches the model with the array's OK, and not before.
TEST_F(ImplTypeSheetsTest, AnArraysElementTypeIsEditedInItsOwnSheetAndStoredWithTheArray) {
  using AR = VArrayImplDlgData;
  using TR = VTypeReferenceDlgData;
  int sheets = 0;
  QString elementName;
  bool nameLocked = false;
  Script([&](QDialog* d) {
    if (++sheets == 1) {
      Click(d, AR::kElementPropertiesButton);
      EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
      Click(d, kIdOk);
      return;
    }
    // The element's sheet: one page, named after the array, its name and symbol locked.
    elementName = EditOf(d, TR::kNameEdit)->text();
    nameLocked = EditOf(d, TR::kNameEdit)->isReadOnly() && EditOf(d, TR::kShortNameEdit)->isReadOnly();
    EXPECT_EQ(TabsOf(d)->count(), 1);
    Retype(d, TR::kNativeQualifierEdit, "volatile");
    Click(d, kIdOk);
  });
  ResetEvents();
  EXPECT_EQ(RunPropertySheet(Find("/ImplTypes/Wheels").Get(), -1, nullptr), kModalOk);
  EXPECT_EQ(sheets, 2);
  EXPECT_EQ(elementName, QStringLiteral("Wheels.TypeRef"));
  EXPECT_TRUE(nameLocked);
  EXPECT_EQ(events->lines, QStringList({"changed /ImplTypes/Wheels/Wheel NativeTypeQualifier"}));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  QByteArray expected = originals[QStringLiteral("types.arxml")];
  const char* from = "/ImplTypes/Wheel</IMPLEMENTATION-DATA-TYPE-REF>\n";
  expected.insert(expected.indexOf(from) + qsizetype(std::strlen(from)),
                  "\t\t\t\t\t\t\t\t\t\t<ADDITIONAL-NATIVE-TYPE-QUALIFIER>volatile</ADDITIONAL-NATIVE-TYPE-QUALIFIER>\n");
  EXPECT_EQ(QString::fromUtf8(Bytes(QStringLiteral("types.arxml"))), QString::fromUtf8(expected));
}

// Bad input is refused with its message, the sheet stays open and nothing reaches the model.
TEST_F(ImplTypeSheetsTest, BadInputIsRefusedWithItsMessageAndNothingIsStored) {
  using D = VNumericImplDlgData;
  using TR = VTypeReferenceDlgData;
  using DR = VDataReferenceDlgData;
  using RC = VRecordImplDlgData;
  struct Case {
    const char* path;
    std::function<void(QDialog*, ImplTypeSheetsTest*)> edit;
    int focus;
    const char* message;  // the start of the box's text
  } cases[] = {
      {"/ImplTypes/UInt8", [](QDialog* d, auto*) { Retype(d, D::kShortNameEdit, "U8"); }, D::kCodeSymbolEdit,
       "Either specify both a symbol name and a symbol value"},
      {"/ImplTypes/UInt8", [](QDialog* d, auto*) { Retype(d, D::kCodeSymbolEdit, "8bit"); }, D::kCodeSymbolEdit,
       "Cannot save the Implementation Value.\n\nPlease check following rules :\n- do not use a number"},
      {"/ImplTypes/UInt8", [](QDialog* d, auto*) { Retype(d, D::kNameEdit, "Speed_T"); }, D::kNameEdit,
       "Cannot save Implementation Value."},
      {"/ImplTypes/UInt8", [](QDialog* d, auto*) { Type(d, D::kDisplayFormatEdit, "%8.10f"); }, D::kDisplayFormatEdit,
       "Invalid display format."},
      // A type reference to itself, and one whose chain over another file leads back to it.
      {"/ImplTypes/Speed_T",
       [this](QDialog* d, ImplTypeSheetsTest*) {
         DataOf<TR>(d)->dataType.SetElement(Find("/ImplTypes/Speed_T").Get());
       },
       TR::kDataTypeEdit, "Cannot save the Type Reference.\n\nIt is not allowed to build circular references."},
      {"/ImplTypes/Speed_T",
       [this](QDialog* d, ImplTypeSheetsTest*) {
         DataOf<TR>(d)->dataType.SetElement(Find("/Supplier/SpeedAlias").Get());
       },
       TR::kDataTypeEdit, "Cannot save the Type Reference.\n\nIt is not allowed to build circular references."},
      // Sizes out of range.
      {"/ImplTypes/Wheels", [](QDialog* d, auto*) { Retype(d, VArrayImplDlgData::kSizeEdit, "-1"); },
       VArrayImplDlgData::kSizeEdit, "Cannot save the Implementation Array.\n\nThe size exceeds permitted range."},
      {"/ImplTypes/Wheels", [](QDialog* d, auto*) { Retype(d, VArrayImplDlgData::kSizeEdit, "2147483648"); },
       VArrayImplDlgData::kSizeEdit, "Enter an integer between"},
      // Two faults of an array: the element's name is said before the symbol, the display
      // format before the size.
      {"/ImplTypes/Wheels",
       [](QDialog* d, auto*) {
         Retype(d, VArrayImplDlgData::kElementNameEdit, "_Corner");
         Retype(d, VArrayImplDlgData::kShortNameEdit, "Wheels4");
       },
       VArrayImplDlgData::kElementNameEdit,
       "Cannot save the Implementation Array.\n\nPlease check following rules :\n- do not use the underscore"},
      {"/ImplTypes/Wheels",
       [](QDialog* d, auto*) {
         Retype(d, VArrayImplDlgData::kSizeEdit, "-1");
         Type(d, VArrayImplDlgData::kDisplayFormatEdit, "%8.10f");
       },
       VArrayImplDlgData::kDisplayFormatEdit, "Invalid display format."},
      {"/ImplTypes/SpeedPtr", [](QDialog* d, auto*) { Click(d, DR::kVoidRadio); }, DR::kTypeTargetEdit,
       "Cannot save the Data Reference.\n\nThe type reference is missing."},
      // Two elements of one name; an element whose type leads back to its structure.
      {"/ImplTypes/Raw",
       [](QDialog* d, auto*) {
         TabsOf(d)->setCurrentIndex(1);
         ASSERT_TRUE(SelectMember(d, VUnionDlgData::kMemberList, 1));
         Retype(d, RC::kMemberNameEdit, "asbyte");
       },
       RC::kMemberNameEdit, "Cannot save Implementation Union Element.\n\nThe Implementation Union already contains"},
      {"/ImplTypes/Wheel",
       [this](QDialog* d, ImplTypeSheetsTest*) {
         auto* speed = dynamic_cast<TR*>(DataOf<RC>(d)->Members()[0]->type.Get());
         speed->dataType.SetElement(Find("/ImplTypes/Wheels").Get());
       },
       RC::kMemberProperties, "Cannot save the Type Reference.\n\nIt is not allowed to build circular references."},
      {"/ImplTypes/Wheel",
       [](QDialog* d, auto*) {
         TabsOf(d)->setCurrentIndex(1);
         Click(d, VRecordElementsPropPage::kNew);
       },
       RC::kMemberProperties, "Cannot save the Implementation Record Element.\n\nThe record element's type reference"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ResetEvents();
    boxes.texts.clear();
    QString focus;
    EXPECT_EQ(RunOn(c.path,
                    [&](QDialog* d) {
                      c.edit(d, this);
                      Click(d, kIdOk);
                      QApplication::processEvents();
                      focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
                      Click(d, kIdCancel);
                    }),
              kModalCancel);
    ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join("|").toStdString();
    EXPECT_TRUE(boxes.texts.front().startsWith(QString::fromUtf8(c.message))) << boxes.texts.front().toStdString();
    // A rule is said in words, never as the pattern that checks it.
    EXPECT_FALSE(boxes.texts.front().contains("Pattern:")) << boxes.texts.front().toStdString();
    EXPECT_EQ(focus, QString::number(c.focus));
    EXPECT_EQ(events->batches, 0);
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();
}

// The references offer only what they may name: no type that leads back to the type, no data
// reference behind a data reference, text table compu methods, void base types.
TEST_F(ImplTypeSheetsTest, ReferencesOfferOnlyWhatTheyMayName) {
  QStringList typeTargets, pointerTargets, voidTargets, compuMethods;
  RunOn("/ImplTypes/Speed_T", [&](QDialog* d) {
    typeTargets = Names(DataOf<VTypeReferenceDlgData>(d)->CollectDataTypeTargets());
    compuMethods = Names(CollectTextTableCompuMethods());
  });
  RunOn("/ImplTypes/SpeedPtr", [&](QDialog* d) {
    pointerTargets = Names(DataOf<VDataReferenceDlgData>(d)->CollectDataTypeTargets());
    voidTargets = Names(VDataReferenceDlgData::CollectBaseTypeTargets());
  });
  // Speed_T itself and SpeedAlias (which refers to it over the other file) are left out, as
  // are the pointer to it and the structure, array and union that hold it.
  EXPECT_EQ(typeTargets, QStringList({"UInt8"}));
  pointerTargets.sort();
  EXPECT_EQ(pointerTargets, QStringList({"Raw", "SpeedAlias", "Speed_T", "UInt8", "Wheel", "Wheels"}));
  EXPECT_EQ(voidTargets, QStringList({"VoidBase"}));
  EXPECT_EQ(compuMethods, QStringList({"OnOff"}));
}

// "New ..." of the library: the sheet of the category, the name proposed in the package, the
// type created with its category and what differs from a new type of the model.
TEST_F(ImplTypeSheetsTest, NewTypesOfEachCategoryAreCreatedInThePackage) {
  using DR = VDataReferenceDlgData;
  using TR = VTypeReferenceDlgData;
  struct Case {
    int category;
    std::function<void(QDialog*, ImplTypeSheetsTest*)> fill;
  } cases[] = {
      {12, [](QDialog*, auto*) {}},
      {17,
       [this](QDialog* d, ImplTypeSheetsTest*) {
         DataOf<TR>(d)->dataType.SetElement(Find("/ImplTypes/UInt8").Get());
       }},
      {18,
       [this](QDialog* d, ImplTypeSheetsTest*) {
         Click(d, DR::kTypeRadio);
         DataOf<DR>(d)->typeTarget.SetElement(Find("/ImplTypes/Wheel").Get());
       }},
      // A new array's element starts as a type reference, which must name its type.
      {14,
       [this](QDialog* d, ImplTypeSheetsTest*) {
         auto* element = dynamic_cast<TR*>(DataOf<VArrayImplDlgData>(d)->GetElementData().Get());
         ASSERT_TRUE(element);
         element->dataType.SetElement(Find("/ImplTypes/Raw").Get());
       }},
      {16, [](QDialog*, auto*) {}},
      // A union made with one element naming its type.
      {19,
       [this](QDialog* d, ImplTypeSheetsTest*) {
         TabsOf(d)->setCurrentIndex(1);
         Click(d, VRecordElementsPropPage::kNew);
         auto* element = dynamic_cast<TR*>(DataOf<VUnionDlgData>(d)->Members()[0]->type.Get());
         ASSERT_TRUE(element);
         element->dataType.SetElement(Find("/ImplTypes/Wheels").Get());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    ResetEvents();
    bool first = true;
    Script([&](QDialog* d) {
      if (!std::exchange(first, false)) return;
      c.fill(d, this);
      Click(d, kIdOk);
    });
    ComPtr<IElement> created;
    EXPECT_TRUE(HasPropertySheet(mr::objsrv::kind::kDataType, c.category));
    ASSERT_EQ(RunNewPropertySheet(mr::objsrv::kind::kDataType, nullptr, Find("/NewTypes").Get(), c.category, &created),
              kModalOk)
        << boxes.texts.join("|").toStdString();
    ASSERT_TRUE(created);
    EXPECT_EQ(mr::objsrv::PathOf(created.Get()).section('/', 0, 1), QStringLiteral("/NewTypes"));
    QVariant category;
    created->GetProperty(Prop::Category, &category);
    EXPECT_EQ(category.toInt(), c.category);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QByteArray text = Bytes(QStringLiteral("types.arxml"));
  EXPECT_TRUE(text.contains("<TYPE-EMITTER>RTE</TYPE-EMITTER>"));
  EXPECT_TRUE(text.contains("<IMPLEMENTATION-DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">/ImplTypes/Wheel"));
  EXPECT_TRUE(text.contains("<SHORT-NAME>Element</SHORT-NAME>"));
  EXPECT_TRUE(text.contains("<IMPLEMENTATION-DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">/ImplTypes/Raw"));
  EXPECT_TRUE(text.contains("<CATEGORY>STRUCTURE</CATEGORY>"));
  EXPECT_TRUE(text.contains("<SHORT-NAME>UnionElement</SHORT-NAME>"));
  EXPECT_TRUE(text.contains("<IMPLEMENTATION-DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">/ImplTypes/Wheels"));
}

// The elements of a structure or union: renamed, added, reordered and deleted in the sheet, the
// file holds them in the list's order after OK, the untouched elements as they were.
TEST_F(ImplTypeSheetsTest, ElementsOfStructuresAndUnionsAreEditedInTheirList) {
  using RC = VRecordImplDlgData;
  using P = VRecordElementsPropPage;
  ResetEvents();
  EXPECT_EQ(RunOn("/ImplTypes/Raw",
                  [this](QDialog* d) {
                    TabsOf(d)->setCurrentIndex(1);
                    ASSERT_TRUE(SelectMember(d, VUnionDlgData::kMemberList, 0));
                    Retype(d, RC::kMemberNameEdit, "Byte");
                    Click(d, P::kNew);
                    auto& members = DataOf<VUnionDlgData>(d)->Members();
                    ASSERT_EQ(members.size(), 3u);
                    auto* added = dynamic_cast<VTypeReferenceDlgData*>(members[2]->type.Get());
                    ASSERT_TRUE(added);
                    added->dataType.SetElement(Find("/ImplTypes/UInt8").Get());
                    Click(d, P::kMoveUp);
                    Click(d, kIdOk);
                  }),
            kModalOk)
      << boxes.texts.join("|").toStdString();
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  // The structure loses its first element; the nested structure stays as it was.
  EXPECT_EQ(RunOn("/ImplTypes/Wheel",
                  [](QDialog* d) {
                    TabsOf(d)->setCurrentIndex(1);
                    Click(d, P::kDelete);
                    Click(d, kIdOk);
                  }),
            kModalOk);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  QByteArray expected = originals[QStringLiteral("types.arxml")];
  expected.replace("<SHORT-NAME>AsByte</SHORT-NAME>", "<SHORT-NAME>Byte</SHORT-NAME>");
  const QByteArray tabs(6, '\t');
  const QByteArray added = tabs + "<IMPLEMENTATION-DATA-TYPE-ELEMENT>\n" + tabs +
                           "\t<SHORT-NAME>UnionElement</SHORT-NAME>\n" + tabs +
                           "\t<CATEGORY>TYPE_REFERENCE</CATEGORY>\n" + tabs + "\t<SW-DATA-DEF-PROPS>\n" + tabs +
                           "\t\t<SW-DATA-DEF-PROPS-VARIANTS>\n" + tabs + "\t\t\t<SW-DATA-DEF-PROPS-CONDITIONAL>\n" + tabs +
                           "\t\t\t\t<IMPLEMENTATION-DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">/ImplTypes/UInt8"
                           "</IMPLEMENTATION-DATA-TYPE-REF>\n" +
                           tabs + "\t\t\t</SW-DATA-DEF-PROPS-CONDITIONAL>\n" + tabs + "\t\t</SW-DATA-DEF-PROPS-VARIANTS>\n" +
                           tabs + "\t</SW-DATA-DEF-PROPS>\n" + tabs + "</IMPLEMENTATION-DATA-TYPE-ELEMENT>\n";
  expected.insert(expected.indexOf(tabs + "<IMPLEMENTATION-DATA-TYPE-ELEMENT>\n" + tabs + "\t<SHORT-NAME>AsSpeed"), added);
  const QByteArray speed = tabs + "<IMPLEMENTATION-DATA-TYPE-ELEMENT>\n" + tabs + "\t<SHORT-NAME>Speed</SHORT-NAME>";
  const qsizetype from = expected.indexOf(speed);
  const QByteArray end = "</IMPLEMENTATION-DATA-TYPE-ELEMENT>\n";
  expected.remove(from, expected.indexOf(end, from) + end.size() - from);
  // A new element gets an identifier of its own.
  const QString saved = QString::fromUtf8(Bytes(QStringLiteral("types.arxml")))
                            .replace(QRegularExpression(QStringLiteral(" UUID=\"[^\"]*\"")), QString());
  EXPECT_EQ(saved, QString::fromUtf8(expected));
}

// The selected element is edited in the sheet beside the list: its name and display format reach
// the file with the structure's OK; the index mode belongs to function values only. Visiting the
// elements without a change writes nothing.
TEST_F(ImplTypeSheetsTest, TheSelectedElementIsEditedInTheSheetBesideTheList) {
  using RC = VRecordImplDlgData;
  using E = VRecordElementImplDlgData;
  EXPECT_EQ(RunOn("/ImplTypes/Wheel",
                  [](QDialog* d) {
                    TabsOf(d)->setCurrentIndex(1);
                    ASSERT_TRUE(SelectMember(d, RC::kMemberList, 1));
                    ASSERT_TRUE(SelectMember(d, RC::kMemberList, 0));
                    Click(d, kIdOk);
                  }),
            kModalOk);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(",").toStdString();

  bool indexModeWithoutAnnotation = true, indexModeWithFunctionValues = false;
  int indexModeAfterReset = -1;
  EXPECT_EQ(RunOn("/ImplTypes/Wheel",
                  [&](QDialog* d) {
                    TabsOf(d)->setCurrentIndex(1);
                    auto* annotation = d->findChild<QComboBox*>(QString::number(E::kAnnotationCombo));
                    auto* mode = d->findChild<QComboBox*>(QString::number(E::kIndexModeCombo));
                    ASSERT_TRUE(annotation && mode);
                    indexModeWithoutAnnotation = mode->isEnabled();
                    annotation->setCurrentIndex(E::kFunctionValues);
                    emit annotation->activated(E::kFunctionValues);
                    indexModeWithFunctionValues = mode->isEnabled();
                    mode->setCurrentIndex(2);
                    emit mode->activated(2);
                    annotation->setCurrentIndex(1);
                    emit annotation->activated(1);
                    indexModeAfterReset = mode->currentIndex();
                    annotation->setCurrentIndex(0);
                    emit annotation->activated(0);
                    Retype(d, E::kNameEdit, "Velocity");
                    Retype(d, E::kDisplayFormatEdit, "%5.2f");
                    KeepScreenshot(d, QStringLiteral("impl_structure_elements"));
                    Click(d, kIdOk);
                  }),
            kModalOk)
      << boxes.texts.join("|").toStdString();
  EXPECT_FALSE(indexModeWithoutAnnotation);
  EXPECT_TRUE(indexModeWithFunctionValues);
  EXPECT_EQ(indexModeAfterReset, 0);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  QByteArray expected = originals[QStringLiteral("types.arxml")];
  const QByteArray speed = QByteArray(7, '\t') + "<SHORT-NAME>Speed</SHORT-NAME>";
  const qsizetype at = expected.indexOf(speed);
  ASSERT_GE(at, 0);
  expected.replace(at, speed.size(), QByteArray(7, '\t') + "<SHORT-NAME>Velocity</SHORT-NAME>");
  const QByteArray reference = QByteArray(10, '\t') + "<IMPLEMENTATION-DATA-TYPE-REF";
  expected.insert(expected.indexOf(reference, at), QByteArray(10, '\t') + "<DISPLAY-FORMAT>%5.2f</DISPLAY-FORMAT>\n");
  EXPECT_EQ(QString::fromUtf8(Bytes(QStringLiteral("types.arxml"))), QString::fromUtf8(expected));
}

// A union offers "Data Reference" only to an element that already is one; its elements have no
// record layout annotation.
TEST_F(ImplTypeSheetsTest, AUnionElementOffersNoNewDataReferenceAndNoAnnotation) {
  using UN = VUnionDlgData;
  using E = VRecordElementImplDlgData;
  QStringList kinds;
  bool annotationShown = true;
  RunOn("/ImplTypes/Raw", [&](QDialog* d) {
    TabsOf(d)->setCurrentIndex(1);
    Click(d, VUnionElementsPropPage::kNew);
    auto* kind = d->findChild<QComboBox*>(QString::number(UN::kMemberKindCombo));
    ASSERT_TRUE(kind);
    for (int i = 0; i < kind->count(); ++i) kinds << kind->itemText(i);
    annotationShown = d->findChild<QWidget*>(QString::number(E::kAnnotationCombo)) != nullptr;
    Click(d, kIdCancel);
  });
  EXPECT_EQ(kinds, (QStringList{"Value", "Type Reference", "Array", "Record", "Union"}));
  EXPECT_FALSE(annotationShown);
  EXPECT_TRUE(ChangedFiles().isEmpty());
}

// A structure nested in a structure opens in a sheet of its own from the element's Properties;
// its elements are edited there and reach the file with the outer structure's OK.
TEST_F(ImplTypeSheetsTest, ANestedStructuresElementsAreEditedInItsOwnSheet) {
  using RC = VRecordImplDlgData;
  int sheets = 0;
  QString nestedTitle;
  Script([&](QDialog* d) {
    TabsOf(d)->setCurrentIndex(1);
    if (++sheets == 1) {
      ASSERT_TRUE(SelectMember(d, RC::kMemberList, 1));
      Click(d, RC::kMemberProperties);
      EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
      Click(d, kIdOk);
      return;
    }
    nestedTitle = EditOf(d, RC::kNameEdit)->text();
    Retype(d, RC::kMemberNameEdit, "Level");
    Click(d, kIdOk);
  });
  ResetEvents();
  EXPECT_EQ(RunPropertySheet(Find("/ImplTypes/Wheel").Get(), -1, nullptr), kModalOk);
  EXPECT_EQ(sheets, 2);
  // The context of an element of a type of a package is the element's name alone.
  EXPECT_EQ(nestedTitle, QStringLiteral("Pressure.Record"));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  QByteArray expected = originals[QStringLiteral("types.arxml")];
  const QByteArray nested = QByteArray(9, '\t') + "<SHORT-NAME>Raw</SHORT-NAME>";
  ASSERT_GE(expected.indexOf(nested), 0);
  expected.replace(nested, QByteArray(9, '\t') + "<SHORT-NAME>Level</SHORT-NAME>");
  EXPECT_EQ(QString::fromUtf8(Bytes(QStringLiteral("types.arxml"))), QString::fromUtf8(expected));
}

// The structure's and the union's sheets each have their own pages: the union has no size
// profile, its element list is 7125 with "Index" and "Name " whose header does not sort, its
// element's kind list is 7126, its move buttons do not follow the selected position and it has
// no "Define Order...". The structure's list sorts by a header click, and its move buttons wait
// for the list sorted by "Index" again. Each page is kept as a picture for a look.
TEST_F(ImplTypeSheetsTest, StructureAndUnionSheetsHaveTheirOwnPagesAndLists) {
  using EP = VCompositeElementsPropPage;
  struct Case {
    const char* path;
    QStringList tabs;
    int list;
    QStringList headings;
    int kindCombo;
    bool hasSizeProfile;
    bool sortsOnClick;
  } cases[] = {
      {"/ImplTypes/Wheel", {"Properties", "Record Elements", "Package", "Description"}, VRecordImplDlgData::kMemberList,
       {"Index", "Name"}, VRecordImplDlgData::kMemberKindCombo, true, true},
      {"/ImplTypes/Raw", {"Properties", "Union Elements", "Package", "Description"}, VUnionDlgData::kMemberList,
       {"Index", "Name "}, VUnionDlgData::kMemberKindCombo, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    QStringList tabs, headings;
    bool sizeProfile = false, otherKindCombo = true, defineOrder = false, sorted = false;
    bool upFirst = false, upAfterNameSort = true, firstMoved = true;
    EXPECT_EQ(RunOn(c.path,
                    [&](QDialog* d) {
                      QTabWidget* pages = TabsOf(d);
                      for (int i = 0; i < pages->count(); ++i) {
                        tabs << pages->tabText(i);
                        pages->setCurrentIndex(i);
                        KeepScreenshot(d, QStringLiteral("impl_%1_%2").arg(QString::fromLatin1(c.path).section('/', -1)).arg(i));
                      }
                      sizeProfile = d->findChild<QWidget*>(QString::number(VRecordImplDlgData::kSizeProfileCombo));
                      pages->setCurrentIndex(1);
                      auto* list = d->findChild<VSelectionNotifyListCtrl*>(QString::number(c.list));
                      ASSERT_TRUE(list);
                      for (int i = 0; i < list->GetColumnCount(); ++i)
                        headings << list->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
                      otherKindCombo = d->findChild<QWidget*>(QString::number(
                          c.kindCombo == VUnionDlgData::kMemberKindCombo ? VRecordImplDlgData::kMemberKindCombo
                                                                         : VUnionDlgData::kMemberKindCombo));
                      EXPECT_TRUE(d->findChild<QComboBox*>(QString::number(c.kindCombo)));
                      defineOrder = d->findChild<QWidget*>(QString::number(EP::kDefineOrder));
                      ASSERT_TRUE(SelectMember(d, c.list, 0));
                      QWidget* up = d->findChild<QWidget*>(QString::number(EP::kMoveUp));
                      upFirst = up->isEnabled();
                      const QString firstName = list->GetItemText(0, 1);
                      if (upFirst) Click(d, EP::kMoveUp);
                      firstMoved = list->GetItemText(0, 1) != firstName;
                      emit list->header()->sectionClicked(1);
                      sorted = list->GetSortColumn() == 1;
                      ASSERT_TRUE(SelectMember(d, c.list, 1));
                      upAfterNameSort = up->isEnabled();
                      Click(d, kIdCancel);
                    }),
              kModalCancel);
    EXPECT_EQ(tabs, c.tabs);
    EXPECT_EQ(headings, c.headings);
    EXPECT_EQ(sizeProfile, c.hasSizeProfile);
    EXPECT_FALSE(otherKindCombo);
    EXPECT_EQ(defineOrder, c.hasSizeProfile);
    EXPECT_EQ(sorted, c.sortsOnClick);
    // The union's up button stays on for the first element and moves nothing.
    EXPECT_EQ(upFirst, !c.sortsOnClick);
    EXPECT_FALSE(firstMoved);
    // The structure's waits for the list sorted by "Index".
    EXPECT_EQ(upAfterNameSort, !c.sortsOnClick);
  }
  EXPECT_TRUE(ChangedFiles().isEmpty());
}

// A structure or union opened read-only: its elements can be looked at and their types opened,
// but nothing is edited.
TEST_F(ImplTypeSheetsTest, AReadOnlyStructureOrUnionLetsItsElementsTypesBeOpened) {
  using EP = VCompositeElementsPropPage;
  for (const auto& [path, list, sheetClass] : {std::tuple{"/ImplTypes/Wheel", int(VRecordImplDlgData::kMemberList), 0},
                                               std::tuple{"/ImplTypes/Raw", int(VUnionDlgData::kMemberList), 1}}) {
    SCOPED_TRACE(path);
    QStringList enabled;
    int sheets = 0;
    Script([&, list = list](QDialog* d) {
      if (++sheets > 1) {
        Click(d, kIdCancel);  // the element's type
        return;
      }
      TabsOf(d)->setCurrentIndex(1);
      ASSERT_TRUE(SelectMember(d, list, 1));
      for (int id : {int(EP::kNew), int(EP::kDelete), int(EP::kMoveUp), int(EP::kMoveDown),
                     int(VCompositeImplDlgData::kMemberProperties)})
        if (QWidget* w = d->findChild<QWidget*>(QString::number(id)); w && w->isEnabled()) enabled << QString::number(id);
      if (!EditOf(d, VCompositeImplDlgData::kMemberNameEdit)->isReadOnly()) enabled << "name";
      Click(d, VCompositeImplDlgData::kMemberProperties);
      Click(d, kIdCancel);
    });
    VSmartPtr<VDataTypeDlgConfig> config(new VDataTypeDlgConfig);
    config->SetObject(Item(QString::fromLatin1(path)));
    config->SetEditable(false);
    if (sheetClass == 0) {
      VRecordImplPropSheet sheet(VSmartPtr<VDialogConfig>(config.Get()));
      EXPECT_EQ(sheet.DoModal(), kModalCancel);
    } else {
      VUnionPropSheet sheet(VSmartPtr<VDialogConfig>(config.Get()));
      EXPECT_EQ(sheet.DoModal(), kModalCancel);
    }
    EXPECT_EQ(enabled, QStringList({QString::number(VCompositeImplDlgData::kMemberProperties)}));
    EXPECT_EQ(sheets, 2);
  }
  EXPECT_TRUE(ChangedFiles().isEmpty());
}

// An element that a read-only file refers to keeps its name: OK on a rename says so and the
// sheet stays open; Cancel leaves both files as they were.
class ImplElementReadOnlyReferrerTest : public ImplTypeSheetsTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("sub_element_paths");
    fixtureFiles = {QStringLiteral("types.arxml"), QStringLiteral("mappings.arxml")};
    readOnlyFiles = {QStringLiteral("mappings.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
    KeepOriginals();
  }
};

TEST_F(ImplElementReadOnlyReferrerTest, AnElementThatAReadOnlyFileNamesIsNotRenamed) {
  using RC = VRecordImplDlgData;
  QStringList seen;
  EXPECT_EQ(RunOn("/Vehicle/Types/ChassisImpl",
                  [&](QDialog* d) {
                    TabsOf(d)->setCurrentIndex(1);
                    ASSERT_TRUE(SelectMember(d, RC::kMemberList, 0));
                    Retype(d, RC::kMemberNameEdit, "Beam");
                    Click(d, kIdOk);
                    seen << (d->isVisible() ? "open" : "closed");
                    Click(d, kIdCancel);
                  }),
            kModalCancel);
  EXPECT_EQ(seen, QStringList{"open"});
  ASSERT_FALSE(boxes.texts.isEmpty());
  EXPECT_TRUE(boxes.texts.back().contains("referenced by one or more read-only items")) << boxes.texts.join("|").toStdString();
  EXPECT_TRUE(Find("/Vehicle/Types/ChassisImpl/Axle"));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_TRUE(ChangedFiles().isEmpty());
}

// "Define Order..." of a structure puts its elements in the order chosen, Cancel of the order
// leaves them; a union's elements have no such command.
TEST_F(ImplTypeSheetsTest, DefineOrderPutsAStructuresElementsInTheChosenOrder) {
  using RC = VRecordImplDlgData;
  using P = VRecordElementsPropPage;
  bool unionOffers = true;
  RunOn("/ImplTypes/Raw", [&](QDialog* d) {
    TabsOf(d)->setCurrentIndex(1);
    unionOffers = d->findChild<QWidget*>(QString::number(P::kDefineOrder)) != nullptr;
    Click(d, kIdCancel);
  });
  EXPECT_FALSE(unionOffers);
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    int sheets = 0;
    QStringList shown;
    Script([&](QDialog* d) {
      if (++sheets == 1) {
        TabsOf(d)->setCurrentIndex(1);
        auto* list = d->findChild<VSelectionNotifyListCtrl*>(QString::number(RC::kMemberList));
        ASSERT_TRUE(SelectMember(d, RC::kMemberList, 1));
        EXPECT_TRUE(d->findChild<QWidget*>(QString::number(P::kDefineOrder))->isVisible());
        Click(d, P::kDefineOrder);
        for (int i = 0; i < list->GetItemCount(); ++i) shown << list->GetItemText(i, 1);
        Click(d, kIdOk);
        return;
      }
      auto* order = dynamic_cast<VDefineOrderDialog*>(d);
      ASSERT_TRUE(order);
      agg::SelectOnly(order->List(), 1);
      order->OnMoveUp();
      Click(d, ok ? kIdOk : kIdCancel);
    });
    ResetEvents();
    EXPECT_EQ(RunPropertySheet(Find("/ImplTypes/Wheel").Get(), -1, nullptr), kModalOk);
    EXPECT_EQ(shown, ok ? QStringList({"Pressure", "Speed"}) : QStringList({"Speed", "Pressure"}));
    EXPECT_EQ(events->lines.isEmpty(), !ok) << events->lines.join("\n").toStdString();
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QByteArray text = Bytes(QStringLiteral("types.arxml"));
  EXPECT_LT(text.indexOf("<SHORT-NAME>Pressure</SHORT-NAME>"), text.indexOf("<SHORT-NAME>Speed</SHORT-NAME>"));
  EXPECT_EQ(text.size(), originals[QStringLiteral("types.arxml")].size());
}

// The addressing method sheet: a name led by a digit or one taken in the package is refused;
// a new one is created in the package.
TEST_F(ImplTypeSheetsTest, AddressingMethodsAreNamedAndCreatedInTheirPackage) {
  using P = VSwAddrMethodPropPage;
  for (const char* name : {"1FAST", "_FAST"}) {
    boxes.texts.clear();
    bool first = true;
    Script([&](QDialog* d) {
      if (!std::exchange(first, false)) return;
      Type(d, P::kNameEdit, QString::fromLatin1(name));
      Click(d, kIdOk);
      Click(d, kIdCancel);
    });
    EXPECT_EQ(RunNewPropertySheet(mr::objsrv::kind::kAddressingMethod, nullptr, Find("/NewTypes").Get(), -1, nullptr),
              kModalCancel);
    ASSERT_EQ(boxes.texts.size(), 1) << name;
    EXPECT_TRUE(boxes.texts.front().startsWith("Cannot save the Addressing Method.")) << boxes.texts.front().toStdString();
  }
  for (const char* name : {"VAR_FAST", "VAR_FAST"}) {
    boxes.texts.clear();
    bool first = true;
    Script([&](QDialog* d) {
      if (!std::exchange(first, false)) return;
      Type(d, P::kNameEdit, QString::fromLatin1(name));
      Click(d, kIdOk);
      if (d->isVisible()) Click(d, kIdCancel);
    });
    RunNewPropertySheet(mr::objsrv::kind::kAddressingMethod, nullptr, Find("/NewTypes").Get(), -1, nullptr);
  }
  EXPECT_TRUE(Find("/NewTypes/VAR_FAST"));
  // The second one clashed with the first.
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts.front().contains("already contains an object with name 'VAR_FAST'"))
      << boxes.texts.front().toStdString();
}

// Implementation types edited in their sheets reach the contract headers: after the sheets'
// edits are saved, MRSwcGen -g c on a component whose port carries a type of each category
// declares them in Rte_Type.h as edited, and the header compiles with the system's C compiler.
class ImplTypeGenerationTest : public DialogTest {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("cc")).isEmpty()) GTEST_SKIP() << "no C compiler";
    fixtureFolder = QStringLiteral("impl_sheets");
    fixtureFiles = {QStringLiteral("platform.arxml"), QStringLiteral("types.arxml"), QStringLiteral("supplier.arxml"),
                    QStringLiteral("component.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
  }
  // The element's sheet with the script played on it, ended by OK.
  void EditAndOk(const char* path, const std::function<void(QDialog*)>& work) {
    bool first = true;
    Script([&](QDialog* d) {
      if (!std::exchange(first, false)) return;
      work(d);
      Click(d, kIdOk);
    });
    EXPECT_EQ(RunPropertySheet(Find(path).Get(), -1, nullptr), kModalOk) << path;
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  }
  static QString Run(const QString& program, const QStringList& args, int* code) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(120000));
    *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
  }
  static void Write(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text);
  }
};

TEST_F(ImplTypeGenerationTest, TypesEditedInTheirSheetsAreDeclaredInRteTypeAndCompile) {
  using RC = VRecordImplDlgData;
  // The structure's nested structure becomes a type reference to the value type.
  EditAndOk("/ImplTypes/Wheel", [this](QDialog* d) {
    TabsOf(d)->setCurrentIndex(1);
    ASSERT_TRUE(SelectMember(d, RC::kMemberList, 1));
    auto* kind = d->findChild<QComboBox*>(QString::number(RC::kMemberKindCombo));
    ASSERT_TRUE(kind);
    kind->setCurrentIndex(1);
    emit kind->activated(1);
    auto* pressure = dynamic_cast<VTypeReferenceDlgData*>(
        static_cast<RC*>(static_cast<VMerovanDataPropSheet*>(d)->GetDlgData().Get())->Members()[1]->type.Get());
    ASSERT_TRUE(pressure);
    pressure->dataType.SetElement(Find("/ImplTypes/UInt8").Get());
  });
  EditAndOk("/ImplTypes/Raw", [](QDialog* d) {
    TabsOf(d)->setCurrentIndex(1);
    Retype(d, RC::kMemberNameEdit, "Bits");
  });
  EditAndOk("/ImplTypes/Wheels", [](QDialog* d) { Retype(d, VArrayImplDlgData::kSizeEdit, "6"); });
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);

  const QString out = dir.filePath(QStringLiteral("out"));
  int code = -1;
  const QString log = Run(QStringLiteral(MR_BINARY_DIR "/bin/MRSwcGen"),
                          {QStringLiteral("-d"), dir.filePath(QStringLiteral("W.mcf")), QStringLiteral("-m"),
                           QStringLiteral("Gauge"), QStringLiteral("-g"), QStringLiteral("c"), QStringLiteral("-o"), out},
                          &code);
  ASSERT_EQ(code, 0) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("0 Errors\n0 Warnings"))) << log.toStdString();
  QFile types(out + QStringLiteral("/Rte_Type.h"));
  ASSERT_TRUE(types.open(QIODevice::ReadOnly));
  const QString header = QString::fromUtf8(types.readAll());
  EXPECT_TRUE(header.contains(QStringLiteral("typedef uint8 UInt8;\ntypedef UInt8 Speed_T;\ntypedef Speed_T* SpeedPtr;\n"
                                             "typedef struct\n{\n  Speed_T Speed;\n  UInt8 Pressure;\n} Wheel;\n"
                                             "typedef Wheel Wheels[6];\n"
                                             "typedef union\n{\n  uint8 Bits;\n  Speed_T AsSpeed;\n} Raw;\n")))
      << header.toStdString();

  // What an RTE's Rte.h gives the headers, and a use of each type.
  const QString stub = dir.filePath(QStringLiteral("stub"));
  QDir().mkpath(stub);
  Write(stub + QStringLiteral("/Rte.h"), "#ifndef RTE_H\n#define RTE_H\ntypedef unsigned char uint8;\n"
                                        "typedef unsigned short uint16;\ntypedef uint8 Std_ReturnType;\n#endif\n");
  const QString use = dir.filePath(QStringLiteral("use.c"));
  Write(use, "#include \"Rte_Gauge.h\"\n"
             "static Wheels wheels;\nstatic Raw raw;\n"
             "int use(void) {\n  SpeedPtr p = &wheels[5].Speed;\n  raw.Bits = wheels[0].Pressure;\n"
             "  return (int)(*p + raw.AsSpeed);\n}\n");
  const QString errors = Run(QStandardPaths::findExecutable(QStringLiteral("cc")),
                             {QStringLiteral("-std=c99"), QStringLiteral("-Wall"), QStringLiteral("-Werror"),
                              QStringLiteral("-fsyntax-only"), QStringLiteral("-I"), out, QStringLiteral("-I"), stub, use},
                             &code);
  EXPECT_EQ(code, 0) << errors.toStdString();
}

}  // namespace
