// The component type sheet on a workspace of files as other tools write them: what each kind's
// sheet writes, renames, OK and Cancel, the runnables page, realization changes, a new type, the
// checker and the generator on edited types, the port-only form, the tabs and the type list.
#include "component_sheet_fixture.h"

namespace component_type_sheet_test {
namespace {

// For each kind of type: the symbol, the implementation's name, the realization and a mapping
// set, as far as the kind has them; OK, save, and the files hold what was changed.
TEST_F(ComponentSheetTest, EachKindWritesWhatItsSheetChanged) {
  const struct {
    const char* path;
    const char* file;
    const char* kindText;        // the new entry of "Type:" (null: kept)
    const char* symbol;          // short name and code symbol (null: none)
    const char* implementation;  // a name given by hand (null: named after the type)
    const char* mappingSet;      // added on "Mapping Sets" (null: none)
    std::vector<const char*> written;
  } rows[] = {
      {"/Swcs/Wiper", "atomic.arxml", "SensorActuator", "WIP", "WiperCode", "ChassisMaps",
       {"<SENSOR-ACTUATOR-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>Wiper</SHORT-NAME>",
        "<SHORT-NAME>WiperCode</SHORT-NAME>", "<SHORT-NAME>WIP</SHORT-NAME>", "<SYMBOL>WIP</SYMBOL>",
        "<DATA-TYPE-MAPPING-REF DEST=\"DATA-TYPE-MAPPING-SET\">/Maps/ChassisMaps</DATA-TYPE-MAPPING-REF>"}},
      {"/Swcs/RainSensor", "atomic.arxml", "Application", "RAIN", nullptr, "BodyMaps",
       {"<APPLICATION-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>RainSensor</SHORT-NAME>", "<SYMBOL>RAIN</SYMBOL>",
        "<DATA-TYPE-MAPPING-REF DEST=\"DATA-TYPE-MAPPING-SET\">/Maps/BodyMaps</DATA-TYPE-MAPPING-REF>"}},
      {"/Swcs/Nvm", "atomic.arxml", nullptr, "NVM", nullptr, "ChassisMaps",
       {"<SERVICE-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>Nvm</SHORT-NAME>", "<SYMBOL>NVM</SYMBOL>"}},
      {"/Swcs/IoHwAb", "atomic.arxml", "Application", nullptr, nullptr, nullptr,
       {"<APPLICATION-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>IoHwAb</SHORT-NAME>"}},
      {"/Swcs/FlashDrv", "atomic.arxml", "SensorActuator", "FLS", nullptr, nullptr,
       {"<SENSOR-ACTUATOR-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>FlashDrv</SHORT-NAME>", "<SYMBOL>FLS</SYMBOL>"}},
      {"/Swcs/Body", "body.arxml", nullptr, nullptr, nullptr, "ChassisMaps",
       {"<DATA-TYPE-MAPPING-REF DEST=\"DATA-TYPE-MAPPING-SET\">/Maps/ChassisMaps</DATA-TYPE-MAPPING-REF>"}},
      // a calibration component has no symbol and no implementation
      {"/Swcs/WiperParams", "atomic.arxml", nullptr, nullptr, nullptr, "BodyMaps",
       {"<SHORT-NAME>WiperParams</SHORT-NAME>\n\t\t\t\t\t<DATA-TYPE-MAPPING-REFS>\n\t\t\t\t\t\t<DATA-TYPE-MAPPING-REF "
        "DEST=\"DATA-TYPE-MAPPING-SET\">/Maps/BodyMaps</DATA-TYPE-MAPPING-REF>"}},
      {"/Swcs/WiperStore", "atomic.arxml", nullptr, "STORE", nullptr, "BodyMaps",
       {"<NV-BLOCK-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>WiperStore</SHORT-NAME>", "<SYMBOL>STORE</SYMBOL>"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.path);
    if (r.mappingSet) picks.push_back({QString::fromLatin1(r.mappingSet)});
    bool worked = false;
    Play({[&](QDialog* d) {
      worked = true;
      if (r.kindText) ChooseKind(d, QString::fromLatin1(r.kindText));
      if (r.symbol) {
        Type(d, component_ctl::kShortNameEdit, QString::fromLatin1(r.symbol));
        Type(d, component_ctl::kCodeSymbolEdit, QString::fromLatin1(r.symbol));
      }
      if (r.mappingSet) {
        ShowTab(d, QStringLiteral("Mapping Sets"));
        Click(Front(d), VMappingSetsPropPage::kAdd);
      }
      if (r.implementation) {
        ShowTab(d, QStringLiteral("Package"));
        Click(d, Pkg::kImplementationManual);
        Type(d, Pkg::kImplementationNameEdit, QString::fromLatin1(r.implementation));
      }
      Click(d, kIdOk);
    }});
    EXPECT_EQ(Open(r.path), kModalOk);
    EXPECT_TRUE(worked);
    EXPECT_TRUE(picks.empty());
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    boxes.texts.clear();
  }
  Save();
  for (const auto& r : rows)
    for (const char* text : r.written) EXPECT_NE(Bytes(QString::fromLatin1(r.file)).indexOf(text), -1) << r.path << ": " << text;
  // The set the service type was given is named once, beside nothing of the body's.
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  EXPECT_EQ(Occurrences(atomic, "/Maps/ChassisMaps</DATA-TYPE-MAPPING-REF>"), 2);
  // The implementation named by hand keeps what it was: the behaviour it implements.
  EXPECT_NE(atomic.indexOf("<BEHAVIOR-REF DEST=\"SWC-INTERNAL-BEHAVIOR\">/Swcs/Wiper/Wiper_InternalBehavior</BEHAVIOR-REF>"), -1);
  EXPECT_NE(atomic.indexOf("<!-- no implementation yet -->"), -1);
  // A prototype in another file names its type by the new form.
  EXPECT_NE(Bytes(QStringLiteral("body.arxml")).indexOf("<TYPE-TREF DEST=\"SENSOR-ACTUATOR-SW-COMPONENT-TYPE\">/Swcs/Wiper</TYPE-TREF>"), -1);
  EXPECT_NE(Bytes(QStringLiteral("body.arxml")).indexOf("<TYPE-TREF DEST=\"APPLICATION-SW-COMPONENT-TYPE\">/Swcs/RainSensor</TYPE-TREF>"), -1);
}

// A set the type refers to already is not referred to a second time.
TEST_F(ComponentSheetTest, AMappingSetAssignedAgainIsWrittenOnce) {
  picks.push_back({QStringLiteral("BodyMaps"), QStringLiteral("ChassisMaps")});
  picks.push_back({QStringLiteral("BodyMaps")});
  Play({[&](QDialog* d) {
    ShowTab(d, QStringLiteral("Mapping Sets"));
    Click(Front(d), VMappingSetsPropPage::kAdd);
    Click(Front(d), VMappingSetsPropPage::kAdd);
    auto* list = Front(d)->findChild<QTreeView*>(QString::number(VMappingSetsPropPage::kList));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->model()->rowCount(), 2);
    Click(d, kIdOk);
  }});
  EXPECT_EQ(Open("/Swcs/Wiper"), kModalOk);
  Save();
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  EXPECT_EQ(Occurrences(atomic, "/Maps/BodyMaps</DATA-TYPE-MAPPING-REF>"), 1);
  EXPECT_EQ(Occurrences(atomic, "/Maps/ChassisMaps</DATA-TYPE-MAPPING-REF>"), 1);
}

// A set taken out and another put in: the file names the new set where the old one stood and
// changes nothing else; taken out and put back in one dialog, the set stays as it was.
TEST_F(ComponentSheetTest, AMappingSetTakenOutLeavesTheOtherReferencesAsTheFileHasThem) {
  auto removeRow = [&](QDialog* d, const QString& name) {
    auto* list = Front(d)->findChild<QTreeView*>(QString::number(VMappingSetsPropPage::kList));
    ASSERT_TRUE(list);
    for (int row = 0; row < list->model()->rowCount(); ++row)
      if (list->model()->index(row, 0).data().toString() == name)
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_TRUE(list->selectionModel()->hasSelection()) << name.toStdString();
    Click(Front(d), VMappingSetsPropPage::kRemove);
  };
  // Out and back in: nothing to write.
  picks.push_back({QStringLiteral("BodyMaps")});
  Play({[&](QDialog* d) {
    ShowTab(d, QStringLiteral("Mapping Sets"));
    removeRow(d, QStringLiteral("BodyMaps"));
    Click(Front(d), VMappingSetsPropPage::kAdd);
    Click(d, kIdOk);
  }});
  EXPECT_EQ(Open("/Swcs/Wiper"), kModalOk);
  Save();
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();
  // Out, and another in.
  picks.push_back({QStringLiteral("ChassisMaps")});
  Play({[&](QDialog* d) {
    ShowTab(d, QStringLiteral("Mapping Sets"));
    removeRow(d, QStringLiteral("BodyMaps"));
    Click(Front(d), VMappingSetsPropPage::kAdd);
    Click(d, kIdOk);
  }});
  EXPECT_EQ(Open("/Swcs/Wiper"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  Save();
  QByteArray expected = originals[QStringLiteral("atomic.arxml")];
  ASSERT_EQ(Occurrences(expected, "/Maps/BodyMaps<"), 1);
  expected.replace("/Maps/BodyMaps<", "/Maps/ChassisMaps<");
  EXPECT_EQ(Bytes(QStringLiteral("atomic.arxml")).toStdString(), expected.toStdString());
  EXPECT_EQ(ChangedFiles(), QStringList{QStringLiteral("atomic.arxml")});
}

// A type named after by its behaviour and implementation takes them along in a rename.
TEST_F(ComponentSheetTest, RenamingATypeRenamesItsBehaviourAndImplementation) {
  Play({[&](QDialog* d) {
    Type(d, component_ctl::kNameEdit, QStringLiteral("Washer"));
    Click(d, kIdOk);
  }});
  EXPECT_EQ(Open("/Swcs/Wiper"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_TRUE(Find(QStringLiteral("/Swcs/Washer/Washer_InternalBehavior")));
  EXPECT_TRUE(Find(QStringLiteral("/Swcs/Washer_Implementation")));
  EXPECT_FALSE(Find(QStringLiteral("/Swcs/Wiper_Implementation")));
  Save();
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  EXPECT_NE(atomic.indexOf("<BEHAVIOR-REF DEST=\"SWC-INTERNAL-BEHAVIOR\">/Swcs/Washer/Washer_InternalBehavior</BEHAVIOR-REF>"), -1);
  EXPECT_NE(Bytes(QStringLiteral("body.arxml")).indexOf("<TYPE-TREF DEST=\"APPLICATION-SW-COMPONENT-TYPE\">/Swcs/Washer</TYPE-TREF>"), -1);
}

// A rename rewrites what refers to the type: the composition that places it and, through its
// prototype, the composition that places that one lose their lock; a lock-protected referrer
// refuses the rename, which then changes nothing.
TEST_F(ComponentSheetTest, ARenameUnlocksTheElementsThatReferToTheType) {
  auto lock = [&](const char* path, bool protect) {
    auto e = Find(QString::fromLatin1(path)).As<mr::objsrv::IPackageableElement>();
    ASSERT_TRUE(e) << path;
    if (protect) { ASSERT_EQ(e->SetLockProtected(VARIANT_TRUE), S_OK); }
    ASSERT_EQ(e->SetLocked(VARIANT_TRUE), S_OK);
  };
  auto locked = [&](const char* path) {
    VARIANT_BOOL v = VARIANT_FALSE;
    Find(QString::fromLatin1(path)).As<mr::objsrv::IPackageableElement>()->GetLocked(&v);
    return v != VARIANT_FALSE;
  };
  lock("/Swcs/Body", false);
  lock("/Systems/Vehicle", false);
  lock("/Swcs/RainSensor", false);  // refers to nothing of Wiper's
  Play({[&](QDialog* d) {
    Type(d, component_ctl::kNameEdit, QStringLiteral("Washer"));
    Click(d, kIdOk);
  }});
  EXPECT_EQ(Open("/Swcs/Wiper"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_FALSE(locked("/Swcs/Body"));
  EXPECT_FALSE(locked("/Systems/Vehicle"));
  EXPECT_TRUE(locked("/Swcs/RainSensor"));
  ComPtr<IElement> type;
  ASSERT_EQ(Find(QStringLiteral("/Swcs/Body/FrontWiper"))->GetReference(Prop::ComponentType, &type), S_OK);
  EXPECT_EQ(mr::objsrv::PathOf(type.Get()), "/Swcs/Washer");

  lock("/Swcs/Body", true);
  Play({[&](QDialog* d) {
    Type(d, component_ctl::kNameEdit, QStringLiteral("Wiper"));
    Click(d, kIdOk);
    Click(d, kIdCancel);
  }});
  EXPECT_EQ(Open("/Swcs/Washer"), kModalCancel);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_TRUE(boxes.texts[0].contains("/Swcs/Body is lock-protected")) << boxes.texts[0].toStdString();
  EXPECT_TRUE(Find(QStringLiteral("/Swcs/Washer")));
  EXPECT_TRUE(locked("/Swcs/Body"));
}

// The package page's naming: a behaviour named by hand is written and shown as manual the next
// time, where OK without a change writes nothing.
TEST_F(ComponentSheetTest, ABehaviourNamedByHandIsWrittenAndThenLeftAsItIs) {
  Play({[&](QDialog* d) {
    ShowTab(d, QStringLiteral("Package"));
    Click(d, Pkg::kBehaviorManual);
    Type(d, Pkg::kBehaviorNameEdit, QStringLiteral("WiperLogic"));
    Click(d, kIdOk);
  }});
  EXPECT_EQ(Open("/Swcs/Wiper"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_TRUE(Find(QStringLiteral("/Swcs/Wiper/WiperLogic")));
  ResetEvents();
  bool shown = false;
  Play({[&](QDialog* d) {
    ShowTab(d, QStringLiteral("Package"));
    auto* manual = d->findChild<QAbstractButton*>(QString::number(Pkg::kBehaviorManual));
    shown = manual && manual->isChecked() &&
            d->findChild<QLineEdit*>(QString::number(Pkg::kBehaviorNameEdit))->text() == u"WiperLogic";
    Click(d, kIdOk);
  }});
  EXPECT_EQ(Open("/Swcs/Wiper"), kModalOk);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
  Save();
  EXPECT_NE(Bytes(QStringLiteral("atomic.arxml")).indexOf("<BEHAVIOR-REF DEST=\"SWC-INTERNAL-BEHAVIOR\">/Swcs/Wiper/WiperLogic</BEHAVIOR-REF>"), -1);
}

// OK without a change writes nothing, for every type and prototype of the workspace; Cancel
// after changes leaves the model and the files as they were.
TEST_F(ComponentSheetTest, OkWithoutAChangeWritesNothingAndCancelLeavesEverything) {
  const char* paths[] = {"/Swcs/Wiper", "/Swcs/RainSensor", "/Swcs/Nvm", "/Swcs/IoHwAb", "/Swcs/FlashDrv",
                         "/Swcs/WiperParams", "/Swcs/WiperStore", "/Swcs/Body", "/Systems/Vehicle",
                         "/Swcs/Body/FrontWiper", "/Systems/Vehicle/BodyPart", "/Maps/BodyMaps", "/Maps/ChassisMaps", "/Maps/StoreMaps"};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    ResetEvents();
    Play({[&](QDialog* d) {
      // MR_SCREENSHOT_DIR keeps a picture of each page, to look at.
      if (const QByteArray folder = qgetenv("MR_SCREENSHOT_DIR"); !folder.isEmpty())
        for (int i = 0; i < TabsOf(d)->count(); ++i) {
          TabsOf(d)->setCurrentIndex(i);
          QApplication::processEvents();
          d->grab().save(QDir(QString::fromLocal8Bit(folder))
                             .filePath(QString::fromLatin1(path).mid(1).replace('/', '_') + QStringLiteral("_%1.png").arg(i)));
        }
      Click(d, kIdOk);
    }});
    EXPECT_EQ(Open(path), kModalOk);
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
  }
  for (const char* path : {"/Swcs/Wiper", "/Swcs/Body"}) {
    SCOPED_TRACE(path);
    ResetEvents();
    picks.push_back({QStringLiteral("ChassisMaps")});
    Play({[&](QDialog* d) {
      Type(d, component_ctl::kNameEdit, QStringLiteral("Renamed"));
      if (QString::fromLatin1(path) == u"/Swcs/Wiper") {
        ChooseKind(d, QStringLiteral("SensorActuator"));
        Type(d, component_ctl::kShortNameEdit, QStringLiteral("S"));
        Type(d, component_ctl::kCodeSymbolEdit, QStringLiteral("S"));
      }
      ShowTab(d, QStringLiteral("Mapping Sets"));
      Click(Front(d), VMappingSetsPropPage::kAdd);
      Click(d, kIdCancel);
    }});
    EXPECT_EQ(Open(path), kModalCancel);
    EXPECT_EQ(events->batches, 0);
    EXPECT_TRUE(Find(QString::fromLatin1(path)));
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  Save();
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();
}

// "Runnables": the type's runnables with their symbols and triggers. "Create Server Runnables"
// offers the provided server ports with an operation no event serves (Pump's Stop; Level's only
// operation is served, Valve is required) and makes the runnable in the sheet's change set: the
// page lists it, Cancel undoes it, OK writes it.
TEST_F(ComponentSheetTest, TheRunnablesPageMakesRunnablesForTheOperationsNoneServes) {
  MainWindow window;
  const auto rowsOf = [](QWidget* page) {
    QStringList rows;
    auto* list = page->findChild<QTreeView*>(QString::number(VRunnablesPropPage::kList));
    for (int r = 0; list && r < list->model()->rowCount(); ++r)
      rows << list->model()->index(r, 0).data().toString() + u'|' + list->model()->index(r, 1).data().toString() + u'|' +
                  list->model()->index(r, 2).data().toString();
    return rows.join(u',');
  };
  const QString before = "Level_Get||OIT_Level_Get,Pump_Start|Washer_PumpStart|OIT_Pump_Start";
  QByteArray washer;
  for (const int end : {kIdCancel, kIdOk}) {
    SCOPED_TRACE(end);
    HeardMessages heard;
    QString shown, after;
    bool enabled = false;
    picks.push_back({QStringLiteral("Washer.Pump")});
    Play({[&](QDialog* d) {
            ShowTab(d, QStringLiteral("Runnables"));
            shown = rowsOf(Front(d));
            auto* button = Front(d)->findChild<QPushButton*>(QString::number(VRunnablesPropPage::kCreateServerRunnables));
            ASSERT_TRUE(button);
            enabled = button->isEnabled();
            Click(Front(d), VRunnablesPropPage::kCreateServerRunnables);
            after = rowsOf(Front(d));
            KeepPicture(d, QStringLiteral("component_type_runnables_page"));
            Click(d, end);
          },
          [&](QDialog* options) { Click(options, kIdOk); }});
    EXPECT_EQ(Open("/Washers/Washer"), end == kIdOk ? kModalOk : kModalCancel);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_TRUE(enabled);
    EXPECT_EQ(offered.join(","), "Washer.Pump");
    EXPECT_EQ(shown, before);
    EXPECT_EQ(after.count(u','), 2) << after.toStdString();
    EXPECT_TRUE(after.startsWith(before.section(u',', 0, 0))) << after.toStdString();
    EXPECT_EQ(heard.Count(VCreateNotifyMessage().GetTypeId()), 1);
    Save();
    washer = Bytes(QStringLiteral("washer.arxml"));
    if (end == kIdCancel) {
      EXPECT_EQ(ChangedFiles(), QStringList());
      continue;
    }
    EXPECT_EQ(ChangedFiles(), QStringList{"washer.arxml"});
    EXPECT_EQ(Occurrences(washer, "<RUNNABLE-ENTITY"), 3);
    EXPECT_EQ(Occurrences(washer, "<OPERATION-INVOKED-EVENT"), 3);
    EXPECT_EQ(Occurrences(washer, "/WasherIfs/PumpIf/Stop</TARGET-PROVIDED-OPERATION-REF>"), 1);
  }

  // Every operation served now: the selection lists nothing and nothing more is made.
  picks.push_back({});
  Play({[&](QDialog* d) {
    ShowTab(d, QStringLiteral("Runnables"));
    Click(Front(d), VRunnablesPropPage::kCreateServerRunnables);
    Click(d, kIdOk);
  }});
  offered = QStringList{"unset"};
  EXPECT_EQ(Open("/Washers/Washer"), kModalOk);
  EXPECT_TRUE(offered.isEmpty()) << offered.join(",").toStdString();
  Save();
  EXPECT_EQ(Bytes(QStringLiteral("washer.arxml")), washer);
}

// Realization changes the model refuses: a type whose implementation is written for it does not
// become a composition (the object server's reason), a service component keeps its realization;
// the sheet stays open and nothing is written. A type without implementation becomes one.
TEST_F(ComponentSheetTest, ARealizationChangeTheModelRefusesIsShownAndNothingIsWritten) {
  const struct {
    const char* path;
    bool offered;         // "Composition" can be clicked
    const char* message;  // the refusal (null: accepted)
  } rows[] = {
      {"/Swcs/Wiper", true, "/Swcs/Wiper cannot become a composition: the implementation /Swcs/Wiper_Implementation is written for it."},
      {"/Swcs/Nvm", false, nullptr},  // a service component's realization is fixed on its page
      {"/Swcs/RainSensor", true, nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.path);
    boxes.texts.clear();
    bool offered = false, stayed = false;
    Play({[&](QDialog* d) {
      auto* composition = d->findChild<QAbstractButton*>(QString::number(component_ctl::kCompositionRadio));
      ASSERT_TRUE(composition);
      offered = composition->isEnabled();
      if (!offered) {
        Click(d, kIdCancel);
        return;
      }
      composition->click();
      Click(d, kIdOk);
      stayed = d->isVisible();
      if (stayed) Click(d, kIdCancel);
    }});
    const int result = Open(r.path);
    EXPECT_EQ(offered, r.offered);
    EXPECT_EQ(result, r.offered && !r.message ? kModalOk : kModalCancel);
    EXPECT_EQ(stayed, r.message != nullptr);
    EXPECT_EQ(boxes.texts.join("|"), r.message ? QString::fromLatin1(r.message) : QString());
  }
  // The service component asked through its dialog data, as a table view would.
  VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Swcs/Nvm")));
  VSmartPtr<VComponentTypeDlgData> nvm(new VComponentTypeDlgData(config));
  ASSERT_TRUE(nvm->Load());
  nvm->atomic = 0;
  boxes.texts.clear();
  EXPECT_EQ(nvm->Validate(), component_ctl::kAtomicRadio);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_EQ(boxes.texts[0], "Unable to change the realization of a service component.");
  Save();
  // The prototype of RainSensor names it by its new form.
  EXPECT_EQ(ChangedFiles().join(","), "atomic.arxml,body.arxml");
  EXPECT_NE(Bytes(QStringLiteral("body.arxml")).indexOf("<TYPE-TREF DEST=\"COMPOSITION-SW-COMPONENT-TYPE\">/Swcs/RainSensor</TYPE-TREF>"), -1);
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  EXPECT_NE(atomic.indexOf("<APPLICATION-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>Wiper</SHORT-NAME>"), -1);
  EXPECT_NE(atomic.indexOf("<SERVICE-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>Nvm</SHORT-NAME>"), -1);
  EXPECT_NE(atomic.indexOf("<COMPOSITION-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>RainSensor</SHORT-NAME>"), -1);
}

// A new type made in the sheet of the library's creation command: the kind, the symbol and the
// name chosen there, in the package given, with its behaviour named after it.
TEST_F(ComponentSheetTest, ANewTypeIsMadeInItsSheet) {
  MainWindow window;
  HeardMessages heard;
  Play({[&](QDialog* d) {
    Type(d, component_ctl::kNameEdit, QStringLiteral("Mirror"));
    ChooseKind(d, QStringLiteral("SensorActuator"));
    Type(d, component_ctl::kShortNameEdit, QStringLiteral("MIR"));
    Type(d, component_ctl::kCodeSymbolEdit, QStringLiteral("Mirror"));
    Click(d, kIdOk);
  }});
  ComPtr<IElement> created;
  EXPECT_EQ(RunNewPropertySheet(kind::kComponentType, nullptr, Find(QStringLiteral("/Swcs")).Get(),
                                kind::kApplicationComponentKind, &created),
            kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  ASSERT_TRUE(created);
  EXPECT_EQ(mr::objsrv::PathOf(created.Get()), "/Swcs/Mirror");
  QVariant k;
  ASSERT_EQ(created->GetProperty(Prop::ComponentKind, &k), S_OK);
  EXPECT_EQ(k.toInt(), kind::kSensorActuatorComponentKind);
  EXPECT_TRUE(Find(QStringLiteral("/Swcs/Mirror/Mirror_InternalBehavior")));
  // The views learn of the new type once.
  EXPECT_EQ(heard.Count(VCreateNotifyMessage().GetTypeId()), 1);
  Save();
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  const qsizetype name = atomic.indexOf("<SHORT-NAME>Mirror</SHORT-NAME>");
  ASSERT_NE(name, -1);
  EXPECT_TRUE(atomic.lastIndexOf("<SENSOR-ACTUATOR-SW-COMPONENT-TYPE UUID=", name) > atomic.lastIndexOf("</", name));
  EXPECT_NE(atomic.indexOf("<SHORT-NAME>Mirror_InternalBehavior</SHORT-NAME>", name), -1);
  EXPECT_NE(atomic.indexOf("<SYMBOL>Mirror</SYMBOL>"), -1);
  EXPECT_EQ(Occurrences(atomic, "<SHORT-NAME>Mirror</SHORT-NAME>"), 1);
}

// What the sheets write is what the checker and the generator read: the checker finds no fault
// in an edited type that it did not find before, and the contract header and the implementation
// template generated for it compile.
QString RunTool(const QString& program, const QStringList& args, int* code) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral(MR_BINARY_DIR "/bin/") + program, args);
  EXPECT_TRUE(p.waitForFinished(120000)) << program.toStdString();
  *code = p.exitCode();
  return QString::fromUtf8(p.readAll());
}

TEST_F(ComponentSheetTest, EditedTypesCheckAsBeforeAndTheirGeneratedCodeCompiles) {
  const QString mcf = dir.filePath(QStringLiteral("W.mcf"));
  // One type of each kind, the compositions among them.
  const QStringList types = {QStringLiteral("Wiper"),    QStringLiteral("RainSensor"),  QStringLiteral("Nvm"),
                             QStringLiteral("IoHwAb"),   QStringLiteral("FlashDrv"),    QStringLiteral("WiperParams"),
                             QStringLiteral("WiperStore"), QStringLiteral("Body"),      QStringLiteral("Vehicle")};
  const QMap<QString, QString> packages = {{QStringLiteral("Body"), QStringLiteral("/Swcs/")},
                                           {QStringLiteral("Vehicle"), QStringLiteral("/Systems/")}};
  QMap<QString, WorkspaceCheck> before;
  int code = -1;
  for (const QString& type : types) {
    before[type] = CheckSaved(type);
    ASSERT_TRUE(before[type].exitCode == 0 || before[type].exitCode == 1 || before[type].exitCode == 4) << before[type].Text();
  }
  for (const QString& type : types) {
    SCOPED_TRACE(type.toStdString());
    Play({[&](QDialog* d) {
      // The symbol of the kinds that have one.
      for (const auto& [id, text] : {std::pair{component_ctl::kShortNameEdit, type.toUpper()},
                                     std::pair{component_ctl::kCodeSymbolEdit, type}})
        if (QLineEdit* edit = EditOf(d, id); edit && edit->isEnabled() && !edit->isReadOnly()) Type(d, id, text);
      auto* multiple = d->findChild<QAbstractButton*>(QString::number(component_ctl::kMultipleInstantiation));
      if (multiple && multiple->isEnabled()) multiple->click();
      if (type == u"RainSensor") ChooseKind(d, QStringLiteral("Application"));
      Click(d, kIdOk);
    }});
    EXPECT_EQ(Open((packages.value(type, QStringLiteral("/Swcs/")) + type).toLatin1().constData()), kModalOk);
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  Save();
  for (const QString& type : types) {
    SCOPED_TRACE(type.toStdString());
    const WorkspaceCheck after = CheckSaved(type);
    EXPECT_TRUE(NewCheckerFindings(before[type], after).isEmpty()) << after.Text();
  }
  QTemporaryDir out;
  const QString generated = RunTool(QStringLiteral("MRSwcGen"),
                                    {QStringLiteral("-d"), mcf, QStringLiteral("-m"), QStringLiteral("Wiper"),
                                     QStringLiteral("-g"), QStringLiteral("c"), QStringLiteral("-g"), QStringLiteral("i"),
                                     QStringLiteral("-o"), QStringLiteral("c=") + out.path(),
                                     QStringLiteral("-o"), QStringLiteral("i=") + out.path()},
                                    &code);
  ASSERT_EQ(code, 0) << generated.toStdString();
  const QStringList sources = QDir(out.path()).entryList({QStringLiteral("*.c")}, QDir::Files);
  ASSERT_FALSE(sources.isEmpty()) << QDir(out.path()).entryList().join(", ").toStdString();
  for (const QString& c : sources) {
    QProcess gcc;
    gcc.start(QStringLiteral("gcc"), {QStringLiteral("-std=c99"), QStringLiteral("-Wall"), QStringLiteral("-fsyntax-only"),
                                      QStringLiteral("-I") + out.path(),
                                      // the platform headers the generator's own tests compile against
                                      QStringLiteral("-I" MR_TEST_DATA "/console/rtegen/golden/door_unit/contract"),
                                      QDir(out.path()).filePath(c)});
    ASSERT_TRUE(gcc.waitForFinished(60000));
    EXPECT_EQ(gcc.exitCode(), 0) << c.toStdString() << "\n" << gcc.readAllStandardError().toStdString();
  }
}

// The port-only form of the sheet lists the ports of the type by kind, with their interfaces.
TEST_F(ComponentSheetTest, ThePortOnlyFormListsThePortsOfTheType) {
  VSmartPtr<VComponentTypeDlgConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Swcs/Wiper")));
  config->SetPortsOnly(true);
  QStringList tabs, rows;
  Play({[&](QDialog* d) {
    for (int i = 0; i < TabsOf(d)->count(); ++i) tabs << TabsOf(d)->tabText(i);
    TabsOf(d)->setCurrentIndex(0);
    QApplication::processEvents();
    auto* list = Front(d)->findChild<QTreeView*>();
    ASSERT_TRUE(list);
    // The port list pages show one column: the port's name.
    for (int r = 0; r < list->model()->rowCount(); ++r) rows << list->model()->index(r, 0).data().toString();
    Click(d, kIdOk);
  }});
  VComponentTypePropSheet sheet(VSmartPtr<VDialogConfig>(config.Get()));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_EQ(tabs.join(","), "Application Ports,Service Ports,Calibration Ports");
  EXPECT_EQ(rows.join(","), "Speed");
  Save();
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();
}

// The tabs of both forms of the sheet for each kind of type; the port-only sheet of a service
// type starts on its service ports. A new type's sheet shows "Included Data Type Sets" while it
// is atomic, and its kind list offers what its creation mode allows.
TEST_F(ComponentSheetTest, EachKindShowsTheTabsOfItsForm) {
  const struct {
    const char* path;
    const char* normal;
    const char* portsOnly;
    const char* portsActive;
  } rows[] = {
      {"/Swcs/Wiper", "Properties,Mapping Sets,Included Data Type Sets,Runnables,Package,Description",
       "Application Ports,Service Ports,Calibration Ports", "Application Ports"},
      {"/Swcs/Nvm", "Properties,Mapping Sets,Included Data Type Sets,Runnables,Package,Description",
       "Application Ports,Service Ports", "Service Ports"},
      {"/Swcs/WiperParams", "Properties,Mapping Sets,Package,Description", "Calibration Ports", "Calibration Ports"},
      {"/Swcs/WiperStore", "Properties,Mapping Sets,Included Data Type Sets,Runnables,Package,Description",
       "Application Ports", "Application Ports"},
      {"/Swcs/Body", "Properties,Mapping Sets,Package,Description", "Application Ports,Calibration Ports",
       "Application Ports"},
  };
  auto tabsOf = [](QDialog* d) {
    QStringList tabs;
    for (int i = 0; i < TabsOf(d)->count(); ++i) tabs << TabsOf(d)->tabText(i);
    return tabs.join(",");
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.path);
    QString normal, portsOnly, active;
    Play({[&](QDialog* d) {
      normal = tabsOf(d);
      Click(d, kIdCancel);
    }});
    EXPECT_EQ(Open(r.path), kModalCancel);
    VSmartPtr<VComponentTypeDlgConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(Item(QString::fromLatin1(r.path)));
    config->SetPortsOnly(true);
    Play({[&](QDialog* d) {
      portsOnly = tabsOf(d);
      active = TabsOf(d)->tabText(TabsOf(d)->currentIndex());
      Click(d, kIdCancel);
    }});
    VComponentTypePropSheet sheet(VSmartPtr<VDialogConfig>(config.Get()));
    EXPECT_EQ(sheet.DoModal(), kModalCancel);
    EXPECT_EQ(normal, r.normal);
    EXPECT_EQ(portsOnly, r.portsOnly);
    EXPECT_EQ(active, r.portsActive);
  }

  QString atomicTabs, compositionTabs, againTabs;
  QStringList kinds;
  Play({[&](QDialog* d) {
    atomicTabs = tabsOf(d);
    auto* combo = d->findChild<QComboBox*>(QString::number(component_ctl::kTypeCombo));
    for (int i = 0; combo && i < combo->count(); ++i) kinds << combo->itemText(i);
    Click(d, component_ctl::kCompositionRadio);
    compositionTabs = tabsOf(d);
    Click(d, component_ctl::kAtomicRadio);
    againTabs = tabsOf(d);
    Click(d, kIdCancel);
  }});
  EXPECT_EQ(RunNewPropertySheet(kind::kComponentType, nullptr, Find(QStringLiteral("/Swcs")).Get(),
                                kind::kApplicationComponentKind, nullptr),
            kModalCancel);
  EXPECT_EQ(atomicTabs, "Properties,Mapping Sets,Included Data Type Sets,Package,Description");
  EXPECT_EQ(compositionTabs, "Properties,Mapping Sets,Package,Description");
  EXPECT_EQ(againTabs, atomicTabs);
  EXPECT_FALSE(kinds.contains("Service")) << kinds.join(",").toStdString();
  // An existing atomic type turned into a composition has no runnables to show; back, it has.
  Play({[&](QDialog* d) {
    Click(d, component_ctl::kCompositionRadio);
    compositionTabs = tabsOf(d);
    Click(d, component_ctl::kAtomicRadio);
    againTabs = tabsOf(d);
    Click(d, kIdCancel);
  }});
  EXPECT_EQ(Open("/Swcs/Wiper"), kModalCancel);
  EXPECT_EQ(compositionTabs, "Properties,Mapping Sets,Package,Description");
  EXPECT_EQ(againTabs, "Properties,Mapping Sets,Included Data Type Sets,Runnables,Package,Description");
  EXPECT_TRUE(kinds.contains("Application"));
  EXPECT_FALSE(Find(QStringLiteral("/Swcs/Swc")));
}

// A request to bring a port into view brings the port-only sheet to the port's list with the
// port selected; other requests change nothing.
TEST_F(ComponentSheetTest, APortSelectionRequestShowsThePortInItsList) {
  MainWindow window;
  VSmartPtr<VComponentTypeDlgConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Swcs/Wiper")));
  config->SetPortsOnly(true);
  auto request = [&](int extra) {
    VTabInfo tab;
    tab.view = 4;
    tab.extra = extra;
    VSmartPtr<VSelectItemNotifyMessage> select(new VSelectItemNotifyMessage(tab));
    select->AddItem(Item(QStringLiteral("/Swcs/Wiper/Speed")), true);
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(select.Get()));
    QApplication::processEvents();
  };
  QString before, after, selected, afterElement;
  auto selectedRow = [](QDialog* d) {
    auto* list = Front(d)->findChild<QTreeView*>();
    if (list && list->selectionModel()->selectedRows().size() == 1)
      return list->selectionModel()->selectedRows().front().data().toString();
    return QString();
  };
  Play({[&](QDialog* d) {
    ShowTab(d, QStringLiteral("Calibration Ports"));
    request(18);
    before = TabsOf(d)->tabText(TabsOf(d)->currentIndex());
    request(17);
    after = TabsOf(d)->tabText(TabsOf(d)->currentIndex());
    selected = selectedRow(d);
    // An element request naming the port itself: the port's sheet turns to its element page
    // and selects nothing there, the port stays selected in its list.
    request(18);
    afterElement = TabsOf(d)->tabText(TabsOf(d)->currentIndex()) + QLatin1Char('/') + selectedRow(d);
    Click(d, kIdCancel);
  }});
  VComponentTypePropSheet sheet(VSmartPtr<VDialogConfig>(config.Get()));
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  EXPECT_EQ(before, "Calibration Ports");
  EXPECT_EQ(after, "Application Ports");
  EXPECT_EQ(selected, "Speed");
  EXPECT_EQ(afterElement, "Application Ports/Speed");
}

// A row is found by its name as it stands: of "Speed" and "speed" a request for "speed" selects
// the second only; a name no row has selects none.
TEST_F(ComponentSheetTest, ARowIsSelectedByItsNameAsItStands) {
  const struct {
    const char* name;
    QList<int> rows;
  } cases[] = {{"speed", {1}}, {"Speed", {0}}, {"SPEED", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VAdvancedListCtrl list;
    list.InsertColumn(0, QStringLiteral("Name"), 100);
    for (const char* row : {"Speed", "speed", "Torque"}) list.InsertOrSetItem(list.GetItemCount(), 0, QString::fromLatin1(row));
    SelectAndShowListItem(&list, 2);
    SelectListRowByName(&list, QString::fromLatin1(c.name));
    EXPECT_EQ(list.GetSelectedRows(), c.rows);
  }
}

// The kinds the "Type:" list offers, by whether the type is new, its kind and the creation
// mode; which of the realization radios stay usable.
TEST_F(ComponentSheetTest, TheTypeListOffersTheKindsOfTheTypeAndTheMode) {
  const struct {
    const char* path;  // null: a new type
    int mode;
    bool offersService;
    const char* kinds;
    const char* selected;
    bool switchable;  // "Composition" and "Atomic" usable
  } rows[] = {
      {nullptr, 2, true,
       "Application,SensorActuator,Calibration,Non-Volatile Memory Block,Service,"
       "I/O - Hardware Abstraction (application layer),Complex Driver (application layer),Service Proxy",
       "Application", true},
      {nullptr, 1, true,
       "Application,SensorActuator,Calibration,Non-Volatile Memory Block,"
       "I/O - Hardware Abstraction (application layer),Complex Driver (application layer),Service Proxy",
       "Application", true},
      {nullptr, 0, true, "Service", "Service", false},
      {"/Swcs/Nvm", 2, true, "Service", "Service", false},
      {"/Swcs/IoHwAb", 2, true,
       "Application,SensorActuator,I/O - Hardware Abstraction (application layer),Complex Driver (application layer),"
       "Service Proxy",
       "I/O - Hardware Abstraction (application layer)", true},
      {"/Swcs/WiperParams", 2, true, "Application,SensorActuator,Calibration", "Calibration", false},
      {"/Swcs/Wiper", 2, true,
       "Application,SensorActuator,I/O - Hardware Abstraction (application layer),Complex Driver (application layer),"
       "Service Proxy",
       "Application", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.path ? r.path : "new");
    QStringList kinds;
    QString selected;
    bool composition = false, atomic = false;
    Play({[&](QDialog* d) {
      auto* combo = d->findChild<QComboBox*>(QString::number(component_ctl::kTypeCombo));
      ASSERT_TRUE(combo);
      for (int i = 0; i < combo->count(); ++i) kinds << combo->itemText(i);
      selected = combo->currentText();
      composition = d->findChild<QWidget*>(QString::number(component_ctl::kCompositionRadio))->isEnabled();
      atomic = d->findChild<QWidget*>(QString::number(component_ctl::kAtomicRadio))->isEnabled();
      // Another page and back keeps the list as it is.
      ShowTab(d, QStringLiteral("Description"));
      ShowTab(d, QStringLiteral("Properties"));
      EXPECT_EQ(combo->count(), kinds.size());
      Click(d, kIdCancel);
    }});
    VSmartPtr<VComponentTypeDlgConfig> config(new VComponentTypeDlgConfig);
    if (r.path) config->SetObject(Item(QString::fromLatin1(r.path)));
    config->SetDlgConfigMode(r.mode);
    config->SetOffersServiceKind(r.offersService);
    VComponentTypePropSheet sheet(VSmartPtr<VDialogConfig>(config.Get()));
    EXPECT_EQ(sheet.DoModal(), kModalCancel);
    EXPECT_EQ(kinds.join(","), r.kinds);
    EXPECT_EQ(selected, r.selected);
    EXPECT_EQ(composition, r.switchable);
    EXPECT_EQ(atomic, r.switchable || !r.path);
  }
  Save();
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();
}

}  // namespace
}  // namespace component_type_sheet_test
