// Ports made by the port dialog data and in the sheets, generated and checked by the console
// tools: their RTE calls declared in a header that compiles, and a clean workspace check.
#include "port_sheet_fixture.h"

namespace port_sheet_test {
namespace {

// The contract header generator on a component whose ports the port dialog data made: it
// declares the RTE calls of each port and element, and the header compiles; the workspace
// check finds nothing that it did not find before.
// The meter's runnable receives, sends and calls through ports still to be made: the workspace
// check reports them; once makePorts has made them (LevelIn requiring Light, StepOut providing
// Dimmer, Press requiring Switch) and the workspace is saved, the check reports nothing, and
// MRSwcGen -g c declares the RTE calls in a header that compiles. makePorts saves the workspace.
void ExpectMeterPortsGenerateAndCheck(const QString& folder, const std::function<void()>& makePorts) {
  const QString generator = QStringLiteral(MR_BINARY_DIR "/bin/MRSwcGen");
  const QString cc = QStandardPaths::findExecutable(QStringLiteral("cc"));
  const QString checker = QStringLiteral(MR_BINARY_DIR "/bin/MRWspChecker");
  if (!QFile::exists(generator) || !QFile::exists(checker) || cc.isEmpty())
    GTEST_SKIP() << "no generator, checker or C compiler";
  const QDir dir(folder);
  {
    QFile mcf(dir.filePath(QStringLiteral("Ports.mcf")));
    ASSERT_TRUE(mcf.open(QIODevice::WriteOnly));
    mcf.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n<MCF ARSCHEMA=\"431\">\n"
              "  <NAME>Ports</NAME>\n"
              "  <FILEREF>\n    <ARXML ROOTITEM=\"PACKAGE\">interfaces.arxml</ARXML>\n  </FILEREF>\n"
              "  <FILEREF>\n    <ARXML ROOTITEM=\"COMPONENTTYPE\">meter.arxml</ARXML>\n  </FILEREF>\n</MCF>\n");
  }
  auto run = [](const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(120000));
    return std::make_pair(p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll()));
  };
  // Before, the runnable's calls name ports that are not there yet: four errors and warnings of
  // the check (and each reference to nothing besides).
  const WorkspaceCheck before = CheckWorkspace(dir.filePath(QStringLiteral("Ports.mcf")), QStringLiteral("Meter"));
  QStringList checked = before.findings;
  checked.removeIf([](const QString& f) { return f.startsWith(QLatin1String("unresolved ")); });
  EXPECT_EQ(checked.size(), 4) << before.Text();
  makePorts();
  if (::testing::Test::HasFatalFailure()) return;
  // After, nothing is left to report.
  const WorkspaceCheck after = CheckWorkspace(dir.filePath(QStringLiteral("Ports.mcf")), QStringLiteral("Meter"));
  EXPECT_TRUE(after.findings.isEmpty()) << after.Text();
  const QString out = dir.filePath(QStringLiteral("out"));
  const auto [code, text] = run(generator, {QStringLiteral("-d"), dir.filePath(QStringLiteral("Ports.mcf")),
                                            QStringLiteral("-m"), QStringLiteral("Meter"), QStringLiteral("-g"),
                                            QStringLiteral("c"), QStringLiteral("-o"), out});
  ASSERT_EQ(code, 0) << text.toStdString();
  QFile header(out + QStringLiteral("/Rte_Meter.h"));
  ASSERT_TRUE(header.open(QIODevice::ReadOnly)) << text.toStdString();
  const QString declared = QString::fromUtf8(header.readAll());
  for (const char* call : {"Rte_Read_LevelIn_Level", "Rte_Receive_LevelIn_Blinks", "Rte_Write_StepOut_Step",
                           "Rte_Call_Press_Toggle"})
    EXPECT_TRUE(declared.contains(QLatin1String(call))) << call << "\n" << declared.toStdString();
  // Compiled against the platform types an RTE gives.
  const QString stub = dir.filePath(QStringLiteral("stub"));
  QDir().mkpath(stub);
  QFile rte(stub + QStringLiteral("/Rte.h"));
  ASSERT_TRUE(rte.open(QIODevice::WriteOnly));
  rte.write("#ifndef RTE_H\n#define RTE_H\ntypedef unsigned char boolean;\ntypedef unsigned char uint8;\n"
            "typedef unsigned short uint16;\ntypedef unsigned int uint32;\ntypedef signed char sint8;\n"
            "typedef signed short sint16;\ntypedef signed int sint32;\ntypedef float float32;\n"
            "typedef double float64;\ntypedef uint8 Std_ReturnType;\n#define RTE_E_OK ((Std_ReturnType)0U)\n#endif\n");
  rte.close();
  QFile c(dir.filePath(QStringLiteral("use.c")));
  ASSERT_TRUE(c.open(QIODevice::WriteOnly));
  c.write("#include \"Rte_Meter.h\"\n");
  c.close();
  const auto [ccCode, complaints] =
      run(cc, {QStringLiteral("-std=c99"), QStringLiteral("-Wall"), QStringLiteral("-Werror"),
               QStringLiteral("-fsyntax-only"), QStringLiteral("-I"), out, QStringLiteral("-I"), stub, c.fileName()});
  EXPECT_EQ(ccCode, 0) << complaints.toStdString();
}


TEST_F(PortTest, PortsMadeHereGetTheirRteCallsAndPassTheWorkspaceCheck) {
  struct NewPort {
    const char* name;
    const char* iface;
    int direction;
  } ports[] = {{"LevelIn", "Light", 1}, {"StepOut", "Dimmer", 0}, {"Press", "Switch", 1}};
  ExpectMeterPortsGenerateAndCheck(dir.path(), [&] {
    for (const NewPort& n : ports) {
      VSmartPtr<VPortPrototypeDlgData> port = VPortPrototypeDlgData::NewPortOf(Item("/Swcs/Body/Meter"), 0);
      ASSERT_TRUE(port->Load());
      port->SetName(QLatin1String(n.name));
      port->SetPortInterface(Ref(QStringLiteral("/Interfaces/") + QLatin1String(n.iface)));
      port->SetDirection(n.direction);
      ASSERT_EQ(port->Validate(), -1) << n.name;
      ASSERT_TRUE(StoreInChangeSet(port.Get()));
    }
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  });
}

// The same ports made as the user makes them: "New" from the three interfaces in the meter's
// port list, then each renamed and given its direction in the sheet beside the list, and OK.
TEST_F(PortTest, PortsMadeInTheSheetsGetTheirRteCallsAndPassTheWorkspaceCheck) {
  ExpectMeterPortsGenerateAndCheck(dir.path(), [&] {
    auto* config = new VComponentTypeDlgConfig;
    config->SetObject(Item(QStringLiteral("/Swcs/Body/Meter")));
    config->SetPortsOnly(true);
    VComponentTypePropSheet sheet{VSmartPtr<VDialogConfig>(config)};
    QStringList made;
    Script([&](QDialog* d) {
      if (auto* select = dynamic_cast<VDataSelectDlgBase*>(d)) {
        QItemSelectionModel* selection = select->List()->selectionModel();
        selection->clearSelection();
        for (int row = 0; row < select->Model().rowCount(); ++row)
          if (QStringList{"Light", "Dimmer", "Switch"}.contains(select->Model().Rows()[std::size_t(row)].name))
            selection->select(select->Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Click(d, kIdOk);
        return;
      }
      if (d != &sheet) {
        Click(d, kIdCancel);
        return;
      }
      auto* page = dynamic_cast<VPortPrototypeListPropPage_AR4*>(ShowTab(d, QStringLiteral("Application Ports")));
      ASSERT_TRUE(page);
      for (QAction* a : page->NewMenu()->actions())
        if (a->data().toInt() == port_list_ctl::kNewFromInterface) a->trigger();
      for (int r = 0; r < page->List()->GetItemCount(); ++r) made << page->List()->GetItemText(r, 0);
      const struct {
        const char* row;
        const char* name;
        int radio;
      } edits[] = {{"Light", "LevelIn", port_ctl::kRequireRadio},
                   {"Dimmer", "StepOut", port_ctl::kProvideRadio},
                   {"Switch", "Press", port_ctl::kRequireRadio}};
      for (const auto& e : edits) {
        // A click on the row, as the user makes it: the port shown before is taken in first.
        VSelectionNotifyListCtrl* list = page->List();
        for (int r = 0; r < list->GetItemCount(); ++r)
          if (list->GetItemText(r, 0) == QLatin1String(e.row))
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(r, 0)).center());
        VMerovanDataNestedPropSheet* nested = page->GetCurrentNestedSheet();
        ASSERT_TRUE(nested && nested->GetPageCount() > 0);
        QWidget* main = nested->GetPage(0);
        ASSERT_EQ(EditOf(main, port_ctl::kNameEdit)->text(), QLatin1String(e.row));
        Retype(main, port_ctl::kNameEdit, QLatin1String(e.name));
        Click(main, e.radio);
      }
      // The last edit goes in with OK.
      Click(d, kIdOk);
    });
    ASSERT_EQ(sheet.DoModal(), kModalOk) << boxes.texts.join("|").toStdString();
    made.sort();
    EXPECT_EQ(made.join(u','), QStringLiteral("Dimmer,Light,Switch"));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  });
}

}  // namespace
}  // namespace port_sheet_test
