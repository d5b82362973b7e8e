// The calibration parameters and per-instance memories of a component type: written by the type's
// store, their sheets from the type and from the library, their data types and init values.
#include "component_sheet_fixture.h"

namespace component_type_sheet_test {
namespace {

// The calibration parameters and per-instance memories of a type, as the element tables edit
// them: loaded with the type, changed in their dialog data, written by the type's store; a store
// without a change writes nothing.
TEST_F(ComponentSheetTest, TheElementsOfATypeAreWrittenByItsStore) {
  VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Swcs/RainSensor")));
  VSmartPtr<VComponentTypeDlgData> type(new VComponentTypeDlgData(config));
  type->editScope = VComponentTypeDlgData::kScopeElements;
  ASSERT_TRUE(type->Load());
  ASSERT_EQ(type->GetCalibrationParameters().size(), 1u);
  ASSERT_EQ(type->GetPerInstanceMemories().size(), 2u);
  VCalibrationParameterDlgData* threshold = type->GetCalibrationParameters()[0].Get();
  EXPECT_EQ(threshold->GetName(), "Threshold");
  EXPECT_EQ(threshold->GetCalibrationAccess(), 2);
  EXPECT_EQ(threshold->GetPerInstance(), 1);
  EXPECT_EQ(mr::objsrv::PathOf(threshold->GetDataType().Get()), "/Types/UInt8");
  QStringList memories;
  for (const auto& m : type->GetPerInstanceMemories())
    memories << m->GetName() + (m->IsTypedByDataType() ? QStringLiteral(":typed") : QStringLiteral(":") + m->GetTypeText());
  EXPECT_EQ(memories.join(","), "Drops:typed,Raw:uint8");

  ResetEvents();
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();

  threshold->SetCalibrationAccess(0);
  threshold->SetDataType(Find(QStringLiteral("/Types/UInt16")));
  for (const auto& m : type->GetPerInstanceMemories())
    if (!m->IsTypedByDataType()) m->SetTypeDefinition(QStringLiteral("unsigned char volatile"));
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  Save();
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  EXPECT_NE(atomic.indexOf("<SW-CALIBRATION-ACCESS>READ-ONLY</SW-CALIBRATION-ACCESS>\n\t\t\t\t\t\t\t\t\t\t\t</SW-DATA-DEF-PROPS-CONDITIONAL>\n"
                           "\t\t\t\t\t\t\t\t\t\t</SW-DATA-DEF-PROPS-VARIANTS>\n\t\t\t\t\t\t\t\t\t</SW-DATA-DEF-PROPS>\n"
                           "\t\t\t\t\t\t\t\t\t<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Types/UInt16</TYPE-TREF>"),
            -1);
  EXPECT_NE(atomic.indexOf("<TYPE-DEFINITION>unsigned char volatile</TYPE-DEFINITION>"), -1);
  EXPECT_NE(atomic.indexOf("<SHORT-NAME>Drops</SHORT-NAME>\n\t\t\t\t\t\t\t\t\t<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Types/UInt16</TYPE-TREF>"), -1);
}

// The sheet of a calibration parameter the type's dialog data holds: the access, the data type
// and the scope chosen there are written by OK (the parameter moves into the behaviour's list of
// shared parameters); Cancel writes nothing.
TEST_F(ComponentSheetTest, ACalibrationParameterSheetWritesItsParameter) {
  VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Swcs/RainSensor")));
  VSmartPtr<VComponentTypeDlgData> type(new VComponentTypeDlgData(config));
  type->editScope = VComponentTypeDlgData::kScopeElements;
  ASSERT_TRUE(type->Load());
  ASSERT_EQ(type->GetCalibrationParameters().size(), 1u);
  const VSmartPtr<VDialogData> threshold(type->GetCalibrationParameters()[0].Get());
  QString shownType, shownAccess;
  bool scopeEditable = false;
  Play({[&](QDialog* d) {
          if (const QByteArray folder = qgetenv("MR_SCREENSHOT_DIR"); !folder.isEmpty())
            d->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("calibration_parameter_sheet.png")));
          shownType = EditOf(d, calparam_ctl::kDataTypeEdit)->text();
          shownAccess = d->findChild<QComboBox*>(QString::number(calparam_ctl::kAccess))->currentText();
          scopeEditable = d->findChild<QAbstractButton*>(QString::number(calparam_ctl::kShared))->isEnabled();
          Type(d, calparam_ctl::kNameEdit, QStringLiteral("Limit"));
          Click(d, kIdCancel);
        },
        [&](QDialog* d) {
          auto* access = d->findChild<QComboBox*>(QString::number(calparam_ctl::kAccess));
          access->setCurrentIndex(0);
          emit access->activated(0);
          Click(d, calparam_ctl::kSelectDataType);
          EXPECT_EQ(EditOf(d, calparam_ctl::kDataTypeEdit)->text(), "UInt16");
          Click(d, calparam_ctl::kShared);
          Click(d, kIdOk);
        }});
  {
    VCalibrationParameterPropSheet sheet(threshold);
    EXPECT_EQ(sheet.DoModal(), kModalCancel);
  }
  EXPECT_EQ(shownType, "UInt8");
  EXPECT_EQ(shownAccess, "ReadWrite");
  EXPECT_TRUE(scopeEditable);
  type->Load(false);
  picks.push_back({QStringLiteral("UInt16")});
  {
    VCalibrationParameterPropSheet sheet(VSmartPtr<VDialogData>(type->GetCalibrationParameters()[0].Get()));
    EXPECT_EQ(sheet.DoModal(), kModalOk);
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  Save();
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  EXPECT_NE(atomic.indexOf("<SHORT-NAME>Threshold</SHORT-NAME>"), -1);
  EXPECT_NE(atomic.indexOf("<SW-CALIBRATION-ACCESS>READ-ONLY</SW-CALIBRATION-ACCESS>"), -1);
  EXPECT_EQ(atomic.indexOf("/Types/UInt8</TYPE-TREF>"), -1);
  EXPECT_EQ(atomic.indexOf("PER-INSTANCE-PARAMETERS"), -1);
  EXPECT_NE(atomic.indexOf("<SHARED-PARAMETERS>\n\t\t\t\t\t\t\t\t<PARAMETER-DATA-PROTOTYPE>\n\t\t\t\t\t\t\t\t\t<SHORT-NAME>Threshold</SHORT-NAME>"), -1);
}

// "Properties" of a parameter in the library opens its sheet; "Create New" of the data type
// offers the kinds of data types, and the new one becomes the parameter's type. Memories that
// change the way they are typed are written in the other form.
TEST_F(ComponentSheetTest, TheLibraryOpensAParameterWhoseNewDataTypeIsWritten) {
  int refused = 0;
  ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageDataTypes, "/Types", &refused), S_OK);
  QString name, created;
  QStringList kinds;
  Play({[&](QDialog* d) {
          name = EditOf(d, calparam_ctl::kNameEdit)->text();
          auto* create = d->findChild<QPushButton*>(QString::number(calparam_ctl::kCreateDataType));
          ASSERT_TRUE(create && create->menu());
          for (QAction* a : create->menu()->actions()) kinds << a->objectName();
          QAction* value = create->menu()->findChild<QAction*>(QStringLiteral("37939"));
          ASSERT_TRUE(value);
          value->trigger();
          created = EditOf(d, calparam_ctl::kDataTypeEdit)->text();
          Click(d, kIdOk);
        },
        [&](QDialog* d) {  // the new implementation value type
          Click(d, kIdOk);
        }});
  EXPECT_EQ(Open("/Swcs/RainSensor/RainSensor_InternalBehavior/Threshold"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(name, "Threshold");
  EXPECT_EQ(kinds.join(","), "37934,37935,37936,37937,37938,37939,37940,37941,37947,42043");
  ASSERT_FALSE(created.isEmpty());
  EXPECT_NE(created, "UInt8");

  VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Swcs/RainSensor")));
  VSmartPtr<VComponentTypeDlgData> type(new VComponentTypeDlgData(config));
  type->editScope = VComponentTypeDlgData::kScopeElements;
  ASSERT_TRUE(type->Load());
  for (const auto& m : type->GetPerInstanceMemories())
    if (m->GetName() == u"Raw") {
      m->SetTypedByDataType(true);
      m->SetDataType(Find(QStringLiteral("/Types/UInt8")));
    } else {
      m->SetTypedByDataType(false);
      m->SetTypeText(QStringLiteral("uint16"));
      m->SetTypeDefinition(QStringLiteral("unsigned short"));
    }
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  Save();
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  EXPECT_NE(atomic.indexOf("<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Types/" + created.toUtf8() + "</TYPE-TREF>"), -1);
  EXPECT_NE(atomic.indexOf("<SHORT-NAME>Raw</SHORT-NAME>\n\t\t\t\t\t\t\t\t\t<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Types/UInt8</TYPE-TREF>"), -1);
  EXPECT_EQ(atomic.indexOf("<TYPE>uint8</TYPE>"), -1);
  // Drops went the other way: a memory of the C form, without its data type.
  EXPECT_NE(atomic.indexOf("<PER-INSTANCE-MEMORY>\n\t\t\t\t\t\t\t\t\t<SHORT-NAME>Drops</SHORT-NAME>\n\t\t\t\t\t\t\t\t\t"
                           "<TYPE>uint16</TYPE>\n\t\t\t\t\t\t\t\t\t<TYPE-DEFINITION>unsigned short</TYPE-DEFINITION>"),
            -1);
  EXPECT_EQ(atomic.indexOf("/Types/UInt16</TYPE-TREF>"), -1);
}

// The parameter sheet shows a data type renamed elsewhere while it is open, and keeps what was
// entered on it; a message about something else changes nothing.
TEST_F(ComponentSheetTest, TheParameterSheetFollowsARenamedDataType) {
  MainWindow window;
  VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Swcs/RainSensor")));
  VSmartPtr<VComponentTypeDlgData> type(new VComponentTypeDlgData(config));
  type->editScope = VComponentTypeDlgData::kScopeElements;
  ASSERT_TRUE(type->Load());
  auto announce = [&](const char* path) {
    VSmartPtr<VPropertyNotifyMessage> changed(new VPropertyNotifyMessage(true));
    changed->AddPropertyItem(Item(QString::fromLatin1(path)), true, true);
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(changed.Get()));
  };
  QString unrelated, renamed, name;
  Play({[&](QDialog* d) {
    Type(d, calparam_ctl::kNameEdit, QStringLiteral("Limit"));
    ASSERT_EQ(Find(QStringLiteral("/Types/UInt8"))->SetShortName(QStringLiteral("Byte")), S_OK);
    announce("/Swcs/Wiper");
    unrelated = EditOf(d, calparam_ctl::kDataTypeEdit)->text();
    announce("/Types/Byte");
    renamed = EditOf(d, calparam_ctl::kDataTypeEdit)->text();
    name = EditOf(d, calparam_ctl::kNameEdit)->text();
    Click(d, kIdCancel);
  }});
  VCalibrationParameterPropSheet sheet(VSmartPtr<VDialogData>(type->GetCalibrationParameters()[0].Get()));
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  EXPECT_EQ(unrelated, "UInt8");
  EXPECT_EQ(renamed, "Byte");
  EXPECT_EQ(name, "Limit");
}

// The data type candidates of a parameter are the workspace's data types but data references;
// every addressing method is offered.
TEST_F(ComponentSheetTest, AParameterIsOfferedEveryDataTypeButDataReferences) {
  ComPtr<IElement> pointer;
  ASSERT_EQ(Find(QStringLiteral("/Types"))->CreateChild(kind::kDataType, QStringLiteral("BytePointer"),
                                                         DataTypeCategory::kDataReference, &pointer),
            S_OK);
  auto names = [](const VDataItemDlgDataList& list) {
    QStringList shown;
    for (const auto& c : list) shown << c->GetDataItem()->GetName(true);
    return shown;
  };
  const QStringList types = names(CollectDataTypeReferences());
  EXPECT_TRUE(types.contains("UInt8"));
  EXPECT_TRUE(types.contains("Speed_T"));
  EXPECT_FALSE(types.contains("BytePointer"));
  ComPtr<mr::objsrv::ICollection> methods;
  ASSERT_EQ(t.Root()->GetElementsOfKind(kind::kAddressingMethod, &methods), S_OK);
  int count = 0;
  methods->GetCount(&count);
  EXPECT_EQ(int(CollectAddressingMethodReferences().size()), count);
}

// The sheet beside a list of parameters shows the one given to it; what is typed there reaches
// the parameter when the sheet commits, and the type's store writes it. A second parameter of
// the same name in another case is refused.
TEST_F(ComponentSheetTest, TheNestedParameterSheetEditsTheParameterItShows) {
  VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Swcs/RainSensor")));
  VSmartPtr<VComponentTypeDlgData> type(new VComponentTypeDlgData(config));
  type->editScope = VComponentTypeDlgData::kScopeElements;
  ASSERT_TRUE(type->Load());
  VCalibrationParameterNestedPropSheet sheet;
  sheet.resize(420, 460);
  sheet.SetDlgData(VSmartPtr<VDialogData>(type->GetCalibrationParameters()[0].Get()));
  sheet.UpdatePages();
  sheet.show();
  QApplication::processEvents();
  if (const QByteArray folder = qgetenv("MR_SCREENSHOT_DIR"); !folder.isEmpty())
    sheet.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("calibration_parameter_nested.png")));
  ASSERT_TRUE(EditOf(&sheet, calparam_ctl::kNameEdit));
  EXPECT_EQ(EditOf(&sheet, calparam_ctl::kNameEdit)->text(), "Threshold");
  Type(&sheet, calparam_ctl::kNameEdit, QStringLiteral("Limit"));
  auto* access = sheet.findChild<QComboBox*>(QString::number(calparam_ctl::kAccess));
  access->setCurrentIndex(1);
  emit access->activated(1);
  ASSERT_TRUE(sheet.CommitAndValidate());
  EXPECT_EQ(type->GetCalibrationParameters()[0]->GetName(), "Limit");
  EXPECT_EQ(type->GetCalibrationParameters()[0]->GetCalibrationAccess(), 1);
  // Nothing selected: the placeholder, and no parameter to write into.
  sheet.SetDlgData(nullptr);
  sheet.UpdatePages();

  VSmartPtr<VCalibrationParameterDlgData> twin(new VCalibrationParameterDlgData(type.Get(), nullptr));
  twin->SetName(QStringLiteral("limit"));
  // A new parameter's record value has no data type of the model to follow: it opens nothing.
  twin->SetInitValueKind(init_value_kind::kRecord);
  sheet.SetDlgData(VSmartPtr<VDialogData>(twin.Get()));
  sheet.UpdatePages();
  bool opened = false;
  Play({[&](QDialog* d) {
    opened = true;
    Click(d, kIdCancel);
  }});
  Click(&sheet, calparam_ctl::kInitValueProperties);
  EXPECT_FALSE(opened);
  EXPECT_EQ(EditOf(&sheet, calparam_ctl::kInitValueEdit)->text(), twin->GetInitValueText(200));
  sheet.SetDlgData(nullptr);
  sheet.UpdatePages();
  type->AddCalibrationParameter(twin.Get());
  EXPECT_EQ(twin->Validate(), calparam_ctl::kNameEdit);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_EQ(boxes.texts[0], "Cannot save calibration parameter.\n\nThe component type already contains an object with name 'limit'.");
  boxes.texts.clear();
  type->RemoveCalibrationParameter(twin.Get());
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  Save();
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  EXPECT_NE(atomic.indexOf("<SHORT-NAME>Limit</SHORT-NAME>"), -1);
  EXPECT_NE(atomic.indexOf("<SW-CALIBRATION-ACCESS>NOT-ACCESSIBLE</SW-CALIBRATION-ACCESS>"), -1);
}

// The library opens a stored per-instance memory in its sheet: the controls of the form it does
// not have are locked; turning the C form into one typed by a data type with an access writes
// the memory in that form; Cancel after edits writes nothing.
TEST_F(ComponentSheetTest, AMemorySheetTurnsTheMemoryIntoTheOtherForm) {
  auto enabled = [](QDialog* d, int id) {
    QWidget* w = d->findChild<QWidget*>(QString::number(id));
    auto* e = qobject_cast<QLineEdit*>(w);
    return w && w->isEnabled() && !(e && e->isReadOnly());
  };
  struct States {
    bool type = false, definition = false, selectType = false, kinds = false, need = false;
  } before, after;
  QString typeText, kindsText;
  Play({[&](QDialog* d) {
          typeText = EditOf(d, memory_ctl::kTypeEdit)->text();
          before = {enabled(d, memory_ctl::kTypeEdit), enabled(d, memory_ctl::kTypeDefinitionEdit),
                    enabled(d, memory_ctl::kSelectDataType), enabled(d, typed_element_ctl::kInitValueKind),
                    enabled(d, 8578)};
          KeepPicture(d, QStringLiteral("memory_c_form"));
          Click(d, memory_ctl::kByDataType);
          after = {enabled(d, memory_ctl::kTypeEdit), enabled(d, memory_ctl::kTypeDefinitionEdit),
                   enabled(d, memory_ctl::kSelectDataType), enabled(d, typed_element_ctl::kInitValueKind),
                   enabled(d, 8578)};
          Click(d, memory_ctl::kSelectDataType);
          auto* access = d->findChild<QComboBox*>(QString::number(typed_element_ctl::kAccess));
          ASSERT_TRUE(access);
          access->setCurrentIndex(access->findText(QStringLiteral("ReadOnly")));
          emit access->activated(access->currentIndex());
          auto* kinds = d->findChild<QComboBox*>(QString::number(typed_element_ctl::kInitValueKind));
          for (int i = 0; kinds && i < kinds->count(); ++i) kindsText += kinds->itemText(i) + QLatin1Char(',');
          KeepPicture(d, QStringLiteral("memory_typed"));
          Click(d, kIdOk);
        }});
  picks.push_back({QStringLiteral("UInt16")});
  EXPECT_EQ(Open("/Swcs/RainSensor/RainSensor_InternalBehavior/Raw"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(typeText, "uint8");
  EXPECT_TRUE(before.type && before.definition);
  EXPECT_FALSE(before.selectType || before.kinds);
  EXPECT_FALSE(after.type || after.definition);
  EXPECT_TRUE(after.selectType && after.kinds);
  EXPECT_TRUE(before.need && after.need);  // the NvM block need that uses it, in either form
  EXPECT_EQ(kindsText, "Textual,Numeric,Array,Record,Reference,Application,None,");
  Save();
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  EXPECT_EQ(atomic.indexOf("<TYPE>uint8</TYPE>"), -1);
  const qsizetype raw = atomic.indexOf("<SHORT-NAME>Raw</SHORT-NAME>");
  ASSERT_NE(raw, -1);
  EXPECT_GT(raw, atomic.indexOf("<AR-TYPED-PER-INSTANCE-MEMORYS>"));
  EXPECT_LT(raw, atomic.indexOf("</AR-TYPED-PER-INSTANCE-MEMORYS>"));
  EXPECT_NE(atomic.indexOf("<SW-CALIBRATION-ACCESS>READ-ONLY</SW-CALIBRATION-ACCESS>", raw), -1);
  EXPECT_NE(atomic.indexOf("/Types/UInt16</TYPE-TREF>", raw), -1);

  // Cancel after edits on the typed memory: nothing changes.
  const QByteArray saved = Bytes(QStringLiteral("atomic.arxml"));
  Play({[&](QDialog* d) {
    Click(d, memory_ctl::kByTypeTexts);
    Type(d, memory_ctl::kTypeEdit, QStringLiteral("uint32"));
    Click(d, kIdCancel);
  }});
  EXPECT_EQ(Open("/Swcs/RainSensor/RainSensor_InternalBehavior/Drops"), kModalCancel);
  Save();
  EXPECT_EQ(Bytes(QStringLiteral("atomic.arxml")), saved);
}

// A parameter outside a component type's dialog data keeps its init value kind; one of a type
// takes a fresh value of the kind asked for.
// The reference buttons of the parameter and memory pages name their action in their tips, and a
// parameter without a data type says so with an empty package line.
TEST_F(ComponentSheetTest, TheReferenceButtonsOfParametersAndMemoriesNameTheirAction) {
  VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Swcs/RainSensor")));
  VSmartPtr<VComponentTypeDlgData> type(new VComponentTypeDlgData(config));
  VSmartPtr<VCalibrationParameterDlgData> parameter(new VCalibrationParameterDlgData(type.Get(), nullptr));
  VSmartPtr<VPerInstanceMemoryDlgData> memory(new VPerInstanceMemoryDlgData(type.Get(), nullptr));
  struct Case {
    VDialogData* data;
    int control;
    const char* tip;
  };
  const Case cases[] = {
      {parameter.Get(), calparam_ctl::kSelectDataType, "Select Existing"},
      {parameter.Get(), calparam_ctl::kCreateDataType, "Create New"},
      {parameter.Get(), calparam_ctl::kDataTypeProperties, "Properties"},
      {parameter.Get(), calparam_ctl::kSelectAddressingMethod, "Select Existing"},
      {parameter.Get(), calparam_ctl::kCreateAddressingMethod, "Create New"},
      {parameter.Get(), calparam_ctl::kAddressingMethodProperties, "Properties"},
      {parameter.Get(), calparam_ctl::kDataTypeEdit, "Data Type : <None>\r\nPackage    : "},
      {memory.Get(), memory_ctl::kSelectDataType, "Select Existing"},
      {memory.Get(), memory_ctl::kCreateDataType, "Create New"},
      {memory.Get(), memory_ctl::kDataTypeProperties, "Properties"},
      {memory.Get(), 8578, "Select Existing"},
      {memory.Get(), 8579, "Create New"},
      {memory.Get(), 8580, "Properties"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.data->GetToolTipText(0, c.control), QString::fromLatin1(c.tip)) << c.control;
}

TEST_F(ComponentSheetTest, OnlyAParameterOfATypeTakesAnotherInitValueKind) {
  VSmartPtr<VCalibrationParameterDlgData> alone(new VCalibrationParameterDlgData(nullptr, nullptr));
  alone->SetInitValueKind(init_value_kind::kNumeric);
  EXPECT_EQ(alone->GetInitValueKind(), init_value_kind::kNone);
  EXPECT_FALSE(alone->GetInitValue());
  VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Swcs/RainSensor")));
  VSmartPtr<VComponentTypeDlgData> type(new VComponentTypeDlgData(config));
  VSmartPtr<VCalibrationParameterDlgData> child(new VCalibrationParameterDlgData(type.Get(), nullptr));
  child->SetInitValueKind(init_value_kind::kNumeric);
  EXPECT_EQ(child->GetInitValueKind(), init_value_kind::kNumeric);
  EXPECT_TRUE(child->GetInitValue());
}

}  // namespace
}  // namespace component_type_sheet_test
