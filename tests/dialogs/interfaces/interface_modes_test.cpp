// The mode declaration groups' sheets: mode values over the whole range, the initial mode, modes as
// other tools write them, and deleting a mode that is used.
#include "interface_sheets_fixture.h"

namespace interface_sheets_test {
namespace {

// ---- mode values

TEST_F(InterfaceSheetsTest, ModeValuesKeepTheWholeUnsigned32BitRangeThroughTheFiles) {
  ComPtr<IElement> run = Find("/Interfaces/Modes/EcuMode/Run");
  ASSERT_TRUE(run);
  ASSERT_EQ(run->SetProperty(Prop::Value, QVariant(qlonglong(4294967295LL))), S_OK);
  Reopen();
  EXPECT_EQ(ValueOf("/Interfaces/Modes/EcuMode/Run"), "4294967295");
  EXPECT_EQ(ValueOf("/Interfaces/Modes/EcuMode/Startup"), "0");
  EXPECT_TRUE(FileText("interfaces.arxml").contains("<VALUE>4294967295</VALUE>"));
  // Modes of an alphabetic group have none.
  EXPECT_EQ(ValueOf("/Interfaces/Modes/WiperMode/Slow"), "");
}

TEST_F(InterfaceSheetsTest, ModeSheetTakesTheEndsOfTheRangeAndRefusesWhatLiesBeyond) {
  struct Case {
    const char* typed;
    QString stored;  // empty: refused
    QString message;
  };
  const Case cases[] = {
      {"4294967295", "4294967295", ""},
      {"0", "0", ""},
      {"4294967296", "", "The value of <Run> exceeds the value range. Value: <4294967296>"},
      {"-1", "", "The value of <Run> exceeds the value range. Value: <-1>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    boxes.texts.clear();
    Play({[&](QDialog* d) {
            auto* grid = Shown<QTreeView>(d, mode_ctl::kModesGrid);
            ASSERT_TRUE(grid);
            int row = -1;
            for (int r = 0; r < grid->model()->rowCount(); ++r)
              if (grid->model()->index(r, 0).data().toString() == "Run") row = r;
            ASSERT_GE(row, 0);
            const QModelIndex cell = grid->model()->index(row, mode_ctl::kNameColumn);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
            ClickShown(d, VPopupChildList::kEdit);
            Click(d, kIdOk);
          },
          [&](QDialog* d) {  // the mode's sheet
            Snapshot(d, "mode");
            TypeShown(d, mode_ctl::kValueEdit, QString::fromLatin1(c.typed));
            Click(d, kIdOk);
            if (!boxes.texts.isEmpty()) Click(d, kIdCancel);
          }});
    const int result = OpenSheet("/Interfaces/Modes/EcuMode");
    if (c.stored.isEmpty()) {
      EXPECT_EQ(boxes.texts, QStringList{c.message});
      EXPECT_EQ(ValueOf("/Interfaces/Modes/EcuMode/Run"), "1");
    } else {
      EXPECT_EQ(result, kModalOk);
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
      EXPECT_EQ(ValueOf("/Interfaces/Modes/EcuMode/Run"), c.stored);
      ASSERT_EQ(Find("/Interfaces/Modes/EcuMode/Run")->SetProperty(Prop::Value, QVariant(qlonglong(1))), S_OK);
    }
  }
}

// A click in a row's initial-mode cell makes that mode the initial one; a mode made in its own
// sheet joins the group; a second mode of one name is refused. Only OK stores.
TEST_F(InterfaceSheetsTest, ModesAndTheInitialModeReachTheModelOnOk) {
  const auto clickCell = [](QDialog* d, const char* mode, int column) {
    auto* grid = Shown<QTreeView>(d, mode_ctl::kModesGrid);
    ASSERT_TRUE(grid);
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      if (grid->model()->index(r, mode_ctl::kNameColumn).data().toString() == QLatin1String(mode)) {
        const QModelIndex cell = grid->model()->index(r, column);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        return;
      }
    FAIL() << mode;
  };
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    boxes.texts.clear();
    Play({[&](QDialog* d) {
            clickCell(d, "Run", mode_ctl::kInitialColumn);
            ClickShown(d, VPopupChildList::kNew);
            ClickShown(d, VPopupChildList::kNew);
            Click(d, ok ? kIdOk : kIdCancel);
          },
          [&](QDialog* d) {  // the first new mode's sheet
            TypeShown(d, mode_ctl::kNameEdit, "Sleep");
            TypeShown(d, mode_ctl::kValueEdit, "4294967295");
            Click(d, kIdOk);
          },
          [&](QDialog* d) {  // the second takes a name the group has
            TypeShown(d, mode_ctl::kNameEdit, "run");
            TypeShown(d, mode_ctl::kValueEdit, "9");
            Click(d, kIdOk);
            if (!boxes.texts.isEmpty()) Click(d, kIdCancel);
          }});
    OpenSheet("/Interfaces/Modes/EcuMode");
    ASSERT_EQ(boxes.texts.size(), 1);
    ComPtr<IElement> group = Find("/Interfaces/Modes/EcuMode");
    if (ok) {
      EXPECT_EQ(ChildNames(group.Get(), kind::kModeDeclaration), (QStringList{"Startup", "Run", "Sleep"}));
      EXPECT_EQ(RefOf(group.Get(), Prop::InitialMode), "/Interfaces/Modes/EcuMode/Run");
      EXPECT_EQ(ValueOf("/Interfaces/Modes/EcuMode/Sleep"), "4294967295");
    } else {
      EXPECT_EQ(ChildNames(group.Get(), kind::kModeDeclaration), (QStringList{"Startup", "Run"}));
      EXPECT_EQ(RefOf(group.Get(), Prop::InitialMode), "/Interfaces/Modes/EcuMode/Startup");
    }
  }
}

TEST_F(InterfaceSheetsTest, AlphabeticGroupListsItsModesSortedAndTheInitialOne) {
  QStringList rows;
  Play({[&](QDialog* d) {
    Snapshot(d, "mode_group");
    auto* grid = Shown<QTreeView>(d, mode_ctl::kModesGrid);
    ASSERT_TRUE(grid);
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      rows << grid->model()->index(r, mode_ctl::kNameColumn).data().toString() + " " +
                  grid->model()->index(r, mode_ctl::kInitialColumn).data(Qt::CheckStateRole).toString();
    Click(d, kIdCancel);
  }});
  OpenSheet("/Interfaces/Modes/WiperMode");
  EXPECT_EQ(rows, (QStringList{"Fast 0", "Off 2", "Slow 0"}));
}

// Mode groups as another tool writes them (CRLF, tabs, UUIDs, a comment among the modes, values
// and descriptions left out, one-line modes, an initial mode that refers to nothing): the group's
// sheet shows its modes, OK without a change and Cancel after edits leave the file byte for byte,
// and OK after edits writes only those, in the file's own form.
class ModeGroupFilesTest : public InterfaceSheetsTest {
 protected:
  QStringList FixtureFiles() const override { return InterfaceSheetsTest::FixtureFiles() << QStringLiteral("mode_groups.arxml"); }
  static int RowOfMode(QTreeView* grid, const char* mode) {
    for (int r = 0; grid && r < grid->model()->rowCount(); ++r)
      if (grid->model()->index(r, mode_ctl::kNameColumn).data().toString() == QLatin1String(mode)) return r;
    return -1;
  }
  static void ClickMode(QDialog* d, const char* mode, int column) {
    auto* grid = Shown<QTreeView>(d, mode_ctl::kModesGrid);
    ASSERT_TRUE(grid);
    const int row = RowOfMode(grid, mode);
    ASSERT_GE(row, 0) << mode;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
  }
  static QStringList ModeRows(QDialog* d) {
    auto* grid = Shown<QTreeView>(d, mode_ctl::kModesGrid);
    QStringList rows;
    for (int r = 0; grid && r < grid->model()->rowCount(); ++r)
      rows << grid->model()->index(r, mode_ctl::kNameColumn).data().toString() + " " +
                  grid->model()->index(r, mode_ctl::kInitialColumn).data(Qt::CheckStateRole).toString() + " " +
                  grid->model()->index(r, mode_ctl::kValueColumn).data().toString();
    return rows;
  }
};

TEST_F(ModeGroupFilesTest, TheModesAreShownAndOnlyWhatTheUserChangedIsWrittenInTheFilesForm) {
  const auto deleteOnAddSleepAndStartInBoost = [](QDialog* d) {
    ClickMode(d, "On", mode_ctl::kNameColumn);
    ClickShown(d, VPopupChildList::kDelete);
    ClickMode(d, "Boost", mode_ctl::kInitialColumn);
    ClickShown(d, VPopupChildList::kNew);
  };
  struct Case {
    const char* what;
    std::function<void(QDialog*)> edit;
    bool ok;
    QStringList modes;  // the group's modes in the model's order afterwards
    const char* initial;
  };
  const Case cases[] = {
      {"unchanged, OK", [](QDialog*) {}, true, {"Off", "On", "Boost"}, "/ModeFiles/Power/Off"},
      {"edited, Cancel", deleteOnAddSleepAndStartInBoost, false, {"Off", "On", "Boost"}, "/ModeFiles/Power/Off"},
      {"edited, OK", deleteOnAddSleepAndStartInBoost, true, {"Off", "Boost", "Sleep"}, "/ModeFiles/Power/Boost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray before = FileText("mode_groups.arxml").toUtf8();
    QStringList shown;
    boxes.texts.clear();
    Play({[&](QDialog* d) {
            shown = ModeRows(d);
            c.edit(d);
            Click(d, c.ok ? kIdOk : kIdCancel);
          },
          [&](QDialog* d) {  // a new mode's sheet
            TypeShown(d, mode_ctl::kNameEdit, "Sleep");
            TypeShown(d, mode_ctl::kValueEdit, "5");
            Click(d, kIdOk);
          }});
    EXPECT_EQ(OpenSheet("/ModeFiles/Power"), c.ok ? kModalOk : kModalCancel);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_EQ(shown, (QStringList{"Boost 0 ", "Off 2 0", "On 0 1"}));
    ComPtr<IElement> group = Find("/ModeFiles/Power");
    EXPECT_EQ(ChildNames(group.Get(), kind::kModeDeclaration), c.modes);
    EXPECT_EQ(RefOf(group.Get(), Prop::InitialMode), c.initial);
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    const QByteArray after = FileText("mode_groups.arxml").toUtf8();
    if (c.modes == QStringList{"Off", "On", "Boost"}) {
      EXPECT_EQ(after, before);
      continue;
    }
    EXPECT_EQ(ValueOf("/ModeFiles/Power/Sleep"), "5");
    // The file's own form: CRLF, tabs, the kept modes with their UUIDs and what they leave out.
    EXPECT_EQ(after.count("\n"), after.count("\r\n"));
    EXPECT_TRUE(after.contains("\t\t\t\t\t\t<MODE-DECLARATION UUID=\"4c1d2e3f-0a1b-4c2d-8e3f-5a6b7c8d9e05\">\r\n"
                               "\t\t\t\t\t\t\t<SHORT-NAME>Boost</SHORT-NAME>\r\n"
                               "\t\t\t\t\t\t</MODE-DECLARATION>\r\n"));
    EXPECT_TRUE(after.contains("<MODE-DECLARATION UUID=\"4c1d2e3f-0a1b-4c2d-8e3f-5a6b7c8d9e03\">\r\n"
                               "\t\t\t\t\t\t\t<SHORT-NAME>Off</SHORT-NAME>\r\n"
                               "\t\t\t\t\t\t\t<VALUE>0</VALUE>\r\n"));
    EXPECT_FALSE(after.contains("Supply switched on"));
    // The other group is as it was.
    const auto lost = [](const QByteArray& text) { return text.mid(text.indexOf("<SHORT-NAME>Lost")); };
    EXPECT_EQ(lost(after), lost(before));
  }
}

// An initial mode that refers to nothing marks no mode: OK asks for one, and once the user has
// chosen it only the reference changes.
TEST_F(ModeGroupFilesTest, AnInitialModeThatRefersToNothingIsAskedForOnOk) {
  const QByteArray before = FileText("mode_groups.arxml").toUtf8();
  QStringList shown, refused;
  Play({[&](QDialog* d) {
    shown = ModeRows(d);
    Click(d, kIdOk);
    refused = boxes.texts;
    boxes.texts.clear();
    ClickMode(d, "Busy", mode_ctl::kInitialColumn);
    Click(d, kIdOk);
  }});
  EXPECT_EQ(OpenSheet("/ModeFiles/Lost"), kModalOk);
  EXPECT_EQ(shown, (QStringList{"Busy 0 7", "Idle 0 "}));
  EXPECT_EQ(refused.size(), 1) << refused.join("|").toStdString();
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(RefOf(Find("/ModeFiles/Lost").Get(), Prop::InitialMode), "/ModeFiles/Lost/Busy");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  QByteArray after = FileText("mode_groups.arxml").toUtf8();
  EXPECT_EQ(after.replace("/ModeFiles/Lost/Busy", "/Elsewhere/Gone/Idle"), before);
}

// Two modes of one name (a file another tool let through): the sheet shows the later one, and
// a new mode added beside them leaves both in the file as they were.
TEST_F(ModeGroupFilesTest, OfTwoModesOfOneNameTheLaterIsShownAndBothStay) {
  const QByteArray before = FileText("mode_groups.arxml").toUtf8();
  QStringList shown;
  Play({[&](QDialog* d) {
          shown = ModeRows(d);
          ClickShown(d, VPopupChildList::kNew);
          Click(d, kIdOk);
        },
        [&](QDialog* d) {
          TypeShown(d, mode_ctl::kNameEdit, "Medium");
          Click(d, kIdOk);
        }});
  EXPECT_EQ(OpenSheet("/ModeFiles/Twice"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(shown, (QStringList{"Fast 2 ", "Slow 0 9"}));
  EXPECT_EQ(ChildNames(Find("/ModeFiles/Twice").Get(), kind::kModeDeclaration),
            (QStringList{"Slow", "Fast", "Slow", "Medium"}));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QByteArray after = FileText("mode_groups.arxml").toUtf8();
  for (const char* kept :
       {"<MODE-DECLARATION UUID=\"4c1d2e3f-0a1b-4c2d-8e3f-5a6b7c8d9e0a\"><SHORT-NAME>Slow</SHORT-NAME><VALUE>1</VALUE></MODE-DECLARATION>\r\n",
        "<MODE-DECLARATION UUID=\"4c1d2e3f-0a1b-4c2d-8e3f-5a6b7c8d9e0c\"><SHORT-NAME>Slow</SHORT-NAME><VALUE>9</VALUE></MODE-DECLARATION>\r\n"})
    EXPECT_TRUE(after.contains(kept)) << kept;
  EXPECT_EQ(after.left(after.indexOf("<SHORT-NAME>Twice")), before.left(before.indexOf("<SHORT-NAME>Twice")));
}

// A mode a component's event uses: its delete in the grid asks whether the uses go with it, as the
// other deletes of these sheets do. No keeps the mode; Yes drops it and its use once OK is pressed,
// and the sheet's Cancel leaves both files as they were.
class ModeUsesTest : public ModeGroupFilesTest {
 protected:
  QStringList FixtureFiles() const override { return ModeGroupFilesTest::FixtureFiles() << QStringLiteral("mode_uses.arxml"); }
};

TEST_F(ModeUsesTest, DeletingAUsedModeAsksAboutItsUses) {
  struct Case {
    const char* what;
    int answer;
    bool ok;
    QStringList shownAfter;  // the grid after the delete
    bool dropped;            // the mode and its use are gone from the files
  };
  const Case cases[] = {
      {"No, OK", IDNO, true, {"Boost 0 ", "Off 2 0", "On 0 1"}, false},
      {"Yes, Cancel", IDYES, false, {"Boost 0 ", "Off 2 0"}, false},
      {"Yes, OK", IDYES, true, {"Boost 0 ", "Off 2 0"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray groups = FileText("mode_groups.arxml").toUtf8(), uses = FileText("mode_uses.arxml").toUtf8();
    ASSERT_TRUE(uses.contains("<SHORT-NAME>OnEntry</SHORT-NAME>"));
    boxes.texts.clear();
    boxes.answers = {c.answer};
    QStringList shown;
    Play({[&](QDialog* d) {
      ClickMode(d, "On", mode_ctl::kNameColumn);
      ClickShown(d, VPopupChildList::kDelete);
      shown = ModeRows(d);
      Click(d, c.ok ? kIdOk : kIdCancel);
    }});
    EXPECT_EQ(OpenSheet("/ModeFiles/Power"), c.ok ? kModalOk : kModalCancel);
    ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join("|").toStdString();
    EXPECT_TRUE(boxes.texts.front().startsWith(QLatin1String("/ModeFiles/Power/On "))) << boxes.texts.front().toStdString();
    EXPECT_TRUE(boxes.texts.front().contains(QLatin1String("/ModeUses/Unit/Ib/OnEntry"))) << boxes.texts.front().toStdString();
    EXPECT_TRUE(boxes.texts.front().endsWith(QLatin1String("Delete these uses with it?")));
    EXPECT_EQ(shown, c.shownAfter);
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    const QByteArray groupsAfter = FileText("mode_groups.arxml").toUtf8(), usesAfter = FileText("mode_uses.arxml").toUtf8();
    if (!c.dropped) {
      EXPECT_EQ(groupsAfter, groups);
      EXPECT_EQ(usesAfter, uses);
      continue;
    }
    EXPECT_EQ(ChildNames(Find("/ModeFiles/Power").Get(), kind::kModeDeclaration), (QStringList{"Off", "Boost"}));
    EXPECT_FALSE(groupsAfter.contains("<SHORT-NAME>On</SHORT-NAME>"));
    EXPECT_FALSE(usesAfter.contains("OnEntry"));
    EXPECT_FALSE(usesAfter.contains("/ModeFiles/Power/On<"));
    // The rest of the component stays in the file's form.
    EXPECT_EQ(usesAfter.count("\n"), usesAfter.count("\r\n"));
    EXPECT_TRUE(usesAfter.contains("\t\t\t\t\t\t\t\t<RUNNABLE-ENTITY UUID=\"8a2e4c61-1d3f-4b7a-9c0e-2f5a7b9d1e08\">\r\n"));
  }
}

// Lamp modes as another tool writes them (CRLF, tabs, UUIDs, a comment among the modes, empty
// elements written short, a group whose initial mode is another group's): a rename, a new mode, a
// delete and a new initial mode reach the file in its own form and nothing else changes; Cancel
// leaves it byte for byte; a rename leaves the row where it stood until the sheet opens again,
// sorted by name.
class ModeGroupEditsTest : public ModeGroupFilesTest {
 protected:
  QStringList FixtureFiles() const override { return ModeGroupFilesTest::FixtureFiles() << QStringLiteral("lamp_modes.arxml"); }
  // Edits the mode's name and value in its sheet (null: left as it is), ending it with OK.
  static std::function<void(QDialog*)> EditInItsSheet(const char* name, const char* value) {
    return [name, value](QDialog* d) {
      if (name) TypeShown(d, mode_ctl::kNameEdit, QString::fromLatin1(name));
      if (value) TypeShown(d, mode_ctl::kValueEdit, QString::fromLatin1(value));
      Click(d, kIdOk);
    };
  }
};

TEST_F(ModeGroupEditsTest, EachEditReachesTheFileInItsOwnFormAndCancelLeavesItAsItWas) {
  struct Case {
    const char* what;
    std::function<void(QDialog*)> edit;  // on the group's sheet
    std::vector<std::function<void(QDialog*)>> sheets;  // the modes' sheets the edit opens
    bool ok;
    QStringList shownAfter;  // the grid once edited
    QStringList modes;       // the group's modes in the model's order afterwards
    const char* initial;
    QStringList reopened;    // the grid when the sheet opens again
    // The file afterwards: the original with these texts replaced (from, to, ...).
    QStringList replaced;
    // Puts the model back as the fixture has it (an OK case).
    std::function<void()> undo;
  };
  const auto renameBack = [this](const char* from, const char* to, qlonglong value) {
    return [this, from, to, value] {
      ASSERT_EQ(Find(QStringLiteral("/LampModes/Lamp/") + QLatin1String(from))->SetShortName(QLatin1String(to)), S_OK);
      ASSERT_EQ(Find(QStringLiteral("/LampModes/Lamp/") + QLatin1String(to))->SetProperty(Prop::Value, QVariant(value)), S_OK);
    };
  };
  const QStringList original{"Bright 0 2", "Dim 2 1", "Flash 0 3"};
  const auto renameDim = [](QDialog* d) {
    ClickMode(d, "Dim", mode_ctl::kNameColumn);
    ClickShown(d, VPopupChildList::kEdit);
  };
  const auto renameFlash = [](QDialog* d) {
    ClickMode(d, "Flash", mode_ctl::kNameColumn);
    ClickShown(d, VPopupChildList::kEdit);
  };
  const auto renameBright = [](QDialog* d) {
    ClickMode(d, "Bright", mode_ctl::kNameColumn);
    ClickShown(d, VPopupChildList::kEdit);
  };
  const auto newDeleteAndInitial = [](QDialog* d) {
    ClickMode(d, "Flash", mode_ctl::kInitialColumn);
    ClickMode(d, "Bright", mode_ctl::kNameColumn);
    ClickShown(d, VPopupChildList::kDelete);
    ClickShown(d, VPopupChildList::kNew);
  };
  const Case cases[] = {
      {"rename the initial mode, OK", renameDim, {EditInItsSheet("Low", nullptr)}, true,
       {"Bright 0 2", "Low 2 1", "Flash 0 3"}, {"Low", "Bright", "Flash"}, "/LampModes/Lamp/Low",
       {"Bright 0 2", "Flash 0 3", "Low 2 1"},
       {"<SHORT-NAME>Dim</SHORT-NAME>", "<SHORT-NAME>Low</SHORT-NAME>", "/LampModes/Lamp/Dim<", "/LampModes/Lamp/Low<"},
       renameBack("Low", "Dim", 1)},
      {"rename and revalue, Cancel", renameFlash, {EditInItsSheet("Auto", "9")}, false,
       {"Bright 0 2", "Dim 2 1", "Auto 0 9"}, {"Dim", "Bright", "Flash"}, "/LampModes/Lamp/Dim", original, {}, {}},
      {"rename to the end and revalue, OK", renameBright, {EditInItsSheet("Zenith", "9")}, true,
       {"Zenith 0 9", "Dim 2 1", "Flash 0 3"}, {"Dim", "Zenith", "Flash"}, "/LampModes/Lamp/Dim",
       {"Dim 2 1", "Flash 0 3", "Zenith 0 9"},
       {"<SHORT-NAME>Bright</SHORT-NAME>", "<SHORT-NAME>Zenith</SHORT-NAME>", "<VALUE>2</VALUE>", "<VALUE>9</VALUE>"},
       renameBack("Zenith", "Bright", 2)},
      {"new, delete and initial, Cancel", newDeleteAndInitial, {EditInItsSheet("Glow", "4")}, false,
       {"Dim 0 1", "Flash 2 3", "Glow 0 4"}, {"Dim", "Bright", "Flash"}, "/LampModes/Lamp/Dim", original, {}, {}},
      {"unchanged, OK", [](QDialog*) {}, {}, true, original, {"Dim", "Bright", "Flash"}, "/LampModes/Lamp/Dim", original,
       {}, {}},
  };
  const FaultsOnDisk faults = Faults();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray before = FileText("lamp_modes.arxml").toUtf8();
    boxes.texts.clear();
    QStringList shown, shownAfter, reopened;
    std::deque<std::function<void(QDialog*)>> scripts{[&](QDialog* d) {
      shown = ModeRows(d);
      c.edit(d);
      shownAfter = ModeRows(d);
      Click(d, c.ok ? kIdOk : kIdCancel);
    }};
    scripts.insert(scripts.end(), c.sheets.begin(), c.sheets.end());
    Play(scripts);
    EXPECT_EQ(OpenSheet("/LampModes/Lamp"), c.ok ? kModalOk : kModalCancel);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_EQ(shown, original);
    EXPECT_EQ(shownAfter, c.shownAfter);
    ComPtr<IElement> group = Find("/LampModes/Lamp");
    EXPECT_EQ(ChildNames(group.Get(), kind::kModeDeclaration), c.modes);
    EXPECT_EQ(RefOf(group.Get(), Prop::InitialMode), c.initial);
    Play({[&](QDialog* d) {
      reopened = ModeRows(d);
      Click(d, kIdCancel);
    }});
    OpenSheet("/LampModes/Lamp");
    EXPECT_EQ(reopened, c.reopened);
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    QByteArray expected = before;
    for (int i = 0; i + 1 < c.replaced.size(); i += 2) expected.replace(c.replaced[i].toUtf8(), c.replaced[i + 1].toUtf8());
    EXPECT_EQ(FileText("lamp_modes.arxml").toUtf8(), expected);
    EXPECT_EQ(NewFaultsSince(faults), QStringList());
    // The next case starts from the file as it was.
    if (c.undo) {
      c.undo();
      ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
      ASSERT_EQ(FileText("lamp_modes.arxml").toUtf8(), before);
    }
  }
}

// New, delete and a new initial mode, then OK: the deleted mode goes with its empty element, the
// new one is written in the file's form after the others, and the reference names the new initial.
TEST_F(ModeGroupEditsTest, ANewModeADeleteAndANewInitialModeWriteOnlyThose) {
  const FaultsOnDisk faults = Faults();
  const QByteArray before = FileText("lamp_modes.arxml").toUtf8();
  Play({[&](QDialog* d) {
          ClickMode(d, "Flash", mode_ctl::kInitialColumn);
          ClickMode(d, "Bright", mode_ctl::kNameColumn);
          ClickShown(d, VPopupChildList::kDelete);
          ClickShown(d, VPopupChildList::kNew);
          Click(d, kIdOk);
        },
        EditInItsSheet("Glow", "4")});
  EXPECT_EQ(OpenSheet("/LampModes/Lamp"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  ComPtr<IElement> group = Find("/LampModes/Lamp");
  EXPECT_EQ(ChildNames(group.Get(), kind::kModeDeclaration), (QStringList{"Dim", "Flash", "Glow"}));
  EXPECT_EQ(RefOf(group.Get(), Prop::InitialMode), "/LampModes/Lamp/Flash");
  EXPECT_EQ(ValueOf("/LampModes/Lamp/Glow"), "4");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QByteArray after = FileText("lamp_modes.arxml").toUtf8();
  EXPECT_EQ(after.count("\n"), after.count("\r\n"));
  EXPECT_FALSE(after.contains("Bright"));
  EXPECT_FALSE(after.contains("<ANNOTATIONS />"));
  EXPECT_TRUE(after.contains("\t\t\t\t\t\t\t<SHORT-NAME>Dim</SHORT-NAME>\r\n\t\t\t\t\t\t\t<ADMIN-DATA />\r\n"));
  EXPECT_TRUE(after.contains("<MODE-DECLARATION UUID=\"7e2a9c41-5b3d-4f60-8a17-2c9e4b6d0f05\"><SHORT-NAME>Flash</SHORT-NAME>"
                             "<VALUE>3</VALUE></MODE-DECLARATION>\r\n"));
  const qsizetype glow = after.indexOf("<SHORT-NAME>Glow</SHORT-NAME>");
  EXPECT_GT(glow, after.indexOf("<SHORT-NAME>Flash</SHORT-NAME>"));
  EXPECT_LT(glow, after.indexOf("</MODE-DECLARATIONS>"));
  // Everything after the group's modes is as it was.
  const auto tail = [](const QByteArray& text) { return text.mid(text.indexOf("</MODE-DECLARATIONS>")); };
  EXPECT_EQ(tail(after), tail(before));
  EXPECT_EQ(after.left(after.indexOf("<INITIAL-MODE-REF")), before.left(before.indexOf("<INITIAL-MODE-REF")));
  EXPECT_EQ(NewFaultsSince(faults), QStringList());
}

// A group whose initial mode is another group's mode shows it among its own, ticked, and leaves
// it where it is: OK without a change writes nothing; another initial mode changes only the
// reference. The borrowed mode is not taken out of the list while another element (here its own
// group) refers to it: the delete is refused with the names of the referrers.
TEST_F(ModeGroupEditsTest, AnInitialModeOfAnotherGroupIsShownAndLeftWhereItIs) {
  const QByteArray before = FileText("lamp_modes.arxml").toUtf8();
  struct Case {
    const char* what;
    std::function<void(QDialog*)> edit;
    QStringList shownAfter;
    const char* initial;
    QStringList messages;
  };
  const Case cases[] = {
      {"unchanged", [](QDialog*) {}, {"Dim 2 1", "Steady 0 "}, "/LampModes/Lamp/Dim", {}},
      {"Steady ticked", [](QDialog* d) { ClickMode(d, "Steady", mode_ctl::kInitialColumn); }, {"Dim 0 1", "Steady 2 "},
       "/LampModes/Borrowed/Steady", {}},
      {"the borrowed mode's delete refused, Steady ticked",
       [](QDialog* d) {
         ClickMode(d, "Dim", mode_ctl::kNameColumn);
         ClickShown(d, VPopupChildList::kDelete);
         ClickMode(d, "Steady", mode_ctl::kInitialColumn);
       },
       {"Dim 0 1", "Steady 2 "}, "/LampModes/Borrowed/Steady",
       {"/LampModes/Lamp/Dim cannot be deleted: these elements refer to it:\n\n- /LampModes/Lamp\n\nRemove or change these "
        "references first."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.texts.clear();
    QStringList shown, shownAfter;
    Play({[&](QDialog* d) {
      shown = ModeRows(d);
      c.edit(d);
      shownAfter = ModeRows(d);
      Click(d, kIdOk);
    }});
    EXPECT_EQ(OpenSheet("/LampModes/Borrowed"), kModalOk);
    EXPECT_EQ(boxes.texts, c.messages);
    EXPECT_EQ(shown, (QStringList{"Dim 2 1", "Steady 0 "}));
    EXPECT_EQ(shownAfter, c.shownAfter);
    EXPECT_EQ(RefOf(Find("/LampModes/Borrowed").Get(), Prop::InitialMode), c.initial);
    EXPECT_EQ(ChildNames(Find("/LampModes/Borrowed").Get(), kind::kModeDeclaration), QStringList{"Steady"});
    EXPECT_EQ(ChildNames(Find("/LampModes/Lamp").Get(), kind::kModeDeclaration), (QStringList{"Dim", "Bright", "Flash"}));
    EXPECT_EQ(RefOf(Find("/LampModes/Lamp").Get(), Prop::InitialMode), "/LampModes/Lamp/Dim");
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    const QByteArray after = FileText("lamp_modes.arxml").toUtf8();
    const qsizetype at = before.indexOf("<SHORT-NAME>Borrowed");
    EXPECT_EQ(after.left(at), before.left(at));
    QByteArray expected = before.mid(at);
    expected.replace("/LampModes/Lamp/Dim<", QByteArray(c.initial) + "<");
    EXPECT_EQ(after.mid(at), expected);
    // The next case starts from the file as it was.
    ASSERT_EQ(Find("/LampModes/Borrowed")->SetReference(Prop::InitialMode, Find("/LampModes/Lamp/Dim").Get()), S_OK);
  }
}

}  // namespace
}  // namespace interface_sheets_test
