// The port interface sheets on the real object server: the new commands of the library nodes,
// paste by the service flag, the six kinds on elements of the files, renames reaching their uses,
// and the generated API names.
#include "interface_sheets_fixture.h"

namespace interface_sheets_test {
namespace {

// ---- creating

TEST_F(InterfaceSheetsTest, EachNewCommandCreatesItsKindInTheDefaultPackage) {
  // The commands put new interfaces into the package this setting names, so it is written before
  // any of them runs. Every path looked up below starts with that package, and the file check
  // reads interfaces.arxml alone, so the package has to be stored there.
  int refused = 0;
  ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackagePortInterfaces, "/Interfaces/Modes",
                                   &refused),
            S_OK);
  struct Case {
    unsigned command;
    // Compared with SheetSubKindOf twice, on the live model and again after Reopen.
    int interfaceKind;
    const char* name;
    int childKind;
    // Runs on the page at index 1, after the name is typed and before OK. Null where the new
    // interface already has the child the case expects.
    std::function<void(InterfaceSheetsTest*, QDialog*)> addChild;
    QStringList children;
    const char* xml;  // what the file holds of it, blanks aside
  };
  // ClickList rather than ClickShown, because the child page shows another button under the same
  // id and the text has to tell them apart.
  const auto clickNew = [](InterfaceSheetsTest*, QDialog* d) { ClickList(d, kNewButton); };
  const Case cases[] = {
      {38786, 1, "Lights", kind::kDataElement, clickNew, {"Element"},
       "<SENDER-RECEIVER-INTERFACE><SHORT-NAME>Lights</SHORT-NAME><DATA-ELEMENTS><VARIABLE-DATA-PROTOTYPE>"
       "<SHORT-NAME>Element</SHORT-NAME><SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>"
       "<SW-CALIBRATION-ACCESS>NOT-ACCESSIBLE</SW-CALIBRATION-ACCESS></SW-DATA-DEF-PROPS-CONDITIONAL>"
       "</SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS><TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Types/uint64"
       "</TYPE-TREF></VARIABLE-DATA-PROTOTYPE></DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>"},
      // A new client/server interface starts with one operation; the application error is made in
      // its own sheet.
      {38791, 2, "Wipers", kind::kOperation,
       [](InterfaceSheetsTest*, QDialog* d) {
         // The operation is there without a click, so this case goes back to the first page, whose
         // New makes the application error. That opens a second dialog, which the second script
         // given to Play answers.
         ShowPage(d, 0);
         ClickShown(d, kNewButton);
       },
       {"Operation"},
       "<CLIENT-SERVER-INTERFACE><SHORT-NAME>Wipers</SHORT-NAME><OPERATIONS><CLIENT-SERVER-OPERATION>"
       "<SHORT-NAME>Operation</SHORT-NAME></CLIENT-SERVER-OPERATION></OPERATIONS><POSSIBLE-ERRORS>"
       "<APPLICATION-ERROR><SHORT-NAME>E_TIMEOUT</SHORT-NAME><ERROR-CODE>1</ERROR-CODE></APPLICATION-ERROR>"},
      {38792, 3, "Limits", kind::kParameterDataPrototype, clickNew, {"Element"},
       "<PARAMETER-INTERFACE><SHORT-NAME>Limits</SHORT-NAME><PARAMETERS><PARAMETER-DATA-PROTOTYPE>"
       "<SHORT-NAME>Element</SHORT-NAME>"},
      // A new mode-switch interface starts with one mode group, of the workspace's first group.
      {6217, 4, "Power", kind::kModeDeclarationGroupPrototype, nullptr, {"Mode"},
       "<MODE-SWITCH-INTERFACE><SHORT-NAME>Power</SHORT-NAME><MODE-GROUP><SHORT-NAME>Mode</SHORT-NAME>"
       "<TYPE-TREF DEST=\"MODE-DECLARATION-GROUP\">/Interfaces/Modes/EcuMode</TYPE-TREF></MODE-GROUP>"},
      {38801, 5, "Memory", kind::kDataElement, clickNew, {"Element"},
       "<NV-DATA-INTERFACE><SHORT-NAME>Memory</SHORT-NAME><NV-DATAS><VARIABLE-DATA-PROTOTYPE>"
       "<SHORT-NAME>Element</SHORT-NAME>"},
      {36568, 6, "Clock", kind::kTrigger, clickNew, {"Trigger"},
       "<TRIGGER-INTERFACE><SHORT-NAME>Clock</SHORT-NAME><TRIGGERS><TRIGGER><SHORT-NAME>Trigger</SHORT-NAME>"},
  };
  // The interfaces pile up in one workspace: nothing is reset between cases, and the written file
  // is checked once for all of them after the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Boxes of an earlier case would otherwise make the check for an empty list fail here.
    boxes.texts.clear();
    Play({[&](QDialog* d) {
            // The name goes in before the page changes. The child page has a name edit with the
            // same id, and TypeShown takes whichever is visible, so after ShowPage the text would
            // land in the child's name.
            TypeShown(d, kNameEdit, QString::fromLatin1(c.name));
            ShowPage(d, 1);
            if (c.addChild) c.addChild(this, d);
            Click(d, kIdOk);
          },
          [&](QDialog* d) {  // the application error's sheet
            TypeShown(d, kNameEdit, "E_TIMEOUT");
            Click(d, kIdOk);
          }});
    VSmartPtr<VLibraryCategoryCommandItem> item(new VLibraryCategoryCommandItem(kNodePortInterfaces));
    ASSERT_TRUE(item->IsEnabled(c.command));
    EXPECT_TRUE(item->Execute(c.command, nullptr));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    const QString path = QStringLiteral("/Interfaces/Modes/") + QLatin1String(c.name);
    ComPtr<IElement> created = Find(path);
    ASSERT_TRUE(created) << path.toStdString();
    EXPECT_EQ(SheetSubKindOf(created.Get()), c.interfaceKind);
    EXPECT_EQ(ChildNames(created.Get(), c.childKind), c.children);
  }
  // Kinds and children are checked a second time after Reopen, so what the loop saw in the live
  // model must also have reached the file.
  Reopen();
  QString written = FileText("interfaces.arxml");
  // Blanks go where they fill the whole gap between two tags, so indentation and line breaks
  // vanish while text inside an element keeps its spaces. The expected fragments are written
  // without such gaps.
  written.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
  // The expected fragments carry no UUID attribute, so each one is cut out together with the blank
  // before it; a tag that kept its own would not match.
  written.remove(QRegularExpression(QStringLiteral(" UUID=\"[^\"]*\"")));
  for (const Case& c : cases) {
    // A fragment may stop before the interface's closing tag, as the one for Wipers does, so the
    // file may hold more of the interface after it.
    EXPECT_TRUE(written.contains(QLatin1String(c.xml))) << c.xml << "\n" << written.toStdString();
    ComPtr<IElement> e = Find(QStringLiteral("/Interfaces/Modes/") + QLatin1String(c.name));
    ASSERT_TRUE(e) << c.name;
    EXPECT_EQ(SheetSubKindOf(e.Get()), c.interfaceKind) << c.name;
    EXPECT_EQ(ChildNames(e.Get(), c.childKind), c.children) << c.name;
  }
  // The reference is followed in the reopened model: the fragment above proves the path was
  // written, this proves it still leads to the mode group. Children are counted from 1.
  EXPECT_EQ(RefOf(Child(Find("/Interfaces/Modes/Power").Get(), kind::kModeDeclarationGroupPrototype, 1).Get(),
                  Prop::ModeGroup),
            "/Interfaces/Modes/EcuMode");
  EXPECT_EQ(RefOf(Child(Find("/Interfaces/Modes/Lights").Get(), kind::kDataElement, 1).Get(), Prop::DataType),
            "/Types/uint64");
}

// The service port interface node offers the kinds that serve services and its own find-unused
// search; what it makes is written as a service interface, except the calibration and NV data
// interfaces that its menu leaves out.
TEST_F(InterfaceSheetsTest, ServiceNodeMakesServiceInterfaces) {
  VSmartPtr<VLibraryCategoryCommandItem> service(new VLibraryCategoryCommandItem(kNodeServicePortInterfaces));
  VSmartPtr<VLibraryCategoryCommandItem> application(new VLibraryCategoryCommandItem(kNodePortInterfaces));
  // Turns the menu into plain texts in menu order, with "-" for a separator, so that order,
  // separators and shortcut texts are all compared at once.
  const auto texts = [](VLibraryCategoryCommandItem* item) {
    VMenu menu;
    EXPECT_TRUE(item->BuildContextMenu(&menu));
    QStringList out;
    for (const VMenu::Entry& e : menu.Entries()) out << (e.separator ? QStringLiteral("-") : e.text);
    return out;
  };
  EXPECT_EQ(texts(service.Get()),
            (QStringList{"&New S/R Port Interface...", "New C/S Port Interface...", "New Mode Port Interface...",
                         "New Trigger Port Interface...", "-", "Find Unused Service Port Interfaces...", "-",
                         "&Paste\tCtrl+V", "Select All", "-"}));
  // Skips the entries at 0 to 5 and takes those at 6 and 7. The application node thus has six
  // entries before its first separator, where the service node has four.
  EXPECT_EQ(texts(application.Get()).mid(6, 2),
            (QStringList{"-", "Find Unused Application Port Interfaces..."}));
  // A command may be enabled without being in the menu: 38792 and 38801 are enabled on the service
  // node although its menu does not offer them. The two find-unused searches exclude each other.
  // Paste is off on both nodes because this test has copied nothing.
  const struct {
    unsigned command;
    bool onService, onApplication;
  } enabled[] = {{38786, true, true}, {38791, true, true}, {38792, true, true}, {6217, true, true},
                 {38801, true, true}, {36568, true, true}, {33836, false, true}, {33837, true, false},
                 {cmd::kPaste, false, false}};
  for (const auto& e : enabled) {
    EXPECT_EQ(service->IsEnabled(e.command), e.onService) << e.command;
    EXPECT_EQ(application->IsEnabled(e.command), e.onApplication) << e.command;
  }

  int refused = 0;
  ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackagePortInterfaces, "/Interfaces/Modes",
                                   &refused),
            S_OK);
  const struct {
    unsigned command;
    const char* name;
    bool service;     // shown checked in the sheet and stored
    const char* xml;  // how the file begins the new interface, blanks aside
  } cases[] = {
      {38786, "Horn", true, "<SENDER-RECEIVER-INTERFACE><SHORT-NAME>Horn</SHORT-NAME><IS-SERVICE>true</IS-SERVICE>"},
      {38791, "Diag", true, "<CLIENT-SERVER-INTERFACE><SHORT-NAME>Diag</SHORT-NAME><IS-SERVICE>true</IS-SERVICE>"},
      {6217, "Power", true, "<MODE-SWITCH-INTERFACE><SHORT-NAME>Power</SHORT-NAME><IS-SERVICE>true</IS-SERVICE>"},
      {36568, "Clock", true, "<TRIGGER-INTERFACE><SHORT-NAME>Clock</SHORT-NAME><IS-SERVICE>true</IS-SERVICE>"},
      {38792, "Limits", false, "<PARAMETER-INTERFACE><SHORT-NAME>Limits</SHORT-NAME>"},
      {38801, "Memory", false, "<NV-DATA-INTERFACE><SHORT-NAME>Memory</SHORT-NAME>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays empty when no check box is visible, which keeps a missing box apart from one that is
    // shown unchecked.
    std::optional<bool> checked;
    Play({[&](QDialog* d) {
      TypeShown(d, kNameEdit, QString::fromLatin1(c.name));
      if (auto* check = Shown<QAbstractButton>(d, interface_ctl::kServiceCheck)) checked = check->isChecked();
      Click(d, kIdOk);
    }});
    EXPECT_TRUE(service->Execute(c.command, nullptr));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    // For the two kinds that are not written as services the state of the box is left open; what
    // they store is checked below.
    if (c.service) {
      EXPECT_EQ(checked, std::optional<bool>(true));
    }
    ComPtr<IElement> created = Find(QStringLiteral("/Interfaces/Modes/") + QLatin1String(c.name));
    ASSERT_TRUE(created);
    EXPECT_EQ(IntOf(created.Get(), Prop::IsService), c.service ? 1 : 0);
  }
  Reopen();
  QString written = FileText("interfaces.arxml");
  written.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
  written.remove(QRegularExpression(QStringLiteral(" UUID=\"[^\"]*\"")));
  for (const auto& c : cases) {
    EXPECT_TRUE(written.contains(QLatin1String(c.xml))) << c.xml;
    // For Limits and Memory the fragment ends right after the short name, the place where the flag
    // stands in the service cases. Adding the flag's tag gives the text that must not occur. For
    // the service cases the fragment already holds the flag, and this string is not used.
    const QString serviceTag = QLatin1String(c.xml) + QStringLiteral("<IS-SERVICE>true");
    if (!c.service) {
      EXPECT_FALSE(written.contains(serviceTag)) << c.name;
    }
    EXPECT_EQ(IntOf(Find(QStringLiteral("/Interfaces/Modes/") + QLatin1String(c.name)).Get(), Prop::IsService),
              c.service ? 1 : 0);
  }
}

// Each port interface node takes on paste only copied interfaces of its own side of the service
// flag; a mixed copy qualifies on both, and each node pastes its own interfaces only.
TEST_F(InterfaceSheetsTest, PasteOnAPortInterfaceNodeHonoursTheServiceFlag) {
  // Marks one interface of the files as a service, so that a copy can hold either side of the flag
  // or both. The count of services at the end rests on this being the sole one before the paste.
  ASSERT_EQ(Find("/Interfaces/BrakeService")->SetProperty(Prop::IsService, true), S_OK);
  VSmartPtr<VLibraryCategoryCommandItem> service(new VLibraryCategoryCommandItem(kNodeServicePortInterfaces));
  VSmartPtr<VLibraryCategoryCommandItem> application(new VLibraryCategoryCommandItem(kNodePortInterfaces));
  // Copies through the library elements' own command, as a user would. A failed assertion in here
  // leaves the lambda and not the test; the test goes on with its checks and is still reported as
  // failed.
  const auto copy = [&](std::initializer_list<const char*> paths) {
    VSelection selection;
    for (const char* p : paths) selection.emplace_back(GetDataManager()->CreateTypedDataItem(Find(p).Get()));
    VSmartPtr<VCommandItem> item(new VLibraryElementCommandItem(selection));
    ASSERT_TRUE(item->Execute(cmd::kCopy, nullptr));
  };
  const struct {
    std::initializer_list<const char*> copied;
    bool onService, onApplication;
  } cases[] = {
      {{"/Interfaces/BrakeService"}, true, false},
      {{"/Interfaces/SpeedInfo"}, false, true},
      {{"/Interfaces/SpeedInfo", "/Interfaces/BrakeService"}, true, true},
  };
  // The order of the cases matters: the mixed copy comes last and is still on the clipboard when
  // the service node pastes below.
  for (const auto& c : cases) {
    copy(c.copied);
    EXPECT_EQ(service->IsEnabled(cmd::kPaste), c.onService) << *c.copied.begin();
    EXPECT_EQ(application->IsEnabled(cmd::kPaste), c.onApplication) << *c.copied.begin();
  }
  // The mixed copy: the service node duplicates the service interface alone.
  ComPtr<mr::objsrv::ICollection> before;
  int count = 0, after = 0;
  ASSERT_EQ(t.Root()->GetElementsOfKind(kind::kPortInterface, &before), S_OK);
  // Counted before the paste; the collection is fetched anew afterwards for the second count.
  before->GetCount(&count);
  EXPECT_TRUE(service->Execute(cmd::kPaste, nullptr));
  ComPtr<mr::objsrv::ICollection> now;
  ASSERT_EQ(t.Root()->GetElementsOfKind(kind::kPortInterface, &now), S_OK);
  now->GetCount(&after);
  // Two interfaces are on the clipboard and one is added. Pasting both would give count + 2.
  EXPECT_EQ(after, count + 1);
  int services = 0;
  // Collections of the object server are numbered from 1, so the last index is the count itself.
  for (int i = 1; i <= after; ++i) {
    ComPtr<IElement> e;
    ASSERT_EQ(now->GetItem(i, &e), S_OK);
    services += IntOf(e.Get(), Prop::IsService);
  }
  // BrakeService and its duplicate. Had the node pasted SpeedInfo instead, the total would have
  // grown by one just the same, but this sum would be 1.
  EXPECT_EQ(services, 2);
}

// ---- the six kinds on elements of the files

TEST_F(InterfaceSheetsTest, EachKindListsItsChildrenAndCancelAfterEditsLeavesEverything) {
  struct Case {
    const char* path;
    QString sheet;
    QStringList rows;
  };
  // Rows stand in the order the list shows them, which need not be the model's: Events comes
  // before VehicleSpeed here, while the model holds VehicleSpeed first. BrakeService expects no
  // rows because its operations are not in a prototype list page, and Rows gives an empty list for
  // a null page.
  const Case cases[] = {
      {"/Interfaces/SpeedInfo", "VPortInterfacePropSheet", {"Events", "VehicleSpeed"}},
      {"/Interfaces/BrakeService", "VCSPortInterfacePropSheet", {}},
      {"/Interfaces/Tuning", "VCalibrationPortInterfacePropSheet", {"Gain"}},
      {"/Interfaces/EcuModeIf", "VPortInterfacePropSheet", {"Mode"}},
      {"/Interfaces/Odometer", "VPortInterfacePropSheet", {"Distance"}},
      {"/Interfaces/Ticks", "VTriggerPortInterfacePropSheet", {"Tick"}},
  };
  // Taken before the first sheet opens and compared after the save at the end, so a trace left by
  // any of the six cancelled sheets shows up as a difference.
  const QString before = AllFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The event checks below are per case, so what an earlier sheet reported must not count here.
    ResetEvents();
    QStringList rows;
    QString title;
    Play({[&](QDialog* d) {
      title = d->metaObject()->className();
      // MR_SCREENSHOT_DIR keeps a picture of each page, to look at.
      if (const QByteArray folder = qgetenv("MR_SCREENSHOT_DIR"); !folder.isEmpty()) {
        for (int i = 0; i < TabsOf(d)->count(); ++i) {
          ShowPage(d, i);
          const QString name = QString::fromLatin1(c.path).section('/', -1) + QStringLiteral("_%1.png").arg(i);
          d->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name));
        }
        // Back to the first page, or the rename that follows would go to the child's name edit
        // instead of the interface's.
        ShowPage(d, 0);
      }
      // A rename, a delete and a new child are all pending when Cancel comes, so each of them has
      // to be dropped.
      TypeShown(d, kNameEdit, "Renamed");
      ShowPage(d, 1);
      rows = Rows(ShownList(d));
      // The client/server sheet has no prototype list here, so for it the rename alone is what
      // Cancel has to drop.
      if (ShownList(d)) {
        ClickList(d, kDeleteButton);
        ClickList(d, kNewButton);
      }
      Click(d, kIdCancel);
    }});
    EXPECT_EQ(OpenSheet(QString::fromLatin1(c.path)), kModalCancel);
    EXPECT_EQ(title, c.sheet);
    EXPECT_EQ(rows, c.rows);
    // No batch of events means that the sheet did not touch the model at all, rather than changing
    // it and changing it back.
    EXPECT_EQ(events->batches, 0);
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
    EXPECT_TRUE(Find(QString::fromLatin1(c.path)));
  }
  // Saving makes any leftover change in the model visible in the files, whose text must come out
  // exactly as it was.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(AllFiles(), before);
}

// Runs each list command twice on the same interface, first ending in Cancel and then in OK. The
// list shows the same rows both times; the model follows after OK and otherwise keeps its two data
// elements.
TEST_F(InterfaceSheetsTest, ListCommandsReachTheModelOnOkOnly) {
  struct Case {
    const char* what;
    std::function<void(QDialog*)> work;
    // The two orders differ: the list sorts by name while the model appends. After two clicks on
    // New the rows begin with Element and Element_1, but the model holds them after VehicleSpeed
    // and Events.
    QStringList rows, model;  // the model in its order after OK
  };
  const Case cases[] = {
      {"new twice",
       [](QDialog* d) {
         ClickList(d, kNewButton);
         ClickList(d, kNewButton);
       },
       {"Element", "Element_1", "Events", "VehicleSpeed"},
       {"VehicleSpeed", "Events", "Element", "Element_1"}},
      {"copy",
       [](QDialog* d) {
         // The page opens with another row selected: the delete case, which selects nothing
         // itself, removes Events. Copy needs its source chosen first.
         ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
         ClickList(d, 16090);
       },
       {"Events", "VehicleSpeed", "VehicleSpeed_1"},
       {"VehicleSpeed", "Events", "VehicleSpeed_1"}},
      {"delete", [](QDialog* d) { ClickList(d, kDeleteButton); }, {"VehicleSpeed"}, {"VehicleSpeed"}},
  };
  for (const Case& c : cases) {
    // Cancel goes first because it must leave the interface as the files have it; the OK run then
    // starts from the same two elements. The files are restored after both runs, not between them.
    for (const bool ok : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (ok ? " OK" : " Cancel"));
      QStringList rows;
      Play({[&](QDialog* d) {
        ShowPage(d, 1);
        c.work(d);
        rows = Rows(ShownList(d));
        Click(d, ok ? kIdOk : kIdCancel);
      }});
      OpenSheet("/Interfaces/SpeedInfo");
      // Deleting a child that is in use asks about its uses, and the fixture answers yes. That
      // question is expected; any other box is a refusal.
      EXPECT_TRUE(Refusals(boxes.texts).isEmpty()) << boxes.texts.join("|").toStdString();
      EXPECT_EQ(rows, c.rows);
      EXPECT_EQ(ChildNames(Find("/Interfaces/SpeedInfo").Get(), kind::kDataElement),
                ok ? c.model : (QStringList{"VehicleSpeed", "Events"}));
      // A copy must bring its data type along and not just a name.
      if (ok && c.model.contains("VehicleSpeed_1")) {
        EXPECT_EQ(RefOf(Find("/Interfaces/SpeedInfo/VehicleSpeed_1").Get(), Prop::DataType), "/Types/uint8");
      }
    }
    Reopen();
    // Back to the files' state for the next case.
    for (const QString& f : FixtureFiles()) {
      // QFile::copy does not overwrite an existing file, so the edited one has to go first.
      QFile::remove(dir.filePath(f));
      ASSERT_TRUE(QFile::copy(QStringLiteral(MR_TEST_DATA "/arxml/interfaces/") + f, dir.filePath(f)));
      // The copy can take over a read-only permission from the test data, and the next case has to
      // be able to save.
      QFile::setPermissions(dir.filePath(f), QFile::ReadOwner | QFile::WriteOwner);
    }
    // The open workspace still holds the edited model, so it is closed and loaded again from the
    // restored files, and the data manager is then given the model for the sheets of the next
    // case.
    ASSERT_EQ(t.Root()->Close(0), S_OK);
    ASSERT_EQ(t.Root()->Open(dir.filePath(QStringLiteral("W.mcf")), QString(), 0), S_OK);
    GetDataManager()->SetModel(ComPtr<mr::objsrv::IModel>(t.Root()));
  }
}

// New and Copy make a name no child of the name space holds: the data elements and the mode
// group prototypes of an interface share theirs, so a copy takes no name of the other list either.
TEST_F(InterfaceSheetsTest, NewAndCopyTakeNoNameTheInterfacesOtherListHolds) {
  QStringList rows;
  Play({[&](QDialog* d) {
    ShowPage(d, 1);
    // The mode groups are added straight to the dialog data, since this page lists data elements
    // and has no command for them.
    auto* page = dynamic_cast<VDataElementPrototypesPropPage*>(ShownList(d));
    ASSERT_TRUE(page && page->Data());
    VSRPortInterfaceDlgData* data = page->Data();
    // These are the names that Copy of VehicleSpeed and New would otherwise take. With both held
    // by mode groups, the copy has to move on to VehicleSpeed_2 and the new element to Element_1.
    for (const char* name : {"VehicleSpeed_1", "Element"}) {
      // MakeNew gives a group that is not in the list yet: it is named first and joins with Add.
      VSmartPtr<VDialogData> group = data->modeGroups.MakeNew(data);
      ASSERT_TRUE(group);
      group->SetName(QString::fromLatin1(name));
      ASSERT_TRUE(data->modeGroups.Add(group));
    }
    ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
    ClickList(d, 16090);
    ClickList(d, kNewButton);
    rows = Rows(ShownList(d));
    Click(d, kIdCancel);
  }});
  OpenSheet("/Interfaces/SpeedInfo");
  // The two mode groups do not appear as rows, although their names were respected.
  EXPECT_EQ(rows, (QStringList{"Element_1", "Events", "VehicleSpeed", "VehicleSpeed_2"}));
  EXPECT_EQ(ChildNames(Find("/Interfaces/SpeedInfo").Get(), kind::kDataElement), (QStringList{"VehicleSpeed", "Events"}));
}

// Creates a data type from within the interface's sheet: the new type opens a sheet of its own,
// and after its OK the data type field shows the type's name. The element's reference is checked
// once the outer sheet has been accepted too.
TEST_F(InterfaceSheetsTest, CreateNewOfTheDataTypeOffersTheKindsOfTypesAndTakesTheNewOne) {
  int refused = 0;
  // Settles where the new type is made, so that its path is known to be /Types/BooleanType.
  ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageDataTypes, "/Types", &refused), S_OK);
  QString shown;
  Play({[&](QDialog* d) {
          ShowPage(d, 1);
          ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
          Choose(d, 16088, 37934);  // Create New > New Boolean...
          shown = Shown<QLineEdit>(d, 16389)->text();
          Click(d, kIdOk);
        },
        [&](QDialog* d) {  // the new type's sheet
          // Accepts the type as offered, so the name expected below is the default one.
          Click(d, kIdOk);
        }});
  EXPECT_EQ(OpenSheet("/Interfaces/SpeedInfo"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(shown, "BooleanType");
  EXPECT_EQ(RefOf(Find("/Interfaces/SpeedInfo/VehicleSpeed").Get(), Prop::DataType), "/Types/BooleanType");
}

// Checks that a child named before the sheet runs decides both the page and the row it opens on.
// The script reads the two without selecting anything itself.
TEST_F(InterfaceSheetsTest, CallersChooseTheChildShownFirst) {
  QString page, shown;
  Play({[&](QDialog* d) {
    page = TabsOf(d)->tabText(TabsOf(d)->currentIndex());
    shown = Shown<QLineEdit>(d, kNameEdit)->text();
    Click(d, kIdCancel);
  }});
  // The sheet is built by hand instead of through OpenSheet, because the child has to be set on
  // the sheet object before DoModal shows it.
  VSmartPtr<VDialogConfig> config = MakePortInterfaceConfig(1);
  config->SetObject(Item("/Interfaces/SpeedInfo"));
  VPortInterfacePropSheet sheet(config);
  sheet.SetElementToSelect("VehicleSpeed");
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  EXPECT_EQ(page, "Data Element Prototypes");
  EXPECT_EQ(shown, "VehicleSpeed");
}

// Renames the interface and one of its elements in a single OK, then saves and looks for the new
// paths in the components' file, where /Interfaces/SpeedInfo/VehicleSpeed has to become
// /Interfaces/SpeedData/Speed.
TEST_F(InterfaceSheetsTest, RenamesReachThePortsComSpecsAndAccessPoints) {
  Play({[&](QDialog* d) {
    // The same control id is used twice in this script: on the first page it names the interface,
    // and after the page change it names the selected child.
    TypeShown(d, kNameEdit, "SpeedData");
    ShowPage(d, 1);
    ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
    TypeShown(d, kNameEdit, "Speed");
    Click(d, kIdOk);
  }});
  EXPECT_EQ(OpenSheet("/Interfaces/SpeedInfo"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  ASSERT_TRUE(Find("/Interfaces/SpeedData/Speed"));
  // A renamed element keeps its place: Speed stands first, where VehicleSpeed was.
  EXPECT_EQ(ChildNames(Find("/Interfaces/SpeedData").Get(), kind::kDataElement), (QStringList{"Speed", "Events"}));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString components = FileText("components.arxml");
  for (const char* reference :
       {"<PROVIDED-INTERFACE-TREF DEST=\"SENDER-RECEIVER-INTERFACE\">/Interfaces/SpeedData</PROVIDED-INTERFACE-TREF>",
        "<DATA-ELEMENT-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Interfaces/SpeedData/Speed</DATA-ELEMENT-REF>",
        "<TARGET-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Interfaces/SpeedData/Speed</TARGET-DATA-PROTOTYPE-REF>"})
    EXPECT_TRUE(components.contains(QLatin1String(reference))) << reference << "\n" << components.toStdString();
  // Catches references the list above does not name: no path through the old interface name may
  // remain, whichever child it leads to.
  EXPECT_FALSE(components.contains("/Interfaces/SpeedInfo"));
  // The interface stays in the file it came from.
  EXPECT_TRUE(FileText("interfaces.arxml").contains("<SHORT-NAME>SpeedData</SHORT-NAME>"));
}

// A renamed operation reaches the server call point; a new argument the user gave no data type
// is refused on OK naming it (the sheet stays open), and deleted it is not made.
TEST_F(InterfaceSheetsTest, OperationRenameReachesTheServerCallPointAndAnUntypedArgumentIsNotMade) {
  int gridRows = 0;
  bool stayed = false;
  QStringList refusal;
  Play({[&](QDialog* d) {
          ShowPage(d, 1);
          // Fetched by its control id, since the operations are not in the prototype list page
          // that ShownList looks for.
          auto* list = Shown<VAdvancedListCtrl>(d, 16265);
          ASSERT_TRUE(list);
          ASSERT_EQ(list->GetItemCount(), 2);
          const int row = list->GetItemText(0, 0) == "Request" ? 0 : 1;
          agg::SelectOnly(list, row);
          ClickShown(d, 16044);  // Edit...
          Click(d, kIdOk);
        },
        [&](QDialog* d) {  // the operation's sheet
          Snapshot(d, "operation");
          TypeShown(d, kNameEdit, "Apply");
          // Adds an argument without a data type and leaves it so, which is what the first OK has
          // to refuse.
          ClickShown(d, kNewButton);
          gridRows = Shown<QTreeView>(d, 8501)->model()->rowCount();
          Click(d, kIdOk);
          // Read right after the refused OK. If the sheet had closed, the delete and the second OK
          // below would have nothing to act on.
          stayed = d->isVisible();
          refusal = boxes.texts;
          // The refusal is kept in its own variable and cleared here, so that the check after the
          // sheets have closed sees just the boxes that came later.
          boxes.texts.clear();
          ClickShown(d, kDeleteButton);  // the new argument is the selected row
          Click(d, kIdOk);
        }});
  EXPECT_EQ(OpenSheet("/Interfaces/BrakeService"), kModalOk);
  EXPECT_TRUE(stayed);
  // The text names the operation Apply, the name typed in the still open sheet, and not the stored
  // name Request.
  EXPECT_EQ(refusal, QStringList{"Cannot save the operation Apply.\n\nThe argument arg has no data type. Choose one in "
                                 "its \"Data Type\" cell, or delete the argument."});
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  // Force and Status from the file plus the new untyped argument, counted before it was deleted.
  EXPECT_EQ(gridRows, 3);
  ComPtr<IElement> op = Find("/Interfaces/BrakeService/Apply");
  ASSERT_TRUE(op);
  EXPECT_EQ(ChildNames(op.Get(), kind::kArgument), (QStringList{"Force", "Status"}));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_TRUE(FileText("components.arxml").contains("/Interfaces/BrakeService/Apply</TARGET-REQUIRED-OPERATION-REF>"));
  const QString interfaces = FileText("interfaces.arxml");
  // The operation's references to its possible errors must survive the rename and the edit of its
  // arguments.
  EXPECT_TRUE(interfaces.contains("/Interfaces/BrakeService/E_BUSY</POSSIBLE-ERROR-REF>")) << interfaces.toStdString();
  EXPECT_TRUE(interfaces.contains("/Interfaces/BrakeService/E_FAULT</POSSIBLE-ERROR-REF>"));
}

// ---- generated API names

TEST_F(InterfaceSheetsTest, GeneratedContractHeaderUsesTheNamesTheSheetsGave) {
  // Three sheets are edited one after the other, and each must close with OK before the next
  // opens. Each renames one child, and each new name is then expected in a different kind of
  // generated call.
  Play({[&](QDialog* d) {
    ShowPage(d, 1);
    ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
    TypeShown(d, kNameEdit, "Speed");
    Click(d, kIdOk);
  }});
  ASSERT_EQ(OpenSheet("/Interfaces/SpeedInfo"), kModalOk);
  Play({[&](QDialog* d) {
    ShowPage(d, 1);
    ASSERT_TRUE(SelectChild(d, "Mode"));
    TypeShown(d, kNameEdit, "State");
    Click(d, kIdOk);
  }});
  ASSERT_EQ(OpenSheet("/Interfaces/EcuModeIf"), kModalOk);
  Play({[&](QDialog* d) {
    ShowPage(d, 1);
    ASSERT_TRUE(SelectChild(d, "Tick"));
    TypeShown(d, kNameEdit, "Pulse");
    Click(d, kIdOk);
  }});
  ASSERT_EQ(OpenSheet("/Interfaces/Ticks"), kModalOk);
  ASSERT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  // The generator is a separate process that reads the workspace from disk, so renames that are
  // still only in memory would not reach it.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);

  const QString out = dir.filePath("out");
  QProcess p;
  // Joins the error output to the normal output, so the log printed on a failure holds both.
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral(MR_BINARY_DIR "/bin/MRSwcGen"),
          {"-d", dir.filePath("W.mcf"), "-m", "Body", "-g", "c", "-o", out});
  // Waits up to 120000 ms, which is two minutes; a generator that has not finished by then fails
  // the test here.
  ASSERT_TRUE(p.waitForFinished(120000));
  const QString log = QString::fromUtf8(p.readAll());
  ASSERT_EQ(p.exitCode(), 0) << log.toStdString();
  QFile header(out + "/Rte_Body.h");
  ASSERT_TRUE(header.open(QIODevice::ReadOnly)) << log.toStdString();
  const QString text = QString::fromUtf8(header.readAll());
  // Each name joins the call, the component, the port and the child, as in Write, Body, PpSpeed
  // and Speed. The opening parenthesis is part of the search, so a longer name that merely begins
  // the same does not count. Request was not renamed and shows that an untouched interface keeps
  // its name.
  for (const char* name : {"Rte_Write_Body_PpSpeed_Speed(", "Rte_Read_Body_RpSpeed_Speed(", "Rte_Call_Body_RpBrake_Request(",
                           "Rte_Switch_Body_PpMode_State(", "Rte_Trigger_Body_PpTick_Pulse("})
    EXPECT_TRUE(text.contains(QLatin1String(name))) << name << "\n" << text.toStdString();
  // The old element name must be gone from the whole header, not just from the calls listed above.
  EXPECT_FALSE(text.contains("VehicleSpeed"));
}

}  // namespace
}  // namespace interface_sheets_test
