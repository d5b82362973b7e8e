// The generators on the library's component type rows, run as users run them from the menu:
// "Generation Settings" through the scripted modal runner, then the contract-phase generator,
// whose files equal what MRSwcGen writes from the command line.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>

#include "app/application.h"
#include "dialogs/framework/browse_generator_dialog.h"
#include "platform/gui/resizing_windows.h"
#include "platform/intermediate/layer_host.h"
#include "design_program/program_editors.h"
#include "dialogs/signals/ecu_project_sheet.h"
#include "reporting/report_commands.h"
#include "reporting/report_dialog.h"
#include "core/object/data_manager.h"
#include "tests/app/app_fixture.h"
#include "tests/util/scripted_runner.h"
#include "util/generator_program.h"
#include "util/macro_expansion.h"
#include "core/constants/workspace_option_keys.h"
#include "tests/util/output_sink.h"
#include "tests/schema_check.h"

#include <unistd.h>

using mr::com::ComPtr;
using mr::objsrv::IElement;
using namespace mr::intermediate;

namespace {

// ItemContextMenu, IsCommandEnabled and ExecuteCommand take a plain node number for the kind of
// row and, for the latter two, a command number. These values must match the ones the application
// uses, as nothing in the tests maps them.
constexpr int kComponentTypeNode = 119;
constexpr int kContractHeadersCommand = 2012;
constexpr int kReportCommand = 2008;

// The files below a folder, by their path relative to it, with their bytes.
std::map<QString, QByteArray> FilesBelow(const QString& folder) {
  // The keys are relative paths, so that two folders in different places can be compared name by
  // name. A file that cannot be opened gets no entry and then shows up as a missing name or a
  // differing size.
  std::map<QString, QByteArray> out;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) out[QDir(folder).relativeFilePath(path)] = f.readAll();
  }
  return out;
}

// Runs the whole application on a private copy of the demo workspace, so that commands go through
// the same entry points as the menu. Each test sets a modal runner that plays the user in the
// dialog, executes a command and then looks at files, captured captions or the opened dialogs'
// class names.
class GenerationCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    // The tool folder is a process-wide setting and is given before InitInstance loads the
    // workspace, so that the application finds the generators of this build from its start.
    SetGeneratorToolFolder(QStringLiteral(MR_BINARY_DIR "/bin"));
    ASSERT_TRUE(app_.InitInstance({demo_.Mcf()}));
    ASSERT_TRUE(out_.isValid());
  }
  // The runner and the tool folder outlive a test. The runners set by the tests capture locals by
  // reference, so they are dropped here before another test could call one whose locals are gone.
  void TearDown() override {
    SetModalDialogRunner({});
    SetGeneratorToolFolder({});
  }
  // Uses EXPECT because gtest's ASSERT macros need a function returning void. A name that is not
  // found is therefore recorded as a failure and the pointer is returned as the lookup left it.
  ComPtr<IElement> Type(const char* name) {
    ComPtr<IElement> e;
    EXPECT_EQ(app_.Workspace().Server()->FindByTypeAndName(mr::objsrv::kind::kComponentType, name, &e), S_OK);
    return e;
  }
  // The order of the members matters: demo_ must exist before SetUp passes its path to app_, and
  // editors_ holds a pointer to app_. Destruction runs the other way round, so editors_ goes
  // before app_ and the copied files go after both.
  DemoCopy demo_;
  ScriptedRunner runner_;
  VMerovanPNTApp app_;
  VProgramEditors editors_{&app_};
  QTemporaryDir out_;
};

TEST_F(GenerationCommandsTest, TheRowsMenuOffersTheGeneratorsAndTheReport) {
  const LayerMenu menu = app_.ItemContextMenu(kComponentTypeNode, kContextLibraryWindow, {Type("DoorSensor")});
  QStringList entries;
  for (const LayerMenuEntry& e : menu)
    if (!e.separator) entries << e.text + (e.enabled ? "" : " (off)");
  // QStringList::mid shortens its result without complaint, so the count is checked first and a
  // short menu fails here with a clear number.
  ASSERT_GE(entries.size(), 4);
  // The entry at index 0 is not looked at; indexes 1 to 3 must be these three in this order. A
  // disabled entry would read "Generate Report... (off)", so the comparison proves the enabled
  // state as well as the text.
  EXPECT_EQ(entries.mid(1, 3), (QStringList{"Generate Contract Phase Headers...",
                                            "Generate Component Implementation Templates...", "Generate Report..."}))
      << entries.join(u'|').toStdString();
  // A composition generates nothing, but its report is there.
  const LayerMenu composition = app_.ItemContextMenu(120, kContextLibraryWindow, {Type("InteriorLight")});
  for (const LayerMenuEntry& e : composition) {
    // The two prefixes cover the contract header entry and the implementation template entry,
    // while "Generate Report..." matches neither and is judged on its own below.
    if (e.text.startsWith(u"Generate Contract") || e.text.startsWith(u"Generate Component")) {
      EXPECT_FALSE(e.enabled);
    }
    if (e.text == u"Generate Report...") {
      EXPECT_TRUE(e.enabled);
    }
  }
}

TEST_F(GenerationCommandsTest, ContractHeadersAreWhatMRSwcGenWrites) {
  const QString fromProgram = out_.filePath("program"), fromConsole = out_.filePath("console");
  // Plays the user in "Generation Settings": choose an own generator, type its path and the output
  // folder, press OK. Returning the dialog's result lets the command go on as after a real OK.
  SetModalDialogRunner([&](QDialog* d) {
    auto* settings = qobject_cast<VBrowseGeneratorDlg*>(d);
    EXPECT_TRUE(settings);
    // An unexpected dialog is cancelled, so the failed expectation above ends the command instead
    // of running into a null pointer.
    if (!settings) return kModalCancel;
    d->show();
    // The dialog's controls carry their control id as object name, in decimal, which is why each
    // lookup turns the constant into a string. A changed id type or naming would make findChild
    // return null.
    settings->findChild<QRadioButton*>(QString::number(VBrowseGeneratorDlg::kUseOwn))->setChecked(true);
    settings->findChild<QLineEdit*>(QString::number(VBrowseGeneratorDlg::kOwnPath))
        ->setText(QStringLiteral(MR_BINARY_DIR "/bin/MRSwcGen"));
    settings->findChild<QLineEdit*>(QString::number(VBrowseGeneratorDlg::kOutputPath))->setText(fromProgram);
    settings->OnOK();
    return settings->result();
  });
  // The runner is called from inside this call, and the generated files are read right after it,
  // so the command has to finish the generation before it returns.
  ASSERT_TRUE(app_.ExecuteCommand(kContractHeadersCommand, kComponentTypeNode, kContextLibraryWindow,
                                  {Type("DoorSensor")}))
      << runner_.Firsts().toStdString();
  // A recorded box text would mean that the application reported something to the user; a
  // successful generation is expected to be silent.
  EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();

  QProcess console;
  // The console run starts in the folder of the demo workspace, so that relative paths resolve
  // from there and not from wherever the test was launched.
  console.setWorkingDirectory(QFileInfo(demo_.Mcf()).path());
  console.start(QStringLiteral(MR_BINARY_DIR "/bin/MRSwcGen"),
                {"-d", demo_.Mcf(), "-m", "DoorSensor", "-g", "c", "-o", fromConsole});
  // The limit is in milliseconds, so one minute. waitForFinished returns false on a timeout and
  // also when the process never started, and the exit code means nothing in either case.
  ASSERT_TRUE(console.waitForFinished(60000));
  ASSERT_EQ(console.exitCode(), 0) << console.readAll().toStdString();

  // The menu command puts its files in a subfolder named after the component type, the console
  // tool straight into the folder given with -o. Starting one level deeper on the program's side
  // makes the keys equal: program/DoorSensor/x.h and console/x.h both become x.h.
  const auto program = FilesBelow(fromProgram + "/DoorSensor"), expected = FilesBelow(fromConsole);
  // Two empty maps would agree with each other, so there must be at least one file to compare.
  ASSERT_FALSE(expected.empty());
  // The loop below walks the console's files only. The equal count is what catches an additional
  // file written by the menu command.
  EXPECT_EQ(program.size(), expected.size());
  for (const auto& [name, bytes] : expected) {
    SCOPED_TRACE(name.toStdString());
    // Stops before std::map::at, which would throw for a name that is not there.
    ASSERT_TRUE(program.count(name));
    EXPECT_EQ(program.at(name), bytes);
  }
  // Generation changes no file of the workspace.
  const QDir samples(QStringLiteral(MR_SOURCE_DIR "/samples"));
  // The copy is compared with the sources it was made from. entryList with QDir::Files gives the
  // files directly in the folder and does not go into subfolders.
  for (const QString& f : samples.entryList(QDir::Files)) {
    QFile original(samples.filePath(f));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(demo_.Read(f), original.readAll()) << f.toStdString();
  }
}

TEST_F(GenerationCommandsTest, CancelledSettingsGenerateNothing) {
  SetModalDialogRunner([](QDialog*) { return kModalCancel; });
  // Cancelling is not a failure of the command: it counts as executed and still returns true.
  EXPECT_TRUE(app_.ExecuteCommand(kContractHeadersCommand, kComponentTypeNode, kContextLibraryWindow,
                                  {Type("DoorSensor")}));
  EXPECT_TRUE(QDir(out_.path()).isEmpty());
}

TEST_F(GenerationCommandsTest, TheReportCommandOpensTheReportDialog) {
  QString caption;
  SetModalDialogRunner([&](QDialog* d) {
    // The title is copied while the dialog exists, since it is looked at only after the command
    // has returned.
    caption = d->windowTitle();
    EXPECT_TRUE(qobject_cast<VReportSettingsDialog*>(d));
    return kModalCancel;
  });
  EXPECT_TRUE(app_.ExecuteCommand(kReportCommand, kComponentTypeNode, kContextLibraryWindow, {Type("DoorSensor")}));
  EXPECT_EQ(caption, "Generate Report");
}

// The library's ECU project rows carry the project's generators and report as the component type
// rows do, a new project only while the workspace has none, and the project's own sheet.
TEST_F(GenerationCommandsTest, EcuProjectRowsOfferTheGeneratorsTheReportAndTheirSheet) {
  constexpr int kEcuProjectNode = 150;
  mr::objsrv::IModel* model = app_.Workspace().Server();
  ComPtr<IElement> package, project;
  // The project is created in the model for this test, in a package of its own. It has no ECU
  // composition at first, and the first half of the test depends on that.
  ASSERT_EQ(model->CreateElement(mr::objsrv::kind::kPackage, nullptr, "Systems", -1, &package), S_OK);
  ASSERT_EQ(model->CreateElement(mr::objsrv::kind::kEcuProject, package.Get(), "DemoProject", -1, &project), S_OK);
  const LayerMenu menu = app_.ItemContextMenu(kEcuProjectNode, kContextLibraryWindow, {project});
  QStringList entries;
  for (const LayerMenuEntry& e : menu)
    if (!e.separator) entries << e.text + (e.enabled ? "" : " (off)");
  // The first six entries are compared as a block; a shorter menu stops here with its entries in
  // the message.
  ASSERT_GE(entries.size(), 6) << entries.join(u'|').toStdString();
  // The data type mapping needs the project's ECU composition.
  EXPECT_EQ(entries.mid(0, 6), (QStringList{"&Open...", "&New ECU Project... (off)", "DataType Mapping... (off)",
                                            "Generate Contract Phase Headers...",
                                            "Generate Component Implementation Templates...", "Generate Report..."}))
      << entries.join(u'|').toStdString();
  // Only six entries are guaranteed at this point. QStringList::value gives an empty string for a
  // missing seventh, so this fails as a comparison and not as an index out of range.
  EXPECT_EQ(entries.value(6), QStringLiteral("Data Exchange Analysis...")) << entries.join(u'|').toStdString();
  EXPECT_TRUE(entries.contains("Properties...\tAlt+Enter")) << entries.join(u'|').toStdString();

  QStringList opened;
  SetModalDialogRunner([&](QDialog* d) {
    // The class name comes from the meta-object of the dialog that really opened, so one list
    // shows both which dialogs came up and in what order.
    opened << d->metaObject()->className();
    return kModalCancel;
  });
  EXPECT_TRUE(app_.ExecuteCommand(kReportCommand, kEcuProjectNode, kContextLibraryWindow, {project}));
  EXPECT_TRUE(app_.ExecuteCommand(kCmdEditProperties, kEcuProjectNode, kContextLibraryWindow, {project}));
  EXPECT_EQ(opened, QStringList({"VReportSettingsDialog", "VECUProjectPropSheet"}));

  // With its ECU composition the project's row and the Tools menu's command (1022, on the
  // workspace's first ECU project) open the data type mapping.
  ComPtr<IElement> composition;
  ASSERT_EQ(model->CreateElement(mr::objsrv::kind::kEcuSwComposition, package.Get(), "EcuComposition", -1, &composition),
            S_OK);
  // This reference is what switches the mapping entry on. The menu is asked for again afterwards,
  // because the one fetched above is a copy of the earlier state.
  ASSERT_EQ(project->SetReference(mr::objsrv::Prop::RootComposition, composition.Get()), S_OK);
  QStringList mapping;
  for (const LayerMenuEntry& e : app_.ItemContextMenu(kEcuProjectNode, kContextLibraryWindow, {project}))
    if (e.text == u"DataType Mapping...") mapping << (e.enabled ? "on" : "off");
  // The list holds one item per matching entry, so this also fails when the entry is missing or
  // appears twice.
  EXPECT_EQ(mapping, QStringList({"on"}));
  // The runner set above is still active and keeps appending to this list, so the two earlier
  // dialogs are removed before the next check.
  opened.clear();
  EXPECT_TRUE(app_.IsCommandEnabled(1022, kNodeNone, kContextGeneral, {}, nullptr, nullptr));
  // No row and no selection are passed, so the command has to find the project in the workspace by
  // itself.
  EXPECT_TRUE(app_.ExecuteCommand(1022, kNodeNone, kContextGeneral, {}));
  EXPECT_EQ(opened, QStringList({"VDataTypeMappingDlg"}));

  // "Data Exchange Analysis..." opens the project's analysis editor.
  VSelection selection;
  // The command item works on a selection of data items, not on model elements, so the project is
  // wrapped by the data manager first.
  selection.emplace_back(GetDataManager()->CreateTypedDataItem(project.Get()));
  VSmartPtr<VCommandItem> item(new VCommandItemECUProject(selection));
  EXPECT_TRUE(item->IsEnabled(VCommandItemECUProject::kDataExchangeAnalysis));
  EXPECT_TRUE(item->Execute(VCommandItemECUProject::kDataExchangeAnalysis, nullptr));
  // Exactly one view of the project is expected after one execution of the command.
  EXPECT_EQ(editors_.EditorViews(project.Get(), 11, {QStringLiteral("VAFDataExchangeArea1View")}).size(), 1);
}

// Signals are library elements with a sheet of their own: Properties on a "Signals" row opens it.
TEST_F(GenerationCommandsTest, SignalRowsOpenTheNetworkSignalSheet) {
  constexpr int kSignalNode = 151;
  mr::objsrv::IModel* model = app_.Workspace().Server();
  ComPtr<IElement> package, signal;
  ASSERT_EQ(model->CreateElement(mr::objsrv::kind::kPackage, nullptr, "Signals", -1, &package), S_OK);
  ASSERT_EQ(model->CreateElement(mr::objsrv::kind::kSignal, package.Get(), "Speed", -1, &signal), S_OK);
  QStringList opened;
  SetModalDialogRunner([&](QDialog* d) {
    // Class name and title are joined with a blank, so that one comparison covers the kind of
    // sheet and the signal it was opened for.
    opened << d->metaObject()->className() + (" " + d->windowTitle());
    return kModalCancel;
  });
  EXPECT_TRUE(app_.ExecuteCommand(kCmdEditProperties, kSignalNode, kContextLibraryWindow, {signal}));
  // Guards opened[0] below and makes sure that Properties opened a single sheet.
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened[0].startsWith("VMappedSignalPropSheet Network Signal Speed")) << opened[0].toStdString();
}

}  // namespace

namespace {

// The output folder set in "Generation Settings" is the one value a save changes: the settings
// file (found by its default name) gains that key, and the workspace file stays as it is.
TEST_F(GenerationCommandsTest, SettingTheOutputFolderChangesOnlyThatValue) {
  // Both files are read before the dialog exists; these bytes are the basis of every expected text
  // below.
  const QByteArray mcfBefore = demo_.Read(u"Demo.mcf"_qs), settingsBefore = demo_.Read(u"Demo.settings.ini"_qs);
  const QString chosen = out_.filePath("gen");
  VBrowseGeneratorDlg dialog(&app_.Workspace().Options(), QString(), QString());
  SetModalDialogRunner([&](QDialog* d) {
    d->findChild<QLineEdit*>(QString::number(VBrowseGeneratorDlg::kOutputPath))->setText(chosen);
    static_cast<VBrowseGeneratorDlg*>(d)->OnOK();
    return d->result();
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // The dialog works on the options object alone. Store hands the options to the workspace's
  // model, and it has to come before the save so that the save finds the new value.
  ASSERT_TRUE(SUCCEEDED(app_.Workspace().Options().Store(app_.Workspace().Server())));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray& expected = mcfBefore;
  EXPECT_EQ(demo_.Read(u"Demo.mcf"_qs).toStdString(), expected.toStdString());
  // The key is expected in a new section at the end, after a blank line, with all earlier bytes
  // kept. Comparing std::string values makes gtest print readable text when they differ.
  EXPECT_EQ(demo_.Read(u"Demo.settings.ini"_qs).toStdString(),
            (settingsBefore + "\n[GENERATOR]\nGeneratorOutputPath=" + chosen.toUtf8() + "\n").toStdString());
  // Every other file is as it was.
  const QDir samples(QStringLiteral(MR_SOURCE_DIR "/samples"));
  for (const QString& f : samples.entryList(QDir::Files)) {
    // The settings file is the one that was meant to change and has been compared in full above.
    if (f == u"Demo.settings.ini"_qs) continue;
    QFile original(samples.filePath(f));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(demo_.Read(f), original.readAll()) << f.toStdString();
  }
  // A second change of it changes that line alone.
  VBrowseGeneratorDlg again(&app_.Workspace().Options(), QString(), QString());
  SetModalDialogRunner([&](QDialog* d) {
    d->findChild<QLineEdit*>(QString::number(VBrowseGeneratorDlg::kOutputPath))->setText(chosen + "2");
    static_cast<VBrowseGeneratorDlg*>(d)->OnOK();
    return d->result();
  });
  ASSERT_EQ(again.DoModal(), IDOK);
  ASSERT_TRUE(SUCCEEDED(app_.Workspace().Options().Store(app_.Workspace().Server())));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_EQ(demo_.Read(u"Demo.mcf"_qs).toStdString(), expected.toStdString());
  // With the value now ending in gen2 instead of gen, the section and the key must still occur
  // once: the line is replaced where it stands and nothing is appended.
  EXPECT_EQ(demo_.Read(u"Demo.settings.ini"_qs).toStdString(),
            (settingsBefore + "\n[GENERATOR]\nGeneratorOutputPath=" + chosen.toUtf8() + "2\n").toStdString());
}

// Where the installation's Output folder cannot be written, the settings offer the folder
// beside the workspace and the output window says why; a folder the user chose stays as it is.
TEST_F(GenerationCommandsTest, AnInstallationsOutputFolderThatCannotBeWrittenBecomesOneBesideTheWorkspace) {
  QTemporaryDir install;
  ASSERT_TRUE(QDir(install.path()).mkpath("Output"));
  MacroEnvironment macros = GetMacroEnvironment();
  // The macro environment is shared by the process, so the state before the test is kept and put
  // back at the end.
  const MacroEnvironment saved = macros;
  // Makes $(InstallDir) expand to the temporary installation. The lambda refers to the local
  // variable, so this environment may be in use only while install exists.
  macros.installPath = [&] { return install.path(); };
  SetMacroEnvironment(macros);
  const struct {
    const char* configured;
    QFile::Permissions installFolder, outputFolder;
    const char* offered;
    bool said;
  } cases[] = {
      {"$(InstallDir)/Output/", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner,
       QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner, "$(InstallDir)/Output/", false},
      {"$(InstallDir)\\Output\\", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner,
       QFile::ReadOwner | QFile::ExeOwner, "$(WorkspaceDir)/Output/", true},
      {"$(InstallDir)/Output/", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner,
       QFile::ReadOwner | QFile::ExeOwner, "$(WorkspaceDir)/Output/", true},
      {"/somewhere/else", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner, QFile::ReadOwner | QFile::ExeOwner,
       "/somewhere/else", false},
  };
  // The superuser writes into any folder: the folders' permissions tell only for other users.
  for (const auto& c : cases) {
    // For the superuser only the case with a writable Output folder is run, since a read-only
    // folder would still accept its files and no replacement would be offered.
    if (::geteuid() == 0 && c.outputFolder != (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) continue;
    SCOPED_TRACE(c.configured);
    QFile::setPermissions(install.filePath("Output"), c.outputFolder);
    QString notWritable;
    // The offer is compared with its macros unexpanded, because that text is what the settings
    // show.
    EXPECT_EQ(WritableGeneratorOutputFolder(QString::fromLatin1(c.configured), &notWritable), QLatin1String(c.offered));
    // The second argument is filled only when the configured folder had to be replaced, so an
    // empty string stands for "nothing to tell".
    EXPECT_EQ(!notWritable.isEmpty(), c.said);
  }
  // Missing, it is made where its parent takes it, and not below a file.
  QFile::setPermissions(install.filePath("Output"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // QDir::rmdir removes a folder only when it is empty, so this also shows that the probes above
  // left no file behind.
  ASSERT_TRUE(QDir(install.path()).rmdir("Output"));
  EXPECT_EQ(WritableGeneratorOutputFolder(kDefaultGeneratorOutputPath), kDefaultGeneratorOutputPath);
  {
    QFile plain(install.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  }
  // The installation path now names a plain file. No folder can be created below a file, whatever
  // the permissions, so this part holds for the superuser too.
  macros.installPath = [&] { return install.filePath("plain"); };
  SetMacroEnvironment(macros);
  QString notWritable;
  EXPECT_EQ(WritableGeneratorOutputFolder(kDefaultGeneratorOutputPath, &notWritable), kBesideWorkspaceGeneratorOutputPath);
  // The reported path is the expanded one without a trailing slash, in a form that can be put into
  // a message.
  EXPECT_EQ(notWritable, install.filePath("plain/Output"));
  // The dialog offers it and says so.
  RecordingOutputWindow output;
  VBrowseGeneratorDlg dialog(&app_.Workspace().Options(), QString(), QString());
  QString shown;
  // Reads the offered path while the dialog is open and then cancels, so nothing is stored in the
  // options.
  SetModalDialogRunner([&](QDialog* d) {
    shown = d->findChild<QLineEdit*>(QString::number(VBrowseGeneratorDlg::kOutputPath))->text();
    return kModalCancel;
  });
  dialog.DoModal();
  EXPECT_EQ(shown, kBesideWorkspaceGeneratorOutputPath);
  EXPECT_TRUE(output.Text().contains("The output folder " + install.filePath("plain/Output") + " cannot be written"))
      << output.Text().toStdString();
  // Restores the environment while install still exists, so that no later macro expansion calls a
  // lambda referring to it.
  SetMacroEnvironment(saved);
}

}  // namespace
