// "Export to XML" and "Import from XML" as users run them: through the scripted modal runner, on
// workspaces of fixture files. The export of an ECU project holds what MRImEx exports of it; that
// export imports into an empty workspace; the admission of files to the import list; a failed
// import changes nothing; AUTOSAR 3 files switch the import to its AUTOSAR 3 mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

#include "core/constants/workspace_option_keys.h"
#include "core/object/data_manager.h"
#include "platform/gui/resizing_windows.h"
#include "platform/imex/arxml_reader.h"
#include "platform/objsrv/roles.h"
#include "platform/xml/doctree.h"
#include "tests/reporting/report_workspace.h"
#include "dialogs/exchange/xml_export_dialog.h"
#include "dialogs/exchange/xml_import_dialog.h"
#include "tests/schema_check.h"
#include "tests/util/output_sink.h"
#include "tests/util/screenshot.h"
#include "tests/util/scripted_runner.h"
#include "util/file_ops.h"
#include "tests/file_bytes.h"

using mr::com::ComPtr;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;

namespace {

void EnsureExchangeTestApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test_dialogs";
  static char* argv[] = {name, nullptr};
  static QTemporaryDir home;
  QStandardPaths::setTestModeEnabled(true);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
  new QApplication(argc, argv);
}

void CollectExchangePaths(const mr::xml::DocTree& t, mr::xml::NodeId pkgs, const QString& at, QStringList* out) {
  using namespace mr::xml;
  const NameId pkg = Names::Intern("AR-PACKAGE"), sn = Names::Intern("SHORT-NAME"), elements = Names::Intern("ELEMENTS"),
               sub = Names::Intern("AR-PACKAGES");
  for (NodeId p = t.FirstChildElement(pkgs, pkg); p != kNoNode; p = t.NextSiblingElement(p, pkg)) {
    const QString pp = at + u'/' + t.ElementQText(t.FirstChildElement(p, sn));
    if (NodeId e = t.FirstChildElement(p, elements); e != kNoNode)
      for (NodeId c = t.FirstChildElement(e); c != kNoNode; c = t.NextSiblingElement(c))
        if (NodeId s = t.FirstChildElement(c, sn); s != kNoNode) out->append(pp + u'/' + t.ElementQText(s));
    if (NodeId s = t.FirstChildElement(p, sub); s != kNoNode) CollectExchangePaths(t, s, pp, out);
  }
}

// The paths of the packageable elements of an AUTOSAR XML file, sorted.
QStringList ElementPathsOf(const QString& file) {
  mr::xml::DocTree t;
  if (!mr::imex::ReadArxmlFile(file, t).ok || t.Root() == mr::xml::kNoNode) return {QStringLiteral("unreadable")};
  QStringList out;
  if (auto pkgs = t.FirstChildElement(t.Root(), mr::xml::Names::Intern("AR-PACKAGES")); pkgs != mr::xml::kNoNode)
    CollectExchangePaths(t, pkgs, QString(), &out);
  out.sort();
  return out;
}

class XmlExchangeDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureExchangeTestApp();
    VXMLImport::ClearLastImportList();
    ASSERT_TRUE(out.isValid());
  }
  void TearDown() override {
    SetModalDialogRunner({});
    SetXmlImportChoices({});
    VXMLImport::ClearLastImportList();
    GetDataManager()->ClearModel();
  }
  void Use(ReportWorkspace& w) { GetDataManager()->SetModel(ComPtr<mr::objsrv::IModel>(w.t.Root())); }
  // Runs the dialog; `act` does what the user does while it is open (it stays open when the
  // result is still 0 afterwards: then it is cancelled).
  int RunModalWith(QDialog* dialog, const std::function<void()>& act, const char* shot = nullptr) {
    SetModalDialogRunner([this, dialog, act, shot](QDialog* d) {
      d->setResult(0);
      d->show();
      QApplication::processEvents();
      if (d == dialog) {
        act();
        stayedOpen = d->result() == 0;
        if (shot) KeepScreenshot(d, QString::fromLatin1(shot));
      }
      const int r = d->result();
      d->hide();
      return r == 0 ? kModalCancel : r;
    });
    return 0;
  }
  ComPtr<ICollection> EcuProjectSelection(ReportWorkspace& w) {
    ComPtr<IElement> project;
    EXPECT_EQ(w.t.Root()->FindByTypeAndName(mr::objsrv::kind::kEcuProject, "BodyProject", &project), S_OK);
    ComPtr<ICollection> c;
    w.t.Root()->CreateCollection(&c);
    if (project) c->Add(project.Get());
    return c;
  }
  // Without the consistency screening (the fixtures' ECU project is not complete).
  int Export(ComPtr<ICollection> objects, const QString& path, bool check = false) {
    VXMLExport dialog(std::move(objects), check);
    RunModalWith(&dialog, [&] {
      dialog.findChild<QLineEdit*>(QString::number(VXMLExport::kPath))->setText(path);
      dialog.OnOK();
    }, "xml_export_dialog");
    return dialog.DoModal();
  }
  // Adds the files in the dialog and presses "Import" when asked.
  int Import(const QStringList& files, bool press = true, int mode = 0, QStringList* listed = nullptr,
             int* modeSeen = nullptr) {
    VXMLImport dialog(nullptr);
    RunModalWith(&dialog, [&] {
      for (const QString& f : files) dialog.AddPath(f, false);
      if (listed) *listed = dialog.ListedPaths();
      if (modeSeen) *modeSeen = dialog.ImportMode();
      KeepScreenshot(&dialog, QStringLiteral("xml_import_dialog"));
      if (press) dialog.OnOK();
    });
    return dialog.Run(true, mode, false) ? IDOK : IDCANCEL;
  }
  QString Data(const char* name) const { return QStringLiteral(MR_TEST_DATA "/arxml/") + QString::fromUtf8(name); }

  ReportWorkspace ws;
  QTemporaryDir out;
  ScriptedRunner boxes;
  bool stayedOpen = false;
};

// The dialog's export of an ECU project names the elements MRImEx exports of it; imported into
// an empty workspace through the dialog, they are all there.
TEST_F(XmlExchangeDialogTest, AnEcuProjectExportsAsMRImExDoesAndImportsIntoAnEmptyWorkspace) {
  ASSERT_TRUE(ws.Open({"ecu_editors/types.arxml", "ecu_editors/swcs.arxml", "ecu_editors/system.arxml"}));
  Use(ws);
  RecordingOutputWindow exportLines;
  const QString exported = out.filePath(QStringLiteral("BodyProject_sys.arxml"));
  EXPECT_EQ(Export(EcuProjectSelection(ws), exported), IDOK) << boxes.Firsts().toStdString();
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.Firsts().toStdString();
  const QString byTool = out.filePath(QStringLiteral("tool.arxml"));
  QProcess tool;
  tool.start(QStringLiteral(MR_BINARY_DIR "/bin/MRImEx"),
             {QStringLiteral("-d"), ws.dir.filePath(QStringLiteral("W.mcf")), QStringLiteral("-ot"), QStringLiteral("ECUProject"),
              QStringLiteral("-ef"), byTool});
  ASSERT_TRUE(tool.waitForFinished(30000));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  // "Don't export external elements" unticked (the default): what MRImEx exports of the kind,
  // and what it refers to besides, so that nothing the workspace holds is left outside.
  const QStringList paths = ElementPathsOf(exported);
  EXPECT_FALSE(paths.isEmpty());
  for (const QString& p : ElementPathsOf(byTool)) EXPECT_TRUE(paths.contains(p)) << p.toStdString();
  EXPECT_GT(paths.size(), ElementPathsOf(byTool).size()) << "the project's references go along";
  for (const QString& line : exportLines.Text(kOutputViewAction).split(u'\n')) {
    if (!line.contains(u"is referred to by the export but not in it"_qs)) continue;
    EXPECT_FALSE(ws.Find(line.section(u' ', 0, 0))) << line.toStdString();
  }
  GetDataManager()->ClearModel();

  ReportWorkspace empty;
  ASSERT_TRUE(empty.Open({}));
  Use(empty);
  EXPECT_EQ(Import({exported}), IDOK) << boxes.Firsts().toStdString();
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.Firsts().toStdString();
  for (const QString& p : paths) EXPECT_TRUE(empty.Find(p)) << p.toStdString();
  EXPECT_EQ(VXMLImport::LastImportList(), QStringList{exported});
}

// A refused path keeps the dialog open with what the user chose; the options reach the file.
TEST_F(XmlExchangeDialogTest, ExportRefusalsKeepTheDialogOpen) {
  ASSERT_TRUE(ws.Open({"ecu_editors/types.arxml", "ecu_editors/swcs.arxml", "ecu_editors/system.arxml"}));
  Use(ws);
  for (const QString& path : {out.filePath(QStringLiteral("notes.txt")), out.filePath(QStringLiteral(".arxml")),
                              ws.dir.filePath(QStringLiteral("ecu_editors_system.arxml"))}) {
    boxes.texts.clear();
    const QByteArray before = mr::test::FileBytes(path);
    boxes.answers = {IDYES};  // overwrite: yes (the workspace's own file is refused all the same)
    EXPECT_EQ(Export(EcuProjectSelection(ws), path), IDCANCEL) << path.toStdString();
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(boxes.texts.isEmpty()) << path.toStdString();
    EXPECT_EQ(mr::test::FileBytes(path), before);
  }
  // With the screening the user is asked about the incomplete project; "No" leaves it out, and
  // then nothing is written.
  boxes.texts.clear();
  EXPECT_EQ(Export(EcuProjectSelection(ws), out.filePath(QStringLiteral("screened.arxml")), true), IDOK);
  EXPECT_EQ(boxes.Firsts(), u"EcuProject <BodyProject> is inconsistent.");
  EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("screened.arxml"))));
  // An upper-case extension is an AUTOSAR XML file name.
  boxes.texts.clear();
  const QString upper = out.filePath(QStringLiteral("Body.XML"));
  EXPECT_EQ(Export(EcuProjectSelection(ws), upper), IDOK) << boxes.Firsts().toStdString();
  EXPECT_TRUE(QFileInfo::exists(upper));
}

// The ECU project with its package: the end-to-end protection set beside it goes along unless
// "Don't export End-to-End Protection" is set.
TEST_F(XmlExchangeDialogTest, DontExportEndToEndProtectionReachesTheFile) {
  ASSERT_TRUE(ws.Open({"ecu_editors/types.arxml", "ecu_editors/swcs.arxml", "ecu_editors/system.arxml"}));
  Use(ws);
  for (bool skip : {false, true}) {
    ComPtr<ICollection> objects = EcuProjectSelection(ws);
    objects->Add(ws.Find(QStringLiteral("/Body/Ecu")).Get());
    const QString path = out.filePath(skip ? QStringLiteral("without.arxml") : QStringLiteral("with.arxml"));
    VXMLExport dialog(objects, false);
    RunModalWith(&dialog, [&] {
      dialog.findChild<QLineEdit*>(QString::number(VXMLExport::kPath))->setText(path);
      dialog.findChild<QCheckBox*>(QString::number(VXMLExport::kNoEndToEnd))->setChecked(skip);
      dialog.OnOK();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK) << boxes.Firsts().toStdString();
    const QByteArray text = mr::test::FileBytes(path);
    EXPECT_TRUE(text.contains("<SYSTEM>") || text.contains("<SYSTEM "));
    EXPECT_EQ(text.contains("END-TO-END-PROTECTION-SET"), !skip);
  }
}

// Ticked, "Don't export external elements" leaves what the project refers to out of the file
// and names each such element in the output window.
TEST_F(XmlExchangeDialogTest, DontExportExternalElementsLeavesTheReferencesOutAndNamesThem) {
  ASSERT_TRUE(ws.Open({"ecu_editors/types.arxml", "ecu_editors/swcs.arxml", "ecu_editors/system.arxml"}));
  Use(ws);
  RecordingOutputWindow window;
  const QString path = out.filePath(QStringLiteral("alone.arxml"));
  VXMLExport dialog(EcuProjectSelection(ws), false);
  RunModalWith(&dialog, [&] {
    dialog.findChild<QLineEdit*>(QString::number(VXMLExport::kPath))->setText(path);
    dialog.findChild<QCheckBox*>(QString::number(VXMLExport::kNoExternal))->setChecked(true);
    dialog.OnOK();
  });
  ASSERT_EQ(dialog.DoModal(), IDOK) << boxes.Firsts().toStdString();
  QStringList outside;
  for (const QString& line : window.Text(kOutputViewAction).split(u'\n'))
    if (line.contains(u"is referred to by the export but not in it"_qs)) outside << line.section(u' ', 0, 0);
  EXPECT_FALSE(outside.isEmpty());
  const QStringList held = ElementPathsOf(path);
  for (const QString& p : outside) EXPECT_FALSE(held.contains(p)) << p.toStdString();
  for (const QString& finding : mr::test::SchemaFindings(path)) ADD_FAILURE() << finding.toStdString();
  EXPECT_TRUE(std::any_of(outside.cbegin(), outside.cend(), [&](const QString& p) { return bool(ws.Find(p)); }))
      << "elements of the workspace the project refers to are named";
}

// A component type whose runnable reads a mode through an instance reference, exported with what
// it refers to: the export names nothing as left out ("/" for the instance reference's own
// element was), and holds the interface the instance reference's target lies in.
TEST_F(XmlExchangeDialogTest, AnInstanceReferenceIsFollowedToItsTargetsAndNamesNoEmptyPath) {
  ASSERT_TRUE(ws.Open({"runnables/wiper.arxml"}));
  Use(ws);
  RecordingOutputWindow window;
  ComPtr<ICollection> selection;
  ws.t.Root()->CreateCollection(&selection);
  ComPtr<IElement> type = ws.Find(QStringLiteral("/Body/Wiper/SwComponentTypes/WiperControl"));
  ASSERT_TRUE(type);
  selection->Add(type.Get());
  const QString path = out.filePath(QStringLiteral("wiper control.arxml"));
  VXMLExport dialog(selection, false);
  RunModalWith(&dialog, [&] {
    dialog.findChild<QLineEdit*>(QString::number(VXMLExport::kPath))->setText(path);
    // The dialog keeps the options of its last run.
    dialog.findChild<QCheckBox*>(QString::number(VXMLExport::kNoExternal))->setChecked(false);
    dialog.OnOK();
  });
  ASSERT_EQ(dialog.DoModal(), IDOK) << boxes.Firsts().toStdString();
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.Firsts().toStdString();
  const QString lines = window.Text(kOutputViewAction);
  EXPECT_FALSE(lines.contains(u"is referred to by the export but not in it"_qs)) << lines.toStdString();
  EXPECT_TRUE(ElementPathsOf(path).contains(u"/Body/Shared/PortInterfaces/If_WiperMode"_qs));
  for (const QString& finding : mr::test::SchemaFindings(path)) ADD_FAILURE() << finding.toStdString();
}

// The import's warning that imported elements are inconsistent sends the user to the
// consistency messages: they name each such element with its path.
TEST_F(XmlExchangeDialogTest, InconsistentImportedElementsAreListedWithTheirPaths) {
  ASSERT_TRUE(ws.Open({"ecu_editors/types.arxml"}));
  Use(ws);
  const QString file = out.filePath(QStringLiteral("broken_delivery.arxml"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_4-3-0.xsd\">\n<AR-PACKAGES><AR-PACKAGE>"
            "<SHORT-NAME>Delivery</SHORT-NAME><ELEMENTS><SENDER-RECEIVER-INTERFACE><SHORT-NAME>BrokenIf</SHORT-NAME>"
            "<IS-SERVICE>false</IS-SERVICE><DATA-ELEMENTS><VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Value</SHORT-NAME>"
            "<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Nowhere/Missing_T</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>"
            "</DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE></ELEMENTS></AR-PACKAGE></AR-PACKAGES>\n</AUTOSAR>\n");
  }
  RecordingOutputWindow window;
  VXMLImport dialog(nullptr);
  RunModalWith(&dialog, [&] {
    dialog.AddPath(file, false);
    dialog.findChild<QCheckBox*>(QString::number(VXMLImport::kConsistencyCheck))->setChecked(true);
    dialog.OnOK();
  });
  ASSERT_TRUE(dialog.Run(true, 0, false)) << boxes.Firsts().toStdString();
  const QString messages = window.Text(kOutputViewConsistency);
  EXPECT_TRUE(messages.contains(u"/Delivery/BrokenIf"_qs)) << messages.toStdString() << window.Text().toStdString();
}

struct AdmissionCase {
  const char* name;
  std::vector<const char*> files;  // added in order ("" an empty path, "missing" a missing file)
  int mode;
  int listed;           // files in the list afterwards
  const char* message;  // first line of the last box, empty for none
};

TEST_F(XmlExchangeDialogTest, AdmissionMessages) {
  ASSERT_TRUE(ws.Open({"interfaces.arxml"}));
  Use(ws);
  const AdmissionCase cases[] = {
      {"empty path", {""}, 0, 0, "A valid AUTOSAR XML file has to be selected."},
      {"missing file", {"missing"}, 0, 0, "A valid AUTOSAR XML file has to be selected."},
      {"no AUTOSAR file", {"xml_exchange/not_autosar.xml"}, 0, 0, "A valid AUTOSAR XML file has to be selected."},
      {"listed twice", {"components.arxml", "components.arxml"}, 0, 1, "The selected file is already in the list."},
      {"second ECU extract", {"ecu_editors/system.arxml", "ar3/can_321_one_ecu.arxml"}, 0, 1, ""},
      {"second AUTOSAR 4 extract", {"ecu_editors/system.arxml", "communication/system.arxml"}, 0, 1,
       "The import list already contains an ECU-Extract file."},
      {"two ECU instances in AUTOSAR 4", {"xml_exchange/two_ecu_instances.arxml"}, 0, 0,
       "AUTOSAR 4 import of System-Description containing multiple ECU Instances is not supported."},
      {"AUTOSAR 3 in mode 2", {"ar3/can_321_one_ecu.arxml"}, 2, 0,
       "The specified file can't be imported because its AUTOSAR version does not match the workspace's design mode."},
      {"AUTOSAR 3 design file", {"ar3/types_302.arxml"}, 0, 0,
       "Import AUTOSAR files of version 3 into a AUTOSAR 4 workspace is only allowed for system description and ECU "
       "extracts without communication."},
      {"not a system template in mode 1", {"components.arxml"}, 1, 0, "Current special import can only import System Template files."},
      {"system template in mode 1", {"communication/network.arxml"}, 1, 1, ""},
  };
  for (const AdmissionCase& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.texts.clear();
    QStringList files;
    for (const char* f : c.files)
      files << (QString::fromUtf8(f).isEmpty() ? QString() : QString::fromUtf8(f) == u"missing" ? out.filePath("none.arxml") : Data(f));
    QStringList listed;
    Import(files, false, c.mode, &listed);
    EXPECT_EQ(listed.size(), c.listed);
    const QString last = boxes.texts.isEmpty() ? QString() : boxes.texts.back().section(u'\n', 0, 0);
    if (QString::fromUtf8(c.message).isEmpty()) {
      // An AUTOSAR 3 file after an AUTOSAR 4 one: both generations named once, nothing else.
      if (!boxes.texts.isEmpty()) {
        EXPECT_TRUE(last.startsWith(u"Import AUTOSAR files of version 3 and 4")) << last.toStdString();
      }
    } else {
      EXPECT_EQ(last.toStdString(), c.message);
    }
  }
}

// A failed import changes no file and no element; the dialog stays open with its list.
TEST_F(XmlExchangeDialogTest, AFailedImportChangesNothing) {
  ASSERT_TRUE(ws.Open({"components.arxml", "interfaces.arxml"}));
  Use(ws);
  // The workspace's component types, one of them changed: a clash the import refuses (alike,
  // they would be the workspace's own).
  const QString file = out.filePath(QStringLiteral("again.arxml"));
  {
    QByteArray text = mr::test::FileBytes(Data("components.arxml"));
    ASSERT_TRUE(text.contains("<QUEUE-LENGTH>1</QUEUE-LENGTH>"));
    text.replace("<QUEUE-LENGTH>1</QUEUE-LENGTH>", "<QUEUE-LENGTH>2</QUEUE-LENGTH>");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  const QByteArray delivered = mr::test::FileBytes(file);
  QDir folder(ws.dir.path());
  QMap<QString, QByteArray> before;
  for (const QString& n : folder.entryList(QDir::Files)) before.insert(n, mr::test::FileBytes(folder.filePath(n)));
  QStringList listed;
  EXPECT_EQ(Import({file}, true, 0, &listed), IDCANCEL);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(listed.size(), 1);
  ASSERT_FALSE(boxes.texts.isEmpty());
  EXPECT_TRUE(boxes.texts.back().contains(u"is already in the workspace")) << boxes.texts.back().toStdString();
  QMap<QString, QByteArray> after;
  for (const QString& n : folder.entryList(QDir::Files)) after.insert(n, mr::test::FileBytes(folder.filePath(n)));
  EXPECT_EQ(after, before);
  EXPECT_EQ(mr::test::SaveChecked(ws.t.Root()), S_OK);
  EXPECT_EQ(mr::test::FileBytes(file), delivered);
}

// An AUTOSAR 3 system description switches the dialog to its AUTOSAR 3 mode; of two ECU
// instances the user's choice is imported; removing the file goes back to the plain mode.
TEST_F(XmlExchangeDialogTest, Autosar3SystemDescriptionAsksForItsEcuInstance) {
  ASSERT_TRUE(ws.Open({"interfaces.arxml"}));
  Use(ws);
  const QString file = out.filePath(QStringLiteral("can.arxml"));
  ASSERT_TRUE(QFile::copy(Data("ar3/can_321_two_ecus.arxml"), file));
  QStringList offered;
  SetXmlImportChoices({[&](const QStringList& names, QString* chosen) {
                         offered = names;
                         *chosen = QStringLiteral("DoorEcu");
                         return IDOK;
                       },
                       {}});
  int modeSeen = -1;
  {
    VXMLImport dialog(nullptr);
    RunModalWith(&dialog, [&] {
      dialog.AddPath(file, false);
      modeSeen = dialog.ImportMode();
      EXPECT_TRUE(dialog.findChild<QWidget*>(QString::number(VXMLImport::kNullByte))->isVisibleTo(&dialog));
      EXPECT_FALSE(dialog.findChild<QWidget*>(QString::number(VXMLImport::kSubstitute))->isEnabled());
      dialog.findChild<QTreeWidget*>(QString::number(VXMLImport::kList))->setCurrentItem(
          dialog.findChild<QTreeWidget*>(QString::number(VXMLImport::kList))->topLevelItem(0));
      dialog.OnRemove();
      EXPECT_EQ(dialog.ImportMode(), 0);
      dialog.AddPath(file, false);
      dialog.OnOK();
    });
    EXPECT_TRUE(dialog.Run(true, 0, false)) << boxes.Firsts().toStdString();
  }
  EXPECT_EQ(modeSeen, 3);
  EXPECT_EQ(offered, (QStringList{QStringLiteral("DoorEcu"), QStringLiteral("GatewayEcu")}));
  EXPECT_TRUE(ws.Find(QStringLiteral("/Communication/Ecus/DoorEcu")));
  EXPECT_FALSE(ws.Find(QStringLiteral("/Communication/Ecus/GatewayEcu")));
  EXPECT_EQ(mr::test::FileBytes(file), mr::test::FileBytes(Data("ar3/can_321_two_ecus.arxml")));
}

// A file list names files relative to itself; missing ones are left out without a word.
TEST_F(XmlExchangeDialogTest, AFileListAddsTheFilesItNames) {
  ASSERT_TRUE(ws.Open({"interfaces.arxml"}));
  Use(ws);
  for (const char* f : {"components.arxml", "datatypes.arxml"}) QFile::copy(Data(f), out.filePath(QString::fromUtf8(f)));
  QFile list(out.filePath(QStringLiteral("files.txt")));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write("components.arxml\r\ngone.arxml\r\n\r\ndatatypes.arxml\r\n");
  list.close();
  QStringList listed;
  Import({list.fileName()}, false, 0, &listed);
  EXPECT_EQ(listed, (QStringList{out.filePath(QStringLiteral("components.arxml")), out.filePath(QStringLiteral("datatypes.arxml"))}));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.Firsts().toStdString();
}

// An ECU project of the configurator names its service-components and AUTOSAR folders and its
// variant set in its project file. Importing a service component of the folder brings the variant
// set along and stamps the project's record of the file with the file's time; the folder files come
// in read-only while the service files are loaded from outside, else as files of the workspace.
TEST_F(XmlExchangeDialogTest, ConfiguratorFilesBringTheVariantSetAndStampTheServiceComponentRecord) {
  auto put = [&](const QString& name, const QByteArray& text) {
    QDir().mkpath(QFileInfo(out.filePath(name)).absolutePath());
    QFile f(out.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  };
  put(QStringLiteral("Project.mpa"),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ProjectAssistant>\r\n"
      "\t<Folders>\r\n\t\t<ServiceComponents>services</ServiceComponents>\r\n\t\t<AUTOSAR>autosar</AUTOSAR>\r\n"
      "\t</Folders>\r\n\t<Variance>\r\n\t\t<EvaluatedVariantSet ARPath=\"/Variants/Full\" File=\"variants\\Full.arxml\" />\r\n"
      "\t</Variance>\r\n</ProjectAssistant>\r\n");
  put(QStringLiteral("services/Svc.arxml"), mr::test::FileBytes(Data("ws/extern/service.arxml")));
  const QByteArray head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://autosar.org/schema/r4.0 "
      "AUTOSAR_4-3-0.xsd\">\n  <AR-PACKAGES>\n";
  put(QStringLiteral("autosar/Units.arxml"),
      head + "    <AR-PACKAGE UUID=\"5d0e8f7a-1c2b-4e3d-8a9f-6b5c4d3e2f10\">\n      <SHORT-NAME>BswUnits</SHORT-NAME>\n"
             "      <ELEMENTS>\n        <UNIT UUID=\"5d0e8f7a-1c2b-4e3d-8a9f-6b5c4d3e2f11\"><SHORT-NAME>Ms</SHORT-NAME></UNIT>\n"
             "      </ELEMENTS>\n    </AR-PACKAGE>\n  </AR-PACKAGES>\n</AUTOSAR>\n");
  put(QStringLiteral("variants/Full.arxml"),
      head + "    <AR-PACKAGE>\n      <SHORT-NAME>Variants</SHORT-NAME>\n      <ELEMENTS>\n"
             "        <EVALUATED-VARIANT-SET><SHORT-NAME>Full</SHORT-NAME></EVALUATED-VARIANT-SET>\n"
             "      </ELEMENTS>\n    </AR-PACKAGE>\n  </AR-PACKAGES>\n</AUTOSAR>\n");
  const QString service = out.filePath(QStringLiteral("services/Svc.arxml"));
  const QString units = out.filePath(QStringLiteral("autosar/Units.arxml"));
  struct Case {
    bool loadExternal;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loadExternal ? "service files loaded from outside" : "service files in the workspace");
    ReportWorkspace w;
    ASSERT_TRUE(w.Open({"interfaces.arxml"}));
    Use(w);
    if (c.loadExternal) {
      ASSERT_EQ(w.t.Root()->WriteSetting(kSectionMisc, kOptLoadExternalServiceFiles, QStringLiteral("1"), nullptr), S_OK);
    }
    ComPtr<IElement> ecu = w.t.Create(mr::objsrv::kind::kEcuProject, w.t.Package(QStringLiteral("Projects")), QStringLiteral("Ecu"));
    ASSERT_TRUE(ecu);
    ASSERT_EQ(ecu->SetProperty(mr::objsrv::Prop::ProjectAssistantFile, out.filePath(QStringLiteral("Project.mpa"))), S_OK);
    ComPtr<IElement> record;
    ASSERT_EQ(ecu->CreateChild(mr::objsrv::kind::kObservedFile, QString(), -1, &record), S_OK);
    ASSERT_EQ(record->SetProperty(mr::objsrv::Prop::FileName, QStringLiteral("Svc.arxml")), S_OK);
    ASSERT_EQ(record->SetProperty(mr::objsrv::Prop::TimeStamp, QStringLiteral("2020-01-01_00:00:00")), S_OK);
    EXPECT_EQ(Import({service, units}), IDOK) << boxes.Firsts().toStdString();
    auto readOnly = [&](const char* path) {
      ComPtr<IElement> e = w.Find(QString::fromLatin1(path));
      VARIANT_BOOL ro = VARIANT_FALSE;
      if (e) e->GetReadOnly(&ro);
      return e ? (ro ? 1 : 0) : -1;
    };
    EXPECT_EQ(readOnly("/ServiceComponents/NvM"), c.loadExternal ? 1 : 0);
    EXPECT_EQ(readOnly("/BswUnits/Ms"), c.loadExternal ? 1 : 0);
    EXPECT_EQ(readOnly("/Variants/Full"), 0);
    QVariant stamp;
    record->GetProperty(mr::objsrv::Prop::TimeStamp, &stamp);
    EXPECT_EQ(stamp.toString(), GetFileTimeText(service));
    EXPECT_EQ(mr::test::FileBytes(service), mr::test::FileBytes(Data("ws/extern/service.arxml")));
    GetDataManager()->ClearModel();
  }
}

// "Replace legacy Data Types" after an import that brings the AUTOSAR platform types moves the
// workspace's references from its legacy types to them; off, they stay.
TEST_F(XmlExchangeDialogTest, ReplaceLegacyDataTypesMovesTheReferencesAfterTheImport) {
  for (bool replace : {true, false}) {
    SCOPED_TRACE(replace ? "replace" : "keep");
    VXMLImport::ClearLastImportList();
    ReportWorkspace w;
    ASSERT_TRUE(w.Open({"legacy_types/legacy_types.arxml", "legacy_types/legacy_constrs.arxml", "legacy_types/users.arxml"}));
    Use(w);
    QTemporaryDir files;
    QStringList paths;
    for (const char* f : {"autosar_types.arxml", "autosar_constrs.arxml"}) {
      paths << QDir(files.path()).filePath(QString::fromLatin1(f));
      ASSERT_TRUE(QFile::copy(Data("legacy_types/") + QString::fromLatin1(f), paths.back()));
    }
    VXMLImport dialog(nullptr);
    RunModalWith(&dialog, [&] {
      for (const QString& f : paths) dialog.AddPath(f, false);
      dialog.findChild<QCheckBox*>(QString::number(VXMLImport::kReplaceLegacy))->setChecked(replace);
      dialog.OnOK();
    });
    EXPECT_TRUE(dialog.Run(true, 0, false)) << boxes.Firsts().toStdString();
    QString type, constraint;
    ComPtr<IElement> user = w.Find(QStringLiteral("/Interfaces/LampState_If/Brightness"));
    ASSERT_TRUE(user);
    user->GetReferencePath(mr::objsrv::Prop::DataType, &type);
    user->GetReferencePath(mr::objsrv::Prop::DataConstraint, &constraint);
    EXPECT_EQ(type, replace ? QStringLiteral("/AUTOSAR_Platform/ImplementationDataTypes/uint8")
                            : QStringLiteral("/DataTypes/PlatformTypes/uint8"));
    EXPECT_EQ(constraint, replace ? QStringLiteral("/AUTOSAR_Platform/DataConstrs/uint8_DataConstr")
                                  : QStringLiteral("/DataTypes/DataConstrs/uint8_DataConstr"));
    GetDataManager()->ClearModel();
  }
}

// The dialog's "Substitute missing objects" and "Merge AR elements from different packages"
// reach the import: a supplier's file refers to a UInt8 of a package it did not deliver and
// brings its own copy of the workspace's SpeedIf.
TEST_F(XmlExchangeDialogTest, SubstitutionAndMergeOfTheDialogChangeWhatTheImportedFileNames) {
  for (bool substitute : {true, false}) {
    SCOPED_TRACE(substitute ? "substitute" : "merge");
    VXMLImport::ClearLastImportList();
    ReportWorkspace w;
    ASSERT_TRUE(w.Open({"interfaces.arxml", "datatypes.arxml"}));
    Use(w);
    QTemporaryDir files;
    const QString path = QDir(files.path()).filePath(QStringLiteral("vendor_lamp.arxml"));
    ASSERT_TRUE(QFile::copy(Data("exchange/vendor_lamp.arxml"), path));
    VXMLImport dialog(nullptr);
    RunModalWith(&dialog, [&] {
      dialog.AddPath(path, false);
      dialog.findChild<QCheckBox*>(QString::number(VXMLImport::kSubstitute))->setChecked(substitute);
      dialog.findChild<QCheckBox*>(QString::number(VXMLImport::kMerge))->setChecked(!substitute);
      dialog.OnOK();
    });
    EXPECT_TRUE(dialog.Run(true, 0, false)) << boxes.Firsts().toStdString();
    QString type, speed;
    ComPtr<IElement> level = w.Find(QStringLiteral("/Vendor/Interfaces/LampIf/Level"));
    ComPtr<IElement> port = w.Find(QStringLiteral("/Vendor/Swcs/Lamp/SpeedIn"));
    ASSERT_TRUE(level && port);
    level->GetReferencePath(mr::objsrv::Prop::DataType, &type);
    port->GetReferencePath(mr::objsrv::Prop::PortInterface, &speed);
    EXPECT_EQ(type, substitute ? u"/DataTypes/UInt8"_qs : u"/Vendor/Types/UInt8"_qs);
    EXPECT_EQ(speed, substitute ? u"/Vendor/Interfaces/SpeedIf"_qs : u"/Interfaces/SpeedIf"_qs);
    EXPECT_EQ(bool(w.Find(QStringLiteral("/Vendor/Interfaces/SpeedIf"))), substitute);
    GetDataManager()->ClearModel();
  }
}

// A file of the workspace that changed on disk is imported again through the dialog: the
// workspace takes its new content instead of refusing it as one of its files.
TEST_F(XmlExchangeDialogTest, AChangedFileOfTheWorkspaceIsReadAgainThroughTheDialog) {
  VXMLImport::ClearLastImportList();
  ReportWorkspace w;
  ASSERT_TRUE(w.Open({"interfaces.arxml", "datatypes.arxml"}));
  Use(w);
  const QString path = w.dir.filePath(QStringLiteral("interfaces.arxml"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray text = f.readAll();
  f.close();
  text.replace("<SHORT-NAME>DiagIf</SHORT-NAME>", "<SHORT-NAME>DiagnosisIf</SHORT-NAME>");
  text.replace("/Interfaces/DiagIf/", "/Interfaces/DiagnosisIf/");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
  f.close();
  VXMLImport dialog(nullptr);
  RunModalWith(&dialog, [&] {
    dialog.AddPath(path, false);
    dialog.OnOK();
  });
  EXPECT_TRUE(dialog.Run(true, 0, false)) << boxes.Firsts().toStdString();
  EXPECT_TRUE(w.Find(QStringLiteral("/Interfaces/DiagnosisIf")));
  EXPECT_FALSE(w.Find(QStringLiteral("/Interfaces/DiagIf")));
  EXPECT_TRUE(w.Find(QStringLiteral("/Interfaces/SpeedIf")));
  GetDataManager()->ClearModel();
}

// Into an older AUTOSAR version the export is refused, nothing written, with each element or
// value that version cannot hold named; with "Leave out what the chosen AUTOSAR version cannot
// hold" ticked, those are left out and named in the output window, and the file is valid.
TEST_F(XmlExchangeDialogTest, AnOlderVersionRefusesOrLeavesOutWhatItCannotHold) {
  ASSERT_TRUE(ws.Open({"release_fit/Types.arxml", "release_fit/swc/DoorSwc.arxml", "release_fit/swc/NvStore.arxml"}));
  Use(ws);
  ComPtr<ICollection> objects;
  ws.t.Root()->CreateCollection(&objects);
  objects->Add(ws.Find(QStringLiteral("/Body/Components/DoorLock")).Get());
  objects->Add(ws.Find(QStringLiteral("/Body/Components/DoorNvStore")).Get());
  const QString path = out.filePath(QStringLiteral("Body403.arxml"));
  for (bool drop : {false, true}) {
    SCOPED_TRACE(drop ? "dropping" : "refused");
    boxes.texts.clear();
    RecordingOutputWindow window;
    VXMLExport dialog(objects, false);
    RunModalWith(&dialog, [&] {
      dialog.findChild<QLineEdit*>(QString::number(VXMLExport::kPath))->setText(path);
      auto* version = dialog.findChild<QComboBox*>(QString::number(VXMLExport::kVersion));
      version->setCurrentIndex(version->findData(25));  // AUTOSAR 4.0.3
      // What the components refer to goes along (an earlier export of the run may have left it off).
      dialog.findChild<QCheckBox*>(QString::number(VXMLExport::kNoExternal))->setChecked(false);
      dialog.findChild<QCheckBox*>(QString::number(VXMLExport::kDropUnsupported))->setChecked(drop);
      dialog.OnOK();
    }, drop ? nullptr : "xml_export_dialog_older_release");
    const int result = dialog.DoModal();
    const QString lines = window.Text();
    for (const char* item : {"/Body/Components/DoorLock/DoorLock_IB/IE_DoorLock_Init: INIT-EVENT",
                             "/Body/Components/DoorNvStore/LockCounter/LockCounterNeeds: STORE-CYCLIC",
                             "/Body/Interfaces/DoorState_I: INVALIDATION-POLICYS/INVALIDATION-POLICY/HANDLE-INVALID"})
      EXPECT_TRUE(lines.contains(QLatin1String(item))) << item << "\n" << lines.toStdString();
    if (!drop) {
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_TRUE(stayedOpen);
      EXPECT_TRUE(boxes.Firsts().contains(u"AUTOSAR 4.0.3 cannot hold"_qs)) << boxes.Firsts().toStdString();
      EXPECT_TRUE(boxes.texts.join(u'\n').contains(u"IE_DoorLock_Init: INIT-EVENT"_qs));
      EXPECT_FALSE(QFileInfo::exists(path));
      continue;
    }
    ASSERT_EQ(result, IDOK) << boxes.Firsts().toStdString();
    EXPECT_TRUE(lines.contains(u"Left out: "_qs));
    EXPECT_EQ(mr::test::SchemaFindings(path).join(u'\n').toStdString(), "");
    const QByteArray text = mr::test::FileBytes(path);
    EXPECT_TRUE(text.contains("AUTOSAR_4-0-3.xsd"));
    EXPECT_FALSE(text.contains("INIT-EVENT"));
    EXPECT_TRUE(text.contains("<SHORT-NAME>TE_DoorLock_10ms</SHORT-NAME>"));
  }
  // The model keeps everything.
  EXPECT_TRUE(ws.Find(QStringLiteral("/Body/Components/DoorLock/DoorLock_IB/IE_DoorLock_Init")));
}

}  // namespace

namespace {

// A file another workspace lists comes in through the dialog as a copy in this workspace's folder,
// wherever that workspace lies (beside the file, folders above it, beside the file's folder, in
// this workspace's folder); the save writes the copy and never the other's file.
TEST_F(XmlExchangeDialogTest, AnotherWorkspacesFileComesInAsACopyWhereverThatWorkspaceLies) {
  const QByteArray theirs =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\">\r\n"
      "\t<AR-PACKAGES>\r\n\t\t<AR-PACKAGE>\r\n\t\t\t<SHORT-NAME>Theirs</SHORT-NAME>\r\n\t\t\t<ELEMENTS>\r\n"
      "\t\t\t\t<SENDER-RECEIVER-INTERFACE UUID=\"8f2d4b61-93a0-4e7c-b5d2-1a6e0c9f3b47\"><SHORT-NAME>TheirIf</SHORT-NAME>"
      "<IS-SERVICE>false</IS-SERVICE></SENDER-RECEIVER-INTERFACE>\r\n"
      "\t\t\t</ELEMENTS>\r\n\t\t</AR-PACKAGE>\r\n\t</AR-PACKAGES>\r\n</AUTOSAR>\r\n";
  const struct {
    const char* name;
    const char* mcf;     // the other workspace, below `out` ("ws:" for this workspace's folder)
    const char* listed;  // as it names its file
    const char* file;
  } cases[] = {
      {"beside the file", "other/Other.mcf", "X.arxml", "other/X.arxml"},
      {"one folder up", "other/Other.mcf", "a/X.arxml", "other/a/X.arxml"},
      {"two folders up", "other/Other.mcf", "a/b/X.arxml", "other/a/b/X.arxml"},
      {"a shared folder", "other/Other.mcf", "../shared/X.arxml", "shared/X.arxml"},
      {"this workspace's folder", "ws:Other.mcf", "X.arxml", "ws:X.arxml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VXMLImport::ClearLastImportList();
    boxes.texts.clear();
    ReportWorkspace w;
    ASSERT_TRUE(w.Open({"components.arxml", "interfaces.arxml"}));
    Use(w);
    QTemporaryDir tree;
    auto at = [&](const char* rel) {
      const QString r = QString::fromLatin1(rel);
      return r.startsWith(QLatin1String("ws:")) ? w.dir.filePath(r.mid(3)) : tree.filePath(r);
    };
    const QString file = at(c.file);
    mr::test::PutFileBytes(file, theirs);
    mr::test::PutFileBytes(at(c.mcf), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<MCF ARSCHEMA=\"431\"><NAME>Other</NAME>"
                                 "<FILEREF><ARXML ROOTITEM=\"PACKAGE\">" + QByteArray(c.listed) + "</ARXML></FILEREF></MCF>\n");
    const QByteArray mcfBefore = mr::test::FileBytes(at(c.mcf));
    EXPECT_EQ(Import({file}), IDOK) << boxes.texts.join(u'\n').toStdString();
    QString copy;
    for (int d = 0; d < w.t.model().DocumentCount(); ++d) {
      const QString doc = w.t.model().DocumentPath(d);
      EXPECT_NE(QFileInfo(doc), QFileInfo(file));
      if (QFileInfo(doc).fileName().startsWith(QLatin1String("X"))) copy = doc;
    }
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(w.dir.path()).absoluteFilePath());
    ASSERT_EQ(mr::test::SaveChecked(w.t.Root()), S_OK);
    EXPECT_EQ(mr::test::FileBytes(file), theirs);
    EXPECT_EQ(mr::test::FileBytes(at(c.mcf)), mcfBefore);
    EXPECT_EQ(mr::test::SchemaFindings(copy), QStringList());
    GetDataManager()->ClearModel();
  }
}

}  // namespace
