// The values of a port interface's children: calibration access, what OK writes, modified pages,
// a port's trigger, queued communication and its com specs, data type choices, the shared value
// text and the list columns.
#include "interface_sheets_fixture.h"

namespace interface_sheets_test {
namespace {

// ---- data element values

// An element of the files without a calibration access shows "NotAccessible" and keeps leaving
// it out; an access the user picks is written.
TEST_F(InterfaceSheetsTest, CalibrationAccessLeftOutIsShownAndKeptOut) {
  struct Case {
    const char* path;
    const char* element;
    const char* file;
  };
  const Case cases[] = {{"/Interfaces/SpeedInfo", "VehicleSpeed", "interfaces.arxml"},
                        {"/Interfaces/Tuning", "Gain", "interfaces_more.arxml"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    for (const char* choose : {"", "ReadWrite"}) {
      const QString before = AllFiles();
      QString shown;
      Play({[&](QDialog* d) {
        ShowPage(d, 1);
        ASSERT_TRUE(SelectChild(d, c.element));
        auto* combo = Shown<QComboBox>(d, sr_ctl::kCalibrationAccessCombo);
        ASSERT_TRUE(combo);
        shown = combo->currentText();
        if (*choose) combo->setCurrentIndex(combo->findText(choose));
        Click(d, kIdOk);
      }});
      EXPECT_EQ(OpenSheet(QString::fromLatin1(c.path)), kModalOk);
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
      ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
      if (!*choose) {
        EXPECT_EQ(shown, "NotAccessible");
        EXPECT_EQ(AllFiles(), before);
      } else {
        EXPECT_TRUE(FileText(c.file).contains("<SW-CALIBRATION-ACCESS>READ-WRITE</SW-CALIBRATION-ACCESS>"));
        // The package is split over two files: the other one stays as it was.
        const QString other = QLatin1String(c.file) == QLatin1String("interfaces.arxml") ? "interfaces_more.arxml"
                                                                                           : "interfaces.arxml";
        EXPECT_TRUE(before.contains(FileText(other)));
      }
    }
  }
}

// The values of the children that their interface's OK writes: untouched, OK writes nothing
// (the fixture leaves the handling of invalid values, the trigger's policy and the operation's
// diagnostic flag out); changed, the file holds the new value.
TEST_F(InterfaceSheetsTest, ChildValuesAreWrittenOnlyWhenChanged) {
  struct Case {
    const char* what;
    const char* path;
    // The outer sheet: reaches the value and changes it when asked to.
    std::function<void(QDialog*, bool)> outer;
    // The sheet the outer one opens for the child (none: the child is edited beside its list).
    std::function<void(QDialog*, bool)> inner;
    const char* file;
    const char* written;
  };
  const auto editMode = [](QDialog* d, bool) {
    auto* grid = Shown<QTreeView>(d, mode_ctl::kModesGrid);
    ASSERT_TRUE(grid);
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      if (grid->model()->index(r, 0).data().toString() == "Run")
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(r, 0)).center());
    ClickShown(d, VPopupChildList::kEdit);
  };
  const auto editOperation = [](QDialog* d, bool) {
    ShowPage(d, 1);
    auto* list = Shown<VAdvancedListCtrl>(d, 16265);
    ASSERT_TRUE(list);
    agg::SelectOnly(list, list->GetItemText(0, 0) == "Release" ? 0 : 1);
    ClickShown(d, 16044);  // Edit...
  };
  const Case cases[] = {
      {"handle invalid", "/Interfaces/SpeedInfo",
       [](QDialog* d, bool change) {
         ShowPage(d, 1);
         ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
         EXPECT_TRUE(Shown<QAbstractButton>(d, sr_ctl::kHandleNone)->isChecked());
         if (change) ClickShown(d, sr_ctl::kHandleReplace);
       },
       nullptr, "interfaces.arxml", "<HANDLE-INVALID>REPLACE</HANDLE-INVALID>"},
      {"trigger policy", "/Interfaces/Ticks",
       [](QDialog* d, bool change) {
         ShowPage(d, 1);
         ASSERT_TRUE(SelectChild(d, "Tick"));
         auto* combo = Shown<QComboBox>(d, trigger_ctl::kPolicyCombo);
         ASSERT_TRUE(combo);
         // A trigger that names no policy is a standard one: the list offers Standard and Queued.
         EXPECT_EQ(combo->currentText(), "Standard");
         EXPECT_EQ(combo->count(), 2);
         if (change) combo->setCurrentIndex(combo->findText("Queued"));
       },
       nullptr, "interfaces_more.arxml", "<SW-IMPL-POLICY>QUEUED</SW-IMPL-POLICY>"},
      {"mode value", "/Interfaces/Modes/EcuMode", editMode,
       [](QDialog* d, bool change) {
         EXPECT_EQ(Shown<QLineEdit>(d, mode_ctl::kValueEdit)->text(), "1");
         if (change) TypeShown(d, mode_ctl::kValueEdit, "7");
       },
       "interfaces.arxml", "<VALUE>7</VALUE>"},
      {"diagnostic flag", "/Interfaces/BrakeService", editOperation,
       [](QDialog* d, bool change) {
         auto* check = Shown<QCheckBox>(d, cs_ctl::kDiagnosticCheck);
         ASSERT_TRUE(check);
         EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
         if (change) check->click();
       },
       "interfaces.arxml", "<DIAG-ARG-INTEGRITY>true</DIAG-ARG-INTEGRITY>"},
  };
  // The operation sheet offers the diagnostic flag whatever the workspace's release, and writes
  // it into a release that does not have it.
  knownFindings << QStringLiteral("AUTOSAR/AR-PACKAGES/AR-PACKAGE/ELEMENTS/CLIENT-SERVER-INTERFACE/OPERATIONS/"
                                  "CLIENT-SERVER-OPERATION/DIAG-ARG-INTEGRITY: element is not in this schema release");
  for (const Case& c : cases)
    for (const bool change : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (change ? ", changed" : ", unchanged"));
      const QString before = AllFiles();
      std::deque<std::function<void(QDialog*)>> steps{[&](QDialog* d) {
        c.outer(d, change);
        Click(d, kIdOk);
      }};
      if (c.inner)
        steps.push_back([&](QDialog* d) {
          c.inner(d, change);
          Click(d, kIdOk);
        });
      Play(steps);
      EXPECT_EQ(OpenSheet(QString::fromLatin1(c.path)), kModalOk);
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
      ASSERT_EQ(mr::test::SaveChecked(t.Root(), knownFindings), S_OK);
      if (!change) {
        EXPECT_EQ(AllFiles(), before);
      } else {
        EXPECT_TRUE(FileText(QString::fromLatin1(c.file)).contains(QLatin1String(c.written)))
            << FileText(QString::fromLatin1(c.file)).toStdString();
      }
    }
}

// The page of a control: a change there marks it modified, showing it does not. Each radio of
// the handling of invalid values counts (Replace after None leaves Keep as it was).
TEST_F(InterfaceSheetsTest, AChangeOnAChildPageMarksItModified) {
  struct Case {
    const char* what;
    const char* path;
    const char* child;
    int control;  // a control of the page
    std::function<void(QDialog*)> change;
  };
  const Case cases[] = {
      {"handle invalid", "/Interfaces/SpeedInfo", "VehicleSpeed", sr_ctl::kHandleNone,
       [](QDialog* d) { ClickShown(d, sr_ctl::kHandleReplace); }},
      {"calibration access", "/Interfaces/SpeedInfo", "VehicleSpeed", sr_ctl::kCalibrationAccessCombo,
       [](QDialog* d) {
         auto* combo = Shown<QComboBox>(d, sr_ctl::kCalibrationAccessCombo);
         ASSERT_TRUE(combo);
         combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
       }},
      {"trigger policy", "/Interfaces/Ticks", "Tick", trigger_ctl::kPolicyCombo,
       [](QDialog* d) {
         auto* combo = Shown<QComboBox>(d, trigger_ctl::kPolicyCombo);
         ASSERT_TRUE(combo);
         combo->setCurrentIndex(combo->findText("Queued"));
       }},
      {"trigger name", "/Interfaces/Ticks", "Tick", interface_ctl::kNameEdit,
       [](QDialog* d) { QTest::keyClicks(Shown<QLineEdit>(d, interface_ctl::kNameEdit), "X"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool before = true, after = false;
    Play({[&](QDialog* d) {
      ShowPage(d, 1);
      ASSERT_TRUE(SelectChild(d, c.child));
      QWidget* control = Shown<QWidget>(d, c.control);
      ASSERT_TRUE(control);
      VResizingPropertyPage* page = nullptr;
      for (QWidget* w = control; w && !page; w = w->parentWidget()) page = dynamic_cast<VResizingPropertyPage*>(w);
      ASSERT_TRUE(page);
      before = page->IsModified();
      c.change(d);
      after = page->IsModified();
      Click(d, kIdCancel);
    }});
    OpenSheet(QString::fromLatin1(c.path));
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
  }
}

// A port's trigger shows its interface's trigger as it stands: name and policy cannot change
// there, and the port's sheet writes nothing of it.
TEST_F(InterfaceSheetsTest, APortShowsItsInterfacesTriggerReadOnly) {
  const QString before = AllFiles();
  QString name;
  bool nameReadOnly = false, policyEnabled = true;
  int policies = 0;
  Play({[&](QDialog* d) {
    QTabWidget* tabs = TabsOf(d);
    ASSERT_TRUE(tabs);
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == "Trigger Elements") ShowPage(d, i);
    auto* edit = Shown<QLineEdit>(d, interface_ctl::kNameEdit);
    auto* combo = Shown<QComboBox>(d, trigger_ctl::kPolicyCombo);
    ASSERT_TRUE(edit && combo);
    name = edit->text();
    nameReadOnly = edit->isReadOnly();
    policyEnabled = combo->isEnabled();
    policies = combo->count();
    Click(d, kIdOk);
  }});
  EXPECT_EQ(OpenSheet("/Components/Body/PpTick"), kModalOk);
  EXPECT_EQ(name, "Tick");
  EXPECT_TRUE(nameReadOnly);
  EXPECT_FALSE(policyEnabled);
  EXPECT_EQ(policies, 1);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(AllFiles(), before);
}

// A trigger that names no policy is a standard one: its sheet shows "Standard", and choosing
// another policy and then "Standard" again writes nothing on OK (the file keeps no policy); the
// port's read-only view of the trigger says "Standard" too.
TEST_F(InterfaceSheetsTest, ATriggerWithoutPolicyReadsStandardAndKeepsNoneWhenLeftSo) {
  const QString before = AllFiles();
  ASSERT_FALSE(FileText(u"interfaces_more.arxml"_qs).contains(u"SW-IMPL-POLICY"_qs));
  QStringList offered;
  QString shown;
  Play({[&](QDialog* d) {
    ShowPage(d, 1);
    ASSERT_TRUE(SelectChild(d, "Tick"));
    auto* combo = Shown<QComboBox>(d, trigger_ctl::kPolicyCombo);
    ASSERT_TRUE(combo);
    shown = combo->currentText();
    for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
    combo->setCurrentIndex(combo->findText("Queued"));
    combo->setCurrentIndex(combo->findText("Standard"));
    Click(d, kIdOk);
  }});
  EXPECT_EQ(OpenSheet("/Interfaces/Ticks"), kModalOk);
  EXPECT_EQ(shown, "Standard");
  EXPECT_EQ(offered, QStringList({"Standard", "Queued"}));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(AllFiles(), before);
  QString portShows;
  Play({[&](QDialog* d) {
    QTabWidget* tabs = TabsOf(d);
    ASSERT_TRUE(tabs);
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == "Trigger Elements") ShowPage(d, i);
    auto* combo = Shown<QComboBox>(d, trigger_ctl::kPolicyCombo);
    ASSERT_TRUE(combo);
    portShows = combo->currentText();
    Click(d, kIdCancel);
  }});
  OpenSheet("/Components/Body/PpTick");
  EXPECT_EQ(portShows, "Standard");
}

// What the user typed into a mode's page stays when another page is shown and back; OK writes it.
TEST_F(InterfaceSheetsTest, AModesPageKeepsWhatWasTypedAcrossPages) {
  QString shownAgain;
  Play({[&](QDialog* d) {
          auto* grid = Shown<QTreeView>(d, mode_ctl::kModesGrid);
          ASSERT_TRUE(grid);
          for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 0).data().toString() == "Run")
              QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                grid->visualRect(grid->model()->index(r, 0)).center());
          ClickShown(d, VPopupChildList::kEdit);
          Click(d, kIdOk);
        },
        [&](QDialog* d) {
          TypeShown(d, mode_ctl::kValueEdit, "7");
          ShowPage(d, 1);
          ShowPage(d, 0);
          shownAgain = Shown<QLineEdit>(d, mode_ctl::kValueEdit)->text();
          Click(d, kIdOk);
        }});
  EXPECT_EQ(OpenSheet("/Interfaces/Modes/EcuMode"), kModalOk);
  EXPECT_EQ(shownAgain, "7");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_TRUE(FileText("interfaces.arxml").contains("<VALUE>7</VALUE>"));
}

// Ticking "Use queued communication" where a port's com spec holds what a queued one cannot
// (an init value, an alive timeout, a receive filter, ...) asks first, naming each port with what
// it loses; No leaves the box clear and the files as they were.
TEST_F(InterfaceSheetsTest, QueuedFlagThatWouldDropInitValuesAsksFirst) {
  const auto before = AllFiles();
  boxes.questionDefault = IDNO;
  bool ticked = true;
  Play({[&](QDialog* d) {
    ShowPage(d, 1);
    ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
    ClickShown(d, sr_ctl::kQueuedCheck);
    ticked = Shown<QAbstractButton>(d, sr_ctl::kQueuedCheck)->isChecked();
    Click(d, kIdOk);
  }});
  EXPECT_EQ(OpenSheet("/Interfaces/SpeedInfo"), kModalOk);
  EXPECT_FALSE(ticked);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts[0].startsWith("When VehicleSpeed becomes queued")) << boxes.texts[0].toStdString();
  EXPECT_TRUE(boxes.texts[0].contains("- /Components/Body/PpSpeed (init value)\n")) << boxes.texts[0].toStdString();
  EXPECT_TRUE(boxes.texts[0].contains(
      "- /Components/Body/RpSpeed (alive timeout, receive filter, handle never received)\n"))
      << boxes.texts[0].toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(AllFiles(), before);
}

// A data element that becomes queued gets queued com specs in the ports of its interface, one
// that stops being queued non-queued ones; the attributes both forms hold stay.
TEST_F(InterfaceSheetsTest, QueuedFlagChangeGivesTheComSpecsOfTheOtherForm) {
  boxes.questionDefault = IDYES;  // the sender's init value goes
  Play({[&](QDialog* d) {
    ShowPage(d, 1);
    ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
    ClickShown(d, sr_ctl::kQueuedCheck);
    ASSERT_TRUE(SelectChild(d, "Events"));
    ClickShown(d, sr_ctl::kQueuedCheck);
    Click(d, kIdOk);
  }});
  EXPECT_EQ(OpenSheet("/Interfaces/SpeedInfo"), kModalOk);
  ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join("|").toStdString();
  EXPECT_TRUE(boxes.texts[0].contains("/Components/Body/PpSpeed")) << boxes.texts[0].toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  Reopen();
  struct Spec {
    const char* port;
    const char* element;
    bool queued;
  };
  for (const Spec& s : {Spec{"PpSpeed", "VehicleSpeed", true}, Spec{"RpSpeed", "VehicleSpeed", true},
                        Spec{"RpSpeed", "Events", false}}) {
    SCOPED_TRACE(std::string(s.port) + "/" + s.element);
    int found = 0;
    ComPtr<IElement> port = Find(QStringLiteral("/Components/Body/") + QLatin1String(s.port));
    ASSERT_TRUE(port);
    for (int i = 1; ComPtr<IElement> spec = Child(port.Get(), kind::kSenderReceiverComSpec, i); ++i)
      if (RefOf(spec.Get(), Prop::AccessedElement).endsWith(QLatin1String(s.element))) {
        ++found;
        EXPECT_EQ(IntOf(spec.Get(), Prop::Queued) != 0, s.queued);
      }
    EXPECT_EQ(found, 1);
  }
  const QString components = FileText("components.arxml");
  EXPECT_FALSE(components.contains("NONQUEUED-SENDER-COM-SPEC"));
  EXPECT_FALSE(components.contains("<QUEUE-LENGTH>")) << components.toStdString();
  // The end-to-end protection of the receiver stays; what a queued receiver cannot hold goes.
  EXPECT_TRUE(components.contains("<QUEUED-RECEIVER-COM-SPEC>\n\t\t\t\t\t\t\t\t\t<DATA-ELEMENT-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">"
                                  "/Interfaces/SpeedInfo/VehicleSpeed</DATA-ELEMENT-REF>\n\t\t\t\t\t\t\t\t\t"
                                  "<USES-END-TO-END-PROTECTION>true</USES-END-TO-END-PROTECTION>"))
      << components.toStdString();
  EXPECT_FALSE(components.contains("<ALIVE-TIMEOUT>"));
  EXPECT_FALSE(components.contains("<FILTER>"));
}

// The data type of a data or calibration element is chosen among the types it may have, with
// no "<None>" to choose.
TEST_F(InterfaceSheetsTest, DataTypeSelectionOffersTheElementsTypesOnly) {
  struct Case {
    const char* path;
    const char* element;
  };
  for (const Case& c : {Case{"/Interfaces/SpeedInfo", "VehicleSpeed"}, Case{"/Interfaces/Tuning", "Gain"}}) {
    SCOPED_TRACE(c.element);
    QString shown;
    picks = {"uint64"};
    Play({[&](QDialog* d) {
      ShowPage(d, 1);
      ASSERT_TRUE(SelectChild(d, c.element));
      ClickShown(d, sr_ctl::kDataTypeSelect);
      shown = Shown<QLineEdit>(d, sr_ctl::kDataTypeEdit)->text();
      Click(d, kIdOk);
    }});
    EXPECT_EQ(OpenSheet(QString::fromLatin1(c.path)), kModalOk);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_EQ(offered, (QStringList{"uint8", "uint64"}));
    EXPECT_EQ(preselected, QStringList{"uint8"});
    EXPECT_EQ(shown, "uint64");
    EXPECT_EQ(RefOf(Find(QString::fromLatin1(c.path) + "/" + c.element).Get(), Prop::DataType), "/Types/uint64");
  }
}

// "Create New" of a data element's type offers every kind of data type, the application kinds
// apart from the implementation kinds; a union made there disables what a union cannot have.
TEST_F(InterfaceSheetsTest, CreateNewOffersEveryKindOfDataType) {
  int refused = 0;
  ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageDataTypes, "/Types", &refused), S_OK);
  std::vector<unsigned> dataElement, calibration;
  bool accessEnabled = true, keepEnabled = true;
  Play({[&](QDialog* d) {
          ShowPage(d, 1);
          ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
          dataElement = MenuCommands(d, sr_ctl::kDataTypeCreate);
          Choose(d, sr_ctl::kDataTypeCreate, 42043);  // New Union...
          accessEnabled = Shown<QComboBox>(d, sr_ctl::kCalibrationAccessCombo)->isEnabled();
          keepEnabled = Shown<QWidget>(d, sr_ctl::kHandleKeep)->isEnabled();
          Click(d, kIdCancel);
        },
        [&](QDialog* d) { Click(d, kIdOk); }});
  OpenSheet("/Interfaces/SpeedInfo");
  Play({[&](QDialog* d) {
    ShowPage(d, 1);
    calibration = MenuCommands(d, sr_ctl::kDataTypeCreate);
    Click(d, kIdCancel);
  }});
  OpenSheet("/Interfaces/Tuning");
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(dataElement, (std::vector<unsigned>{37934, 37935, 37936, 37937, 37938, 0, 37939, 37940, 37941, 37947,
                                                 37952, 42043}));
  EXPECT_EQ(calibration, (std::vector<unsigned>{37934, 37935, 37936, 37937, 37938, 36482, 36480, 0, 37939, 37940,
                                                 37941, 37947, 42043}));
  EXPECT_FALSE(accessEnabled);
  EXPECT_FALSE(keepEnabled);
}

// ---- value texts and list columns

TEST_F(InterfaceSheetsTest, SharedValueTextIsOverwrittenByTheNextCall) {
  ComPtr<IElement> port = Find("/Components/Body/PpSpeed");
  ASSERT_TRUE(port);
  ComPtr<IElement> comSpec = Child(port.Get(), kind::kSenderReceiverComSpec, 1);
  ASSERT_TRUE(comSpec);
  ComPtr<IElement> init;
  ASSERT_EQ(comSpec->GetReference(Prop::InitValue, &init), S_OK);
  ASSERT_TRUE(init);
  const QString& shared = GetSharedValueText(init.Get());
  EXPECT_EQ(shared, "5");
  QString built;
  EXPECT_EQ(GetValueSpecificationText(init.Get(), &built), S_OK);
  EXPECT_EQ(built, "5");
  // The next call overwrites the text the first one gave.
  EXPECT_EQ(GetSharedValueText(Find("/Components/Pair").Get()), "{1,2}");
  EXPECT_EQ(shared, "{1,2}");
  GetSharedValueText(nullptr);
  EXPECT_EQ(shared, "");
  // A port is no value: its text cannot be built.
  EXPECT_EQ(GetSharedValueText(port.Get()), "");
  EXPECT_TRUE(FAILED(GetValueSpecificationText(port.Get(), &built)));
  EXPECT_EQ(built, "");
}

TEST(ListColumns, SpecificationTextGivesHeadingsAndWidths) {
  struct Case {
    const char* spec;
    QStringList headings;
    std::vector<int> widths;  // -1 automatic
    std::vector<bool> right;
  };
  const Case cases[] = {
      {"Name,130,Version,60", {"Name", "Version"}, {130, 60}, {false, false}},
      {"Name,-1,Count,-2", {"Name", "Count"}, {-1, -1}, {false, true}},
      {"Code,80,Error", {"Code"}, {80}, {false}},
      {"Only", {"Only"}, {-1}, {false}},
      {"", {""}, {-1}, {false}},
      {" Name , 90 ", {"Name"}, {90}, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    QStringList headings;
    std::vector<int> widths;
    std::vector<bool> right;
    for (const VListColumnSpec& s : ParseColumnSpecification(QString::fromLatin1(c.spec))) {
      headings << s.heading;
      widths.push_back(s.width);
      right.push_back(s.rightAligned);
    }
    EXPECT_EQ(headings, c.headings);
    EXPECT_EQ(widths, c.widths);
    EXPECT_EQ(right, c.right);
  }
}

// A list takes the columns of a specification in place of those it had.
TEST(ListColumns, ListTakesTheColumnsOfTheTextInPlaceOfItsOwn) {
  EnsureDialogTestApp();
  VAdvancedListCtrl list;
  EXPECT_EQ(SetListColumns(&list, QStringLiteral("Port Prototype,200,Data Element Prototype,200")), 2u);
  EXPECT_EQ(list.GetColumnCount(), 2);
  EXPECT_EQ(list.columnWidth(1), 200);
  EXPECT_EQ(SetListColumns(&list, QStringLiteral("Value,-2")), 1u);
  ASSERT_EQ(list.GetColumnCount(), 1);
  EXPECT_EQ(list.model()->headerData(0, Qt::Horizontal).toString(), "Value");
  EXPECT_EQ(list.model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
  EXPECT_EQ(list.columnWidth(0), AutomaticColumnWidth(list.header(), QStringLiteral("Value")));
  // The column's texts stand on the right as its heading does.
  list.InsertOrSetItem(0, 0, QStringLiteral("7"));
  EXPECT_EQ(list.model()->index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
  // A given width opens no narrower than its heading; 0 keeps a column hidden, and a column
  // without heading takes what it is given.
  const QString heading = QStringLiteral("Take over End-to-End Protection");
  const int whole = AutomaticColumnWidth(list.header(), heading);
  const struct {
    QString heading;
    int width, opens;
  } widths[] = {{heading, 80, whole},        {heading, whole - 1, whole}, {heading, whole, whole},
                {heading, whole + 1, whole + 1}, {heading, -1, whole},     {heading, 0, 0},
                {QString(), 12, 12},          {QString(), 0, 0}};
  for (const auto& w : widths) {
    EXPECT_EQ(OpeningColumnWidth(list.header(), w.heading, w.width), w.opens) << w.width;
    if (w.heading.isEmpty()) continue;  // the header's least section width holds there
    SetListColumns(&list, w.heading + u',' + QString::number(w.width));
    EXPECT_EQ(list.columnWidth(0), w.opens) << w.width;
  }
}

}  // namespace
}  // namespace interface_sheets_test
