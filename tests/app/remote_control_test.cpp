// The remote control of a run started for automation, reached as a script
// reaches it: the program is registered in a private data folder, a private bus
// starts it on the first call
// (-Embedding, headless) and the test talks to the instance through the
// generated proxy.
#include "app/remote_control.h"

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include "app/automation_application.h"
#include "app/registration_files.h"
#include "platform/imex/release_fit.h"
#include "app_fixture.h"
#include "private_bus.h"
#include "remote_control_fixture.h"
#include "remote_control_proxy.h"
#include "tests/schema_check.h"

namespace {

// Starts the real program over a private bus and calls it through the generated proxy, checking
// answers, error names and codes, and the files it leaves. The usual path is that Remote()
// activates the service and keeps the instance's unique name, OpenWorkspace loads a copy of the
// demo, the calls under test run, and SaveWorkspace brings the result to disk before a file is
// read. An instance belongs to the first client that calls it, so tests with several clients open
// further connections to the same bus. The registration tests need no running bus and look at the
// written files and the quoting.
const QString& kProgram = kRemoteProgram;
QByteArray ReadFile(const QString& path) { return mr::test::FileBytes(path); }

TEST_F(RemoteControlTest, DrivesTheDemoByKindAndName) {
  DemoCopy demo;
  // The first Remote() call activates the service and fills unique_, so it has to come before any
  // interface that is built on unique_ directly.
  MerovanPNT30::IAppRemoteControl& rc = Remote();
  ASSERT_FALSE(unique_.isEmpty());
  QDBusInterface introspectable(unique_, QLatin1String(kRemoteControlPath),
                                QStringLiteral("org.freedesktop.DBus.Introspectable"), *bus_);
  const QDBusReply<QString> xml = introspectable.call(QStringLiteral("Introspect"));
  ASSERT_TRUE(xml.isValid());
  EXPECT_TRUE(xml.value().contains(u"<interface name=\"MerovanPNT30.IAppRemoteControl\">"_qs));

  EXPECT_TRUE(Value(rc.GetItems(2)).isEmpty()) << "no workspace, no names";
  Ok(rc.OpenWorkspace(demo.Mcf()));
  // The first client owns the instance: the name is free for the next client's
  // own program.
  EXPECT_FALSE(bus_->interface()->isServiceRegistered(QLatin1String(kRemoteControlService)).value());

  const QStringList components = Value(rc.GetItems(2));
  // The comparison includes the order, so these names are also the order in which the call has to
  // list the component types.
  EXPECT_EQ(components, QStringList({"InteriorLight", "LightParameters", "LampDriver", "LightControl", "DoorSensor"}));
  EXPECT_EQ(Value(rc.GetItems(2)), components) << "a second call answers for itself";
  const QStringList interfaces = Value(rc.GetItems(3));
  EXPECT_FALSE(interfaces.isEmpty());
  for (const QString& c : components) EXPECT_FALSE(interfaces.contains(c));
  // A kind that names nothing gives an empty list and no error; Value() would fail the test on an
  // error reply.
  EXPECT_TRUE(Value(rc.GetItems(0)).isEmpty());
  EXPECT_TRUE(Value(rc.GetItems(7)).isEmpty());
  EXPECT_TRUE(Value(rc.GetItems(-3)).isEmpty());

  EXPECT_TRUE(Value(rc.OpenEditor(8, 2, u"DoorSensor"_qs)));
  EXPECT_TRUE(Value(rc.OpenEditor(8, 2, u"DoorSensor"_qs))) << "an open editor comes to the front";
  EXPECT_TRUE(Value(rc.CloseEditor(8, 2, u"DoorSensor"_qs)));
  // Closing reports whether an editor was there to close: the first call answers true, the second
  // false. That also shows that opening twice did not leave two editors behind.
  EXPECT_FALSE(Value(rc.CloseEditor(8, 2, u"DoorSensor"_qs))) << "no editor open any more";
  EXPECT_FALSE(Value(rc.OpenEditor(8, 2, u"NoSuchComponent"_qs)));

  EXPECT_TRUE(Value(rc.Check(0, QString())));
  EXPECT_TRUE(Value(rc.Check(2, u"LightControl"_qs)));
  // An unknown element answers false here, as it does for OpenEditor. Error replies are kept for
  // arguments that are wrong in themselves, which the next test goes through.
  EXPECT_FALSE(Value(rc.Check(2, u"NoSuchComponent"_qs)));

  // Export of one component type in a chosen release.
  const QString exportPath = Value(rc.CreateExportConfigurator()).path();
  EXPECT_TRUE(exportPath.startsWith(u"/Configurators/"_qs)) << exportPath.toStdString();
  constexpr char kExport[] = "MerovanPNT30.IExportConfigurator";
  // The three reads that follow pin the state of a fresh configurator: no version chosen, no
  // output file, and the system left out. They have to run before the properties are set below.
  EXPECT_EQ(Property<int>(exportPath, kExport, "SchemaVersion"), -1);
  EXPECT_EQ(Property<QString>(exportPath, kExport, "OutputFile"), QString());
  EXPECT_FALSE(Property<bool>(exportPath, kExport, "ExportSystem"));
  const QString target = demo.Path(u"DoorSensor.arxml"_qs);
  SetProperty(exportPath, kExport, "OutputFile", target);
  SetProperty(exportPath, kExport, "SchemaVersion", 8);
  QDBusInterface exporter(unique_, exportPath, QLatin1String(kExport), *bus_);
  // Objects are added one by one to the configurator on the program's side; Export then gets
  // nothing but the configurator's path and works from what was collected there.
  exporter.call(QStringLiteral("AddObject"), 2, u"DoorSensor"_qs);
  exporter.call(QStringLiteral("AddObject"), 7,
                u"uint8"_qs);  // a kind that names nothing: skipped
  EXPECT_TRUE(Value(rc.Export(QDBusObjectPath(exportPath))));
  const QByteArray written = ReadFile(target);
  EXPECT_TRUE(written.contains("<SHORT-NAME>DoorSensor</SHORT-NAME>"));
  // LightControl is in the same workspace but was not added, so finding it would mean that the
  // export ignored the object list.
  EXPECT_FALSE(written.contains("<SHORT-NAME>LightControl</SHORT-NAME>"));
  EXPECT_TRUE(written.contains("AUTOSAR_00046") || written.contains("4.4.0")) << "the chosen release";

  // The port-prototype configurator is one object whose settings stay.
  const QString pp = Value(rc.GetCreatePPConfigurator()).path();
  // Asking twice must give the same path, so a script that asks again finds the settings it made
  // before.
  EXPECT_EQ(Value(rc.GetCreatePPConfigurator()).path(), pp);
  constexpr char kPp[] = "MerovanPNT30.ICreatePortPrototypeConfigurator";
  EXPECT_TRUE(Property<bool>(pp, kPp, "AdaptAndReuseExistDataTypes"));
  EXPECT_FALSE(Property<bool>(pp, kPp, "PerformAutoDataMapping"));
  EXPECT_TRUE(Property<bool>(pp, kPp, "OnePortPrototypePerSignal"));
  EXPECT_TRUE(Property<bool>(pp, kPp, "CreateECUDelegationPortOnly"));
  SetProperty(pp, kPp, "PortPrototypePrefix", u"Pp_"_qs);
  EXPECT_EQ(Property<QString>(pp, kPp, "PortPrototypePrefix"), u"Pp_"_qs);

  const QString importPath = Value(rc.CreateImportConfigurator()).path();
  constexpr char kImport[] = "MerovanPNT30.IImportConfigurator";
  EXPECT_EQ(Property<int>(importPath, kImport, "ImportModePreset"), 2);
  SetProperty(importPath, kImport, "ImportModePreset", 7);
  // The setter does not check the range. The value 7 is refused later, when an import runs with
  // UseImportModePreset set, as the table of bad arguments shows.
  EXPECT_EQ(Property<int>(importPath, kImport, "ImportModePreset"), 7) << "stored as given";

  // Saving: only the workspace the caller names; a copy under another name
  // becomes the open one.
  EXPECT_FALSE(Value(rc.SaveWorkspace(demo.Path(u"Other.mcf"_qs))));
  EXPECT_TRUE(Value(rc.SaveWorkspace(demo.Mcf())));
  // (A copy in another release goes into a folder of its own: beside the source it would
  // rewrite the source's files.)
  ASSERT_TRUE(QDir().mkpath(demo.Path(u"copy"_qs)));
  const QString copy = demo.Path(u"copy/Copy.mcf"_qs);
  // The first argument is checked against the open workspace as well, so nothing may appear at the
  // target either.
  EXPECT_FALSE(Value(rc.SaveWorkspaceAs(demo.Path(u"Other.mcf"_qs), copy, QString())));
  EXPECT_FALSE(QFileInfo::exists(copy));
  {
    // Both an error and a plain false count as a refusal here. Value() would report an error reply
    // as a failure, so the reply is awaited by hand.
    auto beside = rc.SaveWorkspaceAs(demo.Mcf(), demo.Path(u"Beside.mcf"_qs), u"MCF_AUTOSAR_440"_qs);
    beside.waitForFinished();
    EXPECT_TRUE(beside.isError() || !beside.value());
  }
  EXPECT_FALSE(QFileInfo::exists(demo.Path(u"Beside.mcf"_qs)));
  // From here on copy is the open workspace. The close calls below depend on it: the old path
  // demo.Mcf() no longer closes anything, and copy does.
  EXPECT_TRUE(Value(rc.SaveWorkspaceAs(demo.Mcf(), copy, u"MCF_AUTOSAR_440"_qs)));
  EXPECT_TRUE(demo.Read(u"copy/Copy.mcf"_qs).contains("ARSCHEMA=\"440\""));

  // Closing: a path that is not the open workspace closes nothing.
  EXPECT_FALSE(Value(rc.CloseWorkspace(demo.Mcf(), false)));
  // The refused close must leave the workspace loaded, so the same list still comes back.
  EXPECT_EQ(Value(rc.GetItems(2)), components);
  EXPECT_TRUE(Value(rc.CloseWorkspace(copy, false)));
  EXPECT_TRUE(Value(rc.GetItems(2)).isEmpty());
  EXPECT_FALSE(Value(rc.CloseWorkspace(copy, false))) << "nothing open";

  // Release ends the run.
  Ok(rc.Release());
  // Release has answered before the process is gone, so the test waits until the unique name has
  // left the bus.
  EXPECT_TRUE(Gone(unique_));
}

TEST_F(RemoteControlTest, BadArgumentsAnswerErrorsWithTheCode) {
  DemoCopy demo;
  MerovanPNT30::IAppRemoteControl& rc = Remote();
  const QString missing = demo.Path(u"Missing.mcf"_qs);
  // Each call is held in a function and made only inside the loop. Made while the table is built,
  // they would all have run before the first ErrorInfo, which must describe the call just made.
  struct Case {
    const char* call;
    std::function<QDBusPendingCall()> run;
    const char* errorName;
    uint code;
  };
  Ok(rc.OpenWorkspace(demo.Mcf()));
  // The workspace's component types, one of them revised (alike, they would be the workspace's own).
  const QByteArray original = demo.Read(u"Components.arxml"_qs);
  QByteArray components = original;
  // One renamed port is enough to make DoorSensor's file differ from the workspace's, so the
  // import meets elements the workspace holds in another form. Without the change the expected
  // conflict would not arise.
  components.replace("<SHORT-NAME>PpDoorState</SHORT-NAME>", "<SHORT-NAME>PpDoorStatus</SHORT-NAME>");
  demo.Write(u"ComponentsCopy.arxml"_qs, components);
  // The output file stays unset until the loop is over, because the table's last case needs an
  // export without one.
  const QString exportPath = Value(rc.CreateExportConfigurator()).path();
  QDBusInterface exporter(unique_, exportPath, u"MerovanPNT30.IExportConfigurator"_qs, *bus_);
  // All cases run against one instance and one open workspace, so each must fail without closing
  // or changing it. The checks after the loop rely on that.
  const std::vector<Case> cases = {
      {"OpenWorkspace of a missing file", [&] { return rc.OpenWorkspace(missing); }, "MerovanPNT30.Error.HResult",
       0xC0500001u},
      {"SaveWorkspaceAs in a refused schema",
       [&] { return rc.SaveWorkspaceAs(demo.Mcf(), demo.Path(u"Old.mcf"_qs), u"MCF_AUTOSAR_314"_qs); },
       "org.freedesktop.DBus.Error.InvalidArgs", 0x80070057u},
      {"SaveWorkspaceAs in a schema name of no schema",
       [&] { return rc.SaveWorkspaceAs(demo.Mcf(), demo.Path(u"Nope.mcf"_qs), u"NOPE"_qs); },
       "org.freedesktop.DBus.Error.InvalidArgs", 0x80070057u},
      {"OpenEditor of an editor the program does not have", [&] { return rc.OpenEditor(13, 0, QString()); },
       "org.freedesktop.DBus.Error.NotSupported", 0x80004001u},
      {"OpenEditor of the graphic generator", [&] { return rc.OpenEditor(9, 2, u"DoorSensor"_qs); },
       "org.freedesktop.DBus.Error.NotSupported", 0x80004001u},
      {"OpenEditor of no editor type", [&] { return rc.OpenEditor(42, 0, QString()); },
       "org.freedesktop.DBus.Error.InvalidArgs", 0x80070057u},
      {"OpenEditor of a data mapping editor for a component type",
       [&] { return rc.OpenEditor(3, 2, u"DoorSensor"_qs); }, "org.freedesktop.DBus.Error.InvalidArgs", 0x80070057u},
      {"OpenEditor of a component type editor without its element", [&] { return rc.OpenEditor(8, 0, QString()); },
       "org.freedesktop.DBus.Error.InvalidArgs", 0x80070057u},
      {"Import in a mode preset that is none", [&] {
         return ImportFile(demo.Path(u"ComponentsCopy.arxml"_qs),
                           {{u"UseImportModePreset"_qs, true}, {u"ImportModePreset"_qs, 7}});
       }, "org.freedesktop.DBus.Error.InvalidArgs", 0x80070057u},
      {"Import of elements the workspace holds", [&] { return ImportFile(demo.Path(u"ComponentsCopy.arxml"_qs)); },
       "MerovanPNT30.Error.HResult", 0xC0500023u},
      {"Import of a file of the workspace", [&] { return ImportFile(demo.Path(u"Components.arxml"_qs)); },
       "org.freedesktop.DBus.Error.InvalidArgs", 0x80070057u},
      {"Import of a path that is no configurator",
       [&] { return rc.Import(QDBusObjectPath(u"/Configurators/Import/999"_qs)); }, "MerovanPNT30.Error.UnknownObject",
       0x80004003u},
      {"Export of an import configurator's path", [&] { return rc.Export(QDBusObjectPath(u"/AppRemoteControl"_qs)); },
       "MerovanPNT30.Error.UnknownObject", 0x80004003u},
      {"OpenWorkspace of a relative path", [&] { return rc.OpenWorkspace(u"Demo.mcf"_qs); },
       "org.freedesktop.DBus.Error.InvalidArgs", 0x80070057u},
      {"SaveWorkspaceAs onto a file of the workspace",
       [&] { return rc.SaveWorkspaceAs(demo.Mcf(), demo.Path(u"Components.arxml"_qs), QString()); },
       "org.freedesktop.DBus.Error.InvalidArgs", 0x80070057u},
      {"Export without an output file", [&] { return rc.Export(QDBusObjectPath(exportPath)); },
       "org.freedesktop.DBus.Error.InvalidArgs", 0x80070057u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    QDBusPendingCall call = c.run();
    call.waitForFinished();
    ASSERT_TRUE(call.isError());
    EXPECT_EQ(call.error().name(), QLatin1String(c.errorName));
    // The message must open with the code as eight upper-case hex digits: 0xC0500001 becomes
    // "0xC0500001: ". Only the digits go through toUpper, so the x stays small, and rightJustified
    // would fill a shorter number with zeros from the left.
    const QString prefix = u"0x"_qs + QString::number(c.code, 16).toUpper().rightJustified(8, u'0') + u": "_qs;
    EXPECT_TRUE(call.error().message().startsWith(prefix)) << call.error().message().toStdString();
    // ErrorInfo is read right after the failing call, on the same connection. Its reply holds four
    // values: whether there is an error, the code, the description and the source. The bus error
    // and ErrorInfo must agree on the code.
    auto info = rc.ErrorInfo();
    info.waitForFinished();
    ASSERT_FALSE(info.isError());
    EXPECT_TRUE(info.argumentAt<0>());
    EXPECT_EQ(info.argumentAt<1>(), c.code);
    EXPECT_EQ(info.argumentAt<3>(), QLatin1String(kRemoteControlService));
  }
  EXPECT_FALSE(QFileInfo::exists(demo.Path(u"Old.mcf"_qs)));
  // Two cases aimed at this file, the import of it and the save onto it. Comparing the bytes shows
  // that neither touched it.
  EXPECT_EQ(demo.Read(u"Components.arxml"_qs), original);
  // Five is the number of component types in the demo, as listed by name in the first test.
  EXPECT_EQ(Value(rc.GetItems(2)).size(), 5) << "the workspace stayed open";

  // An export schema version outside the table is refused when the export runs.
  SetProperty(exportPath, "MerovanPNT30.IExportConfigurator", "OutputFile", demo.Path(u"Out.arxml"_qs));
  // Setting 42 succeeds, just as any preset does on the import configurator. The refusal comes
  // from Export, and by then the output file is set, so the version is what is left to refuse.
  SetProperty(exportPath, "MerovanPNT30.IExportConfigurator", "SchemaVersion", 42);
  auto refused = rc.Export(QDBusObjectPath(exportPath));
  refused.waitForFinished();
  EXPECT_EQ(refused.error().name(), u"org.freedesktop.DBus.Error.InvalidArgs"_qs);
  EXPECT_FALSE(QFileInfo::exists(demo.Path(u"Out.arxml"_qs)));
  // Unlike the schema version, an empty file name is refused at once, by the configurator's own
  // call and not by a later Import.
  QDBusMessage empty = QDBusInterface(unique_, Value(rc.CreateImportConfigurator()).path(),
                                      u"MerovanPNT30.IImportConfigurator"_qs, *bus_)
                           .call(QStringLiteral("AddArxmlFile"), QString());
  EXPECT_EQ(empty.errorName(), u"org.freedesktop.DBus.Error.InvalidArgs"_qs);

  // The instance serves the client that started it, no other.
  QDBusConnection other = daemon_.Connect(u"remote-test-other"_qs);
  MerovanPNT30::IAppRemoteControl foreign(unique_, QLatin1String(kRemoteControlPath), other);
  // The foreign client passes the correct path of the open workspace. The refusal therefore comes
  // from who is calling and not from what is asked.
  auto denied = foreign.CloseWorkspace(demo.Mcf(), false);
  denied.waitForFinished();
  EXPECT_EQ(denied.error().name(), u"org.freedesktop.DBus.Error.AccessDenied"_qs);
  auto release = foreign.Release();
  release.waitForFinished();
  // Had the foreign Release been obeyed, the next call of the first client would find no program
  // to answer it.
  EXPECT_TRUE(release.isError());
  EXPECT_EQ(Value(rc.GetItems(2)).size(), 5) << "the workspace stayed open";

}

// A write into a release that cannot hold what the workspace has is refused over automation with
// what a script can do: no call of the remote control takes -dropunsupported, so each refusal
// names the program and job that do, and nothing is written.
TEST_F(RemoteControlTest, ARefusedReleaseSaysWhatAScriptCanDo) {
  // The workspace and the output lie in separate folders, so that the check at the end can ask for
  // an entirely empty out folder.
  QTemporaryDir ws, out;
  const QString fixtures = QStringLiteral(MR_TEST_DATA "/arxml/release_fit");
  QDirIterator it(fixtures, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString target = ws.filePath(QDir(fixtures).relativeFilePath(path));
    QDir().mkpath(QFileInfo(target).absolutePath());
    ASSERT_TRUE(QFile::copy(path, target));
    // The copies are made writable because QFile::copy keeps the permissions, and the fixtures may
    // be read-only.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  }
  MerovanPNT30::IAppRemoteControl& rc = Remote();
  const QString mcf = ws.filePath(u"Body421.mcf"_qs);
  Ok(rc.OpenWorkspace(mcf));
  const QString exportPath = Value(rc.CreateExportConfigurator()).path();
  SetProperty(exportPath, "MerovanPNT30.IExportConfigurator", "OutputFile", out.filePath(u"Export.arxml"_qs));
  SetProperty(exportPath, "MerovanPNT30.IExportConfigurator", "SchemaVersion", 0);  // 4.0.3
  QDBusInterface(unique_, exportPath, u"MerovanPNT30.IExportConfigurator"_qs, *bus_)
      .call(QStringLiteral("AddObject"), 2, u"DoorNvStore"_qs);
  struct Case {
    const char* call;
    std::function<QDBusPendingCall()> run;
    // Chooses the hint from HowToDrop that must end the message: one for a save and one for an
    // export, both for callers that are offered no choice to drop.
    mr::imex::DropWay way;
  } cases[] = {
      {"SaveWorkspaceAs", [&] { return rc.SaveWorkspaceAs(mcf, out.filePath(u"Copy.mcf"_qs), u"MCF_AUTOSAR_403"_qs); },
       mr::imex::DropWay::kSaveWithoutChoice},
      {"Export", [&] { return rc.Export(QDBusObjectPath(exportPath)); }, mr::imex::DropWay::kExportWithoutChoice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    QDBusPendingCall call = c.run();
    call.waitForFinished();
    ASSERT_TRUE(call.isError());
    const QString message = call.error().message();
    EXPECT_TRUE(message.contains(u"AUTOSAR 4.0.3 cannot hold"_qs)) << message.toStdString();
    EXPECT_TRUE(message.endsWith(mr::imex::HowToDrop(c.way))) << message.toStdString();
    // The hints for the job's own command line and for the export dialog must not show up, since a
    // script calling over the bus is in neither place.
    EXPECT_FALSE(message.contains(mr::imex::HowToDrop(mr::imex::DropWay::kSaveJob))) << message.toStdString();
    EXPECT_FALSE(message.contains(mr::imex::HowToDrop(mr::imex::DropWay::kExportDialog))) << message.toStdString();
  }
  EXPECT_TRUE(QDir(out.path()).isEmpty()) << "nothing is written";
}

TEST_F(RemoteControlTest, EditorsOfAnEcuProjectOpenSwitchAndClose) {
  DemoCopy demo;
  // The file is only put beside the workspace here. It becomes part of it with the import below,
  // so the call in between still finds no ECU project.
  demo.Write(u"InteriorLightEcu.arxml"_qs, ReadFile(QStringLiteral(MR_TEST_DATA "/arxml/automation/InteriorLightEcu.arxml")));
  MerovanPNT30::IAppRemoteControl& rc = Remote();
  Ok(rc.OpenWorkspace(demo.Mcf()));
  EXPECT_FALSE(Value(rc.CreatePortPrototypes(1, u"InteriorLightEcu"_qs))) << "no ECU project yet";
  ASSERT_FALSE(ImportFile(demo.Path(u"InteriorLightEcu.arxml"_qs)).isError());
  // The element kind 1 lists ECU projects; the name it gives is the one the editor and export
  // calls below are addressed with.
  ASSERT_EQ(Value(rc.GetItems(1)), QStringList{u"InteriorLightEcu"_qs});

  // Software design, data mapping, end-to-end protection and data exchange analysis: one editor
  // of each for the project, all open at once.
  for (int editor : {1, 3, 7, 11}) EXPECT_TRUE(Value(rc.OpenEditor(editor, 1, u"InteriorLightEcu"_qs))) << editor;
  EXPECT_TRUE(Value(rc.OpenEditor(10, 0, QString()))) << "the blueprint mapping editor, of no element";
  // The project exists by now, so this false has another cause than the one before the import:
  // there is nothing in the view to make ports for.
  EXPECT_FALSE(Value(rc.CreatePortPrototypes(1, u"InteriorLightEcu"_qs))) << "the data mapping view has no rows";
  EXPECT_TRUE(Value(rc.SwitchView(10, 1, u"InteriorLightEcu"_qs, 29))) << "every blueprint mapping editor";
  // The element name is looked up even though the editor was opened for no element. A name that
  // does not exist gives false while the editor is open.
  EXPECT_FALSE(Value(rc.SwitchView(10, 1, u"NoSuchEcu"_qs, 29))) << "still needs the element";
  for (int editor : {1, 3, 7, 11}) {
    // Each editor is closed and then closed again. The second answer must be false, and the
    // editors still to come must be unaffected, so one close may not take the others with it.
    EXPECT_TRUE(Value(rc.CloseEditor(editor, 1, u"InteriorLightEcu"_qs))) << editor;
    EXPECT_FALSE(Value(rc.CloseEditor(editor, 1, u"InteriorLightEcu"_qs))) << editor << " is closed";
  }
  EXPECT_TRUE(Value(rc.CloseEditor(10, 0, QString())));
  EXPECT_FALSE(Value(rc.SwitchView(10, 1, u"InteriorLightEcu"_qs, 29))) << "no blueprint mapping editor open";

  // The component type editor follows a view switch once it is open.
  EXPECT_FALSE(Value(rc.SwitchView(8, 2, u"DoorSensor"_qs, 3)));
  EXPECT_TRUE(Value(rc.OpenEditor(8, 2, u"DoorSensor"_qs)));
  EXPECT_TRUE(Value(rc.SwitchView(8, 2, u"DoorSensor"_qs, 3)));
  EXPECT_FALSE(Value(rc.SwitchView(8, 2, u"LightControl"_qs, 3))) << "its editor is not open";
  EXPECT_FALSE(Value(rc.SwitchView(8, 0, QString(), 3))) << "no element named";

  // Export of the project: what goes along is what the flags say.
  const QString target = demo.Path(u"Ecu.arxml"_qs);
  const QList<QPair<int, QString>> ecu = {{1, u"InteriorLightEcu"_qs}};
  // With no flags the export holds the named project alone: no data mappings, no root composition
  // and no mapped signal. This is the baseline for the export with flags that follows.
  QByteArray text = ExportFile(target, ecu, {});
  EXPECT_TRUE(text.contains("<SHORT-NAME>InteriorLightEcu</SHORT-NAME>")) << "named, so written";
  EXPECT_FALSE(text.contains("<DATA-MAPPINGS>"));
  EXPECT_FALSE(text.contains("<SHORT-NAME>InteriorLight</SHORT-NAME>"));
  EXPECT_FALSE(text.contains("<SHORT-NAME>DoorStateSig</SHORT-NAME>"));
  // Two flags bring in different things: the mappings that belong to the project, and the objects
  // it refers to. The end-to-end protection set has a flag of its own and must still be missing.
  text = ExportFile(target, ecu, {u"ExportDataMappings"_qs, u"ExportReferencedObjects"_qs});
  EXPECT_TRUE(text.contains("<DATA-MAPPINGS>"));
  EXPECT_TRUE(text.contains("<SHORT-NAME>InteriorLight</SHORT-NAME>")) << "the root composition";
  EXPECT_TRUE(text.contains("<SHORT-NAME>DoorStateSig</SHORT-NAME>")) << "the mapped signal";
  EXPECT_TRUE(text.contains("<SHORT-NAME>If_DoorState</SHORT-NAME>")) << "what the composition's parts refer to";
  EXPECT_FALSE(text.contains("<END-TO-END-PROTECTION-SET>"));
  // Everything: the end-to-end protection set and the system only with their flags.
  text = ExportFile(target, {}, {});
  // An empty object list means the whole workspace. The signal is then written without any flag,
  // while the system and the protection set wait for theirs.
  EXPECT_FALSE(text.contains("<SYSTEM>"));
  EXPECT_FALSE(text.contains("<END-TO-END-PROTECTION-SET>"));
  EXPECT_TRUE(text.contains("<SHORT-NAME>DoorStateSig</SHORT-NAME>"));
  text = ExportFile(target, {}, {u"ExportSystem"_qs, u"ExportE2EProtections"_qs, u"SortXmlElements"_qs});
  EXPECT_TRUE(text.contains("<SYSTEM>"));
  EXPECT_TRUE(text.contains("<END-TO-END-PROTECTION-SET>"));
  EXPECT_LT(text.indexOf("<SHORT-NAME>LampDriver</SHORT-NAME>"), text.indexOf("<SHORT-NAME>LightControl</SHORT-NAME>"))
      << "sorted by short name";
  // The order is checked for a second pair of names as well, so sorting has to reach further than
  // the component types.
  EXPECT_LT(text.indexOf("<SHORT-NAME>Demo</SHORT-NAME>"), text.indexOf("<SHORT-NAME>EcuExtract</SHORT-NAME>"));
}

TEST_F(RemoteControlTest, ImportSettingsSayWhatBecomesOfElementsTheWorkspaceHolds) {
  DemoCopy demo;
  const QByteArray ecu = ReadFile(QStringLiteral(MR_TEST_DATA "/arxml/automation/InteriorLightEcu.arxml"));
  demo.Write(u"Ecu1.arxml"_qs, ecu);
  // Two revisions are built from the delivered file. The first, described, only gives DoorStateSig
  // a description. The second, revised, adds the new signal LampSig on top. Ecu2 therefore brings
  // one conflict and one new element, while Ecu3 later brings the conflict alone.
  QByteArray described = ecu;
  described.replace("<SHORT-NAME>DoorStateSig</SHORT-NAME>", "<SHORT-NAME>DoorStateSig</SHORT-NAME>\n"
                                                              "              <DESC><L-2 L=\"EN\">revised</L-2></DESC>");
  QByteArray revised = described;
  // The search text includes the line break and the indentation, so it depends on the layout of
  // the fixture. If that changes, replace finds nothing and LampSig is missing from the import.
  revised.replace("<SHORT-NAME>Signals</SHORT-NAME>\n          <ELEMENTS>",
                  "<SHORT-NAME>Signals</SHORT-NAME>\n          <ELEMENTS>\n            <SYSTEM-SIGNAL>\n"
                  "              <SHORT-NAME>LampSig</SHORT-NAME>\n            </SYSTEM-SIGNAL>");
  demo.Write(u"Ecu2.arxml"_qs, revised);
  MerovanPNT30::IAppRemoteControl& rc = Remote();
  Ok(rc.OpenWorkspace(demo.Mcf()));
  ASSERT_FALSE(ImportFile(demo.Path(u"Ecu1.arxml"_qs)).isError());
  EXPECT_TRUE(ImportFile(demo.Path(u"Ecu2.arxml"_qs)).isError()) << "without a preset: refused";
  // A preset counts only together with UseImportModePreset. Given alone it is ignored, and the
  // import is refused as it is without any setting.
  EXPECT_TRUE(ImportFile(demo.Path(u"Ecu2.arxml"_qs), {{u"ImportModePreset"_qs, 1}}).isError())
      << "a preset that is not used";

  // Kept: the workspace's elements stay, the new one comes, locked.
  QDBusPendingCall kept = ImportFile(demo.Path(u"Ecu2.arxml"_qs), {{u"UseImportModePreset"_qs, true},
                                                                   {u"ImportModePreset"_qs, 2},
                                                                   {u"LockCreatedObjects"_qs, true},
                                                                   {u"DoConsistencyCheck"_qs, true},
                                                                   {u"FindUnusedElements"_qs, true}});
  ASSERT_FALSE(kept.isError()) << kept.error().message().toStdString();
  EXPECT_EQ(Value(rc.GetItems(1)), QStringList{u"InteriorLightEcu"_qs});
  // The import changes the workspace in memory and the checks read files, so the save has to come
  // first.
  EXPECT_TRUE(Value(rc.SaveWorkspace(demo.Mcf())));
  // What the import took of the file is a new file beside it; the user's file stays as it was.
  EXPECT_TRUE(demo.Read(u"Ecu2.arxml"_qs) == revised);
  const QByteArray second = demo.Read(u"Ecu2_Imported.arxml"_qs);
  EXPECT_TRUE(second.contains("<SHORT-NAME>LampSig</SHORT-NAME>"));
  // DoorStateSig was in the imported file in revised form. Under this preset the workspace's
  // element wins, so the new file holds what was new and leaves out what was already there.
  EXPECT_FALSE(second.contains("<SHORT-NAME>DoorStateSig</SHORT-NAME>")) << "the workspace keeps its own";
  EXPECT_FALSE(second.contains("<SHORT-NAME>InteriorLightEcu</SHORT-NAME>"));
  EXPECT_TRUE(second.contains("Locked")) << second.toStdString();
  EXPECT_TRUE(demo.Read(u"Ecu1.arxml"_qs).contains("<SHORT-NAME>DoorStateSig</SHORT-NAME>"));

  // Overwritten: the revised elements replace the workspace's ones, wherever they were; a locked
  // one is never replaced, and then nothing is.
  const QVariantMap overwrite = {{u"UseImportModePreset"_qs, true}, {u"ImportModePreset"_qs, 1}};
  // The locked LampSig revised in its turn (delivered alike it would be the workspace's own).
  QByteArray lockedRevision = revised;
  lockedRevision.replace("<SHORT-NAME>LampSig</SHORT-NAME>",
                         "<SHORT-NAME>LampSig</SHORT-NAME>\n              <DESC><L-2 L=\"EN\">dimmed</L-2></DESC>");
  demo.Write(u"Locked.arxml"_qs, lockedRevision);
  // Locked.arxml holds the revised DoorStateSig, which could be replaced, and the locked LampSig,
  // which cannot. The one locked element makes the whole import fail, and the message must name
  // it.
  QDBusPendingCall refused = ImportFile(demo.Path(u"Locked.arxml"_qs), overwrite);
  ASSERT_TRUE(refused.isError());
  EXPECT_TRUE(refused.error().message().contains(u"LampSig"_qs)) << refused.error().message().toStdString();
  demo.Write(u"Ecu3.arxml"_qs, described);
  // The same settings succeed now because this file has no LampSig. What decides is the lock on an
  // element the import would replace, not the preset.
  QDBusPendingCall replaced = ImportFile(demo.Path(u"Ecu3.arxml"_qs), overwrite);
  ASSERT_FALSE(replaced.isError()) << replaced.error().message().toStdString();
  EXPECT_EQ(Value(rc.GetItems(1)), QStringList{u"InteriorLightEcu"_qs});
  EXPECT_TRUE(Value(rc.SaveWorkspace(demo.Mcf())));
  // The replaced signal leaves the file it was in, and its new form is in the file the import
  // brought. If it stayed here too, the workspace would hold DoorStateSig twice.
  EXPECT_FALSE(demo.Read(u"Ecu1.arxml"_qs).contains("<SHORT-NAME>DoorStateSig</SHORT-NAME>"));
  // The locked signal is still where the first import put it, after one refused and one successful
  // overwrite.
  EXPECT_TRUE(demo.Read(u"Ecu2_Imported.arxml"_qs).contains("<SHORT-NAME>LampSig</SHORT-NAME>"));
  EXPECT_TRUE(demo.Read(u"Ecu3.arxml"_qs).contains("revised"));
  // Of the third file only the revised signal replaces the workspace's; what it delivers alike
  // stays where it is, so the file comes in as its copy.
  EXPECT_TRUE(demo.Read(u"Ecu3_Imported.arxml"_qs).contains("revised"));
  // The workspace file shows what the workspace consists of: the copy of the third file is listed,
  // and the refused one is not.
  const QByteArray mcf = demo.Read(u"Demo.mcf"_qs);
  EXPECT_TRUE(mcf.contains("Ecu3_Imported.arxml"));
  EXPECT_FALSE(mcf.contains("Locked.arxml")) << "the refused import added nothing";
}

TEST_F(RemoteControlTest, ImportReplacesLegacyTypesAndTellsElementsApartByUuidUnlessAsked) {
  DemoCopy demo;
  const QStringList fixtures = {u"legacy_types.arxml"_qs, u"legacy_constrs.arxml"_qs, u"autosar_types.arxml"_qs,
                                u"autosar_constrs.arxml"_qs, u"users.arxml"_qs, u"protected.arxml"_qs};
  for (const QString& f : fixtures) demo.Write(f, ReadFile(QStringLiteral(MR_TEST_DATA "/arxml/legacy_types/") + f));
  MerovanPNT30::IAppRemoteControl& rc = Remote();
  Ok(rc.OpenWorkspace(demo.Mcf()));
  QStringList first;
  // The first five files go in together and without settings. The sixth, protected.arxml, is held
  // back, so that its own import can carry the setting and show the effect on files that were
  // already there.
  for (const QString& f : fixtures.mid(0, 5)) first << demo.Path(f);
  QDBusPendingCall plain = ImportFiles(first);
  ASSERT_FALSE(plain.isError()) << plain.error().message().toStdString();
  EXPECT_TRUE(Value(rc.SaveWorkspace(demo.Mcf())));
  // The two strings are the ends of the same type reference before and after the move. Starting
  // with the closing bracket of the tag makes the path match from its beginning.
  constexpr char kLegacyRef[] = ">/DataTypes/PlatformTypes/uint8</TYPE-TREF>";
  constexpr char kAutosarRef[] = ">/AUTOSAR_Platform/ImplementationDataTypes/uint8</TYPE-TREF>";
  EXPECT_TRUE(demo.Read(u"users.arxml"_qs).contains(kLegacyRef)) << "without the setting nothing moves";

  // With it the whole workspace moves over after the import, the imported file too.
  QDBusPendingCall replacing = ImportFile(demo.Path(u"protected.arxml"_qs), {{u"ReplaceLegacyDataTypes"_qs, true}});
  ASSERT_FALSE(replacing.isError()) << replacing.error().message().toStdString();
  EXPECT_TRUE(Value(rc.SaveWorkspace(demo.Mcf())));
  const QByteArray users = demo.Read(u"users.arxml"_qs);
  EXPECT_FALSE(users.contains(kLegacyRef)) << users.toStdString();
  EXPECT_TRUE(users.contains(kAutosarRef));
  // The reference to the data constraint has to move along with the type reference, or the file
  // would mix the old and the new packages.
  EXPECT_TRUE(users.contains(">/AUTOSAR_Platform/DataConstrs/uint8_DataConstr</DATA-CONSTR-REF>"));
  EXPECT_TRUE(demo.Read(u"protected.arxml"_qs).contains(kAutosarRef));
  // Only references move. The old type keeps its definition, and the renaming below needs it,
  // since it reads this file again.
  EXPECT_TRUE(demo.Read(u"legacy_types.arxml"_qs).contains("<SHORT-NAME>uint8</SHORT-NAME>")) << "nothing is deleted";

  // A supplier renamed uint8, UUID unchanged: by its UUID it is the workspace's uint8, which the
  // import replaces; told apart by path only, the renamed one comes beside the old one.
  const QVariantMap overwrite = {{u"UseImportModePreset"_qs, true}, {u"ImportModePreset"_qs, 1}};
  // The text is taken from the saved workspace file, so the elements have the UUIDs the workspace
  // knows. The replacement touches the short name alone.
  QByteArray renamed = demo.Read(u"legacy_types.arxml"_qs);
  renamed.replace("<SHORT-NAME>uint8</SHORT-NAME>", "<SHORT-NAME>UInt8</SHORT-NAME>");
  demo.Write(u"Renamed.arxml"_qs, renamed);
  // With UUIDs in use the element called UInt8 is taken for the workspace's uint8 and replaces it,
  // although the two paths differ.
  QDBusPendingCall moved = ImportFile(demo.Path(u"Renamed.arxml"_qs), overwrite);
  ASSERT_FALSE(moved.isError()) << moved.error().message().toStdString();
  // Renamed once more, from UInt8 to U8, still with the same UUID. The next import would replace
  // UInt8 again if UUIDs counted; with DisableUuidUsage it is a different path and so a new
  // element.
  renamed.replace("<SHORT-NAME>UInt8</SHORT-NAME>", "<SHORT-NAME>U8</SHORT-NAME>");
  demo.Write(u"Renamed2.arxml"_qs, renamed);
  QVariantMap byPath = overwrite;
  byPath.insert(u"DisableUuidUsage"_qs, true);
  QDBusPendingCall beside = ImportFile(demo.Path(u"Renamed2.arxml"_qs), byPath);
  ASSERT_FALSE(beside.isError()) << beside.error().message().toStdString();
  EXPECT_TRUE(Value(rc.SaveWorkspace(demo.Mcf())));
  // The three checks together tell the two ways apart: uint8 was replaced by the first import,
  // whereas UInt8 is still there after the second and has U8 beside it.
  EXPECT_FALSE(demo.Read(u"legacy_types.arxml"_qs).contains("<SHORT-NAME>uint8</SHORT-NAME>"));
  EXPECT_TRUE(demo.Read(u"Renamed.arxml"_qs).contains("<SHORT-NAME>UInt8</SHORT-NAME>"));
  EXPECT_TRUE(demo.Read(u"Renamed2.arxml"_qs).contains("<SHORT-NAME>U8</SHORT-NAME>"));
}

TEST_F(RemoteControlTest, TheClientLeavingTheBusEndsTheRun) {
  DemoCopy demo;
  // The fixture's own connection asks the bus to start the program but calls no method of it. The
  // client is the one that makes the first call, which is the connection opened below.
  const QString unique = Activate(kRemoteControlService);
  ASSERT_FALSE(unique.isEmpty());
  {
    // The braces end the life of the proxy and of this connection object. A connection that is
    // still referenced elsewhere would not close with disconnectFromBus, and the program would go
    // on seeing its client.
    QDBusConnection leaving = daemon_.Connect(u"remote-test-leaving"_qs);
    MerovanPNT30::IAppRemoteControl rc(unique, QLatin1String(kRemoteControlPath), leaving);
    rc.setTimeout(kBusCallTimeoutMs);
    Ok(rc.OpenWorkspace(demo.Mcf()));
  }
  QDBusConnection::disconnectFromBus(u"remote-test-leaving"_qs);
  EXPECT_TRUE(Gone(unique));
}

TEST_F(RemoteControlTest, EveryClientGetsAProgramOfItsOwn) {
  MerovanPNT30::IAppRemoteControl& rc = Remote();
  Value(rc.GetItems(0));  // binds the instance to this client
  const QString first = unique_;
  // The first instance gave up the service name when it was called. Without that call the name
  // would still be taken, the bus would start nothing, and second would equal first.
  const QString second = Activate(kRemoteControlService);
  ASSERT_FALSE(second.isEmpty());
  EXPECT_NE(second, first);
  for (const QString& name : {first, second}) {
    SCOPED_TRACE(name.toStdString());
    // Both instances are reached by unique name, as the service name cannot tell them apart. Each
    // must end on its own Release, and the first one's end must not take the second with it.
    MerovanPNT30::IAppRemoteControl each(name, QLatin1String(kRemoteControlPath), *bus_);
    Ok(each.Release());
    EXPECT_TRUE(Gone(name));
  }
}

// Client A drives a run; client B gets a program of its own for either service, and A's
// program refuses B's calls to its objects and configurators.
TEST_F(RemoteControlTest, ASecondClientNeverReachesTheFirstClientsRun) {
  DemoCopy demo;
  MerovanPNT30::IAppRemoteControl& rc = Remote();
  Ok(rc.OpenWorkspace(demo.Mcf()));
  const QString importPath = Value(rc.CreateImportConfigurator()).path();

  // This connection plays the second client. It starts the service itself instead of through
  // Activate, because that helper works over the first client's connection.
  QDBusConnection other = daemon_.Connect(u"remote-test-second"_qs);
  QDBusReply<void> started = other.interface()->startService(QLatin1String(kAutomationService));
  ASSERT_TRUE(started.isValid()) << started.error().message().toStdString();
  const QString own = other.interface()->serviceOwner(QLatin1String(kAutomationService)).value();
  // Noted for TearDown, which kills a program that is still on the bus, should the test stop
  // before the Release at its end.
  started_ << own;
  // The other service is started here, and it too must come from a new program, not from the run
  // that already has a client.
  EXPECT_NE(own, unique_);
  QDBusInterface ownProps(own, QLatin1String(kAutomationPath), u"org.freedesktop.DBus.Properties"_qs, other);
  ownProps.setTimeout(kBusCallTimeoutMs);
  // This first call ties the new program to the second client. The empty answer shows that it does
  // not share the workspace the first client has open.
  QDBusReply<QDBusVariant> file = ownProps.call(u"Get"_qs, u"MerovanPNT30.IApplication"_qs, u"WorkspaceFile"_qs);
  EXPECT_TRUE(file.isValid()) << file.error().message().toStdString();
  EXPECT_EQ(file.value().variant().toString(), QString()) << "the second client's program has no workspace open";

  struct Case {
    const char* call;
    std::function<QDBusMessage()> run;
  };
  // All of these address the first client's program by its unique name over the second client's
  // connection, so the caller is the only thing wrong with them.
  QDBusInterface foreignApp(unique_, QLatin1String(kAutomationPath), u"MerovanPNT30.IApplication"_qs, other);
  QDBusInterface foreignProps(unique_, importPath, u"org.freedesktop.DBus.Properties"_qs, other);
  QDBusInterface foreignImport(unique_, importPath, u"MerovanPNT30.IImportConfigurator"_qs, other);
  QDBusInterface foreignRemote(unique_, QLatin1String(kRemoteControlPath), u"MerovanPNT30.IAppRemoteControl"_qs, other);
  const std::vector<Case> cases = {
      {"Application.ErrorInfo", [&] { return foreignApp.call(u"ErrorInfo"_qs); }},
      {"Application.CloseWorkspace",
       [&] {
         return QDBusInterface(unique_, QLatin1String(kAutomationPath), u"MerovanPNT30.IApplication2"_qs, other)
             .call(u"CloseWorkspace"_qs, false);
       }},
      {"configurator property write",
       [&] {
         return foreignProps.call(u"Set"_qs, u"MerovanPNT30.IImportConfigurator"_qs, u"LockCreatedObjects"_qs,
                                  QVariant::fromValue(QDBusVariant(true)));
       }},
      {"configurator property read",
       [&] { return foreignProps.call(u"Get"_qs, u"MerovanPNT30.IImportConfigurator"_qs, u"LockCreatedObjects"_qs); }},
      {"configurator file", [&] { return foreignImport.call(u"AddArxmlFile"_qs, demo.Path(u"Components.arxml"_qs)); }},
      {"Import", [&] { return foreignRemote.call(u"Import"_qs, QVariant::fromValue(QDBusObjectPath(importPath))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const QDBusMessage m = c.run();
    // The same error is expected from the application object, from the configurator's properties
    // and methods, and from the remote control, so the check on the caller has to cover each
    // object and not just the main one.
    EXPECT_EQ(m.errorName(), u"org.freedesktop.DBus.Error.AccessDenied"_qs) << m.errorMessage().toStdString();
  }
  // A property of the run's Application object reads empty for another client.
  QDBusReply<QDBusVariant> foreignFile =
      QDBusInterface(unique_, QLatin1String(kAutomationPath), u"org.freedesktop.DBus.Properties"_qs, other)
          .call(u"Get"_qs, u"MerovanPNT30.IApplication"_qs, u"WorkspaceFile"_qs);
  EXPECT_EQ(foreignFile.value().variant().toString(), QString());
  // The first client reads the same property and gets the full path, which shows that the empty
  // value above is not simply what the property holds.
  EXPECT_EQ(Property<QString>(QLatin1String(kAutomationPath), "MerovanPNT30.IApplication", "WorkspaceFile"),
            QFileInfo(demo.Mcf()).absoluteFilePath());
  // The refused property write asked for true. Reading false as the owner shows that it had no
  // effect besides being answered with an error.
  EXPECT_FALSE(Property<bool>(importPath, "MerovanPNT30.IImportConfigurator", "LockCreatedObjects"));
  EXPECT_EQ(Value(rc.GetItems(2)).size(), 5) << "the first client's workspace stayed open";
  // A configurator path of no configurator is named as such.
  QDBusInterface gone(unique_, u"/Configurators/Import/999"_qs, u"org.freedesktop.DBus.Properties"_qs, *bus_);
  // The caller is the owner this time, so the answer is about the path: an unknown object, and not
  // a denied access.
  EXPECT_EQ(gone.call(u"Get"_qs, u"MerovanPNT30.IImportConfigurator"_qs, u"LockCreatedObjects"_qs).errorName(),
            u"MerovanPNT30.Error.UnknownObject"_qs);
  // Ends the second client's program in the ordinary way, through the other service's own Release.
  QDBusInterface(own, QLatin1String(kAutomationPath), u"MerovanPNT30.IApplication"_qs, other).call(u"Release"_qs);
}

// Runs the fixture with a bus whose environment names no display and no Qt platform, which the
// programs it starts inherit. The flag is set in the constructor because SetUp reads it before it
// starts the bus; set in a test body it would come too late.
class HeadlessRemoteControlTest : public RemoteControlTest {
 public:
  HeadlessRemoteControlTest() { headless_ = true; }
};

TEST_F(HeadlessRemoteControlTest, ARunStartedWithoutDisplayHasItsEditorsOffscreen) {
  DemoCopy demo;
  MerovanPNT30::IAppRemoteControl& rc = Remote();
  Ok(rc.OpenWorkspace(demo.Mcf()));
  EXPECT_TRUE(Value(rc.OpenEditor(8, 2, u"DoorSensor"_qs)));
  EXPECT_TRUE(Value(rc.SwitchView(8, 2, u"DoorSensor"_qs, 5)));
  EXPECT_TRUE(Value(rc.CloseEditor(8, 2, u"DoorSensor"_qs)));
  Ok(rc.Release());
  EXPECT_TRUE(Gone(unique_));
}

// Diagram streams that are refused (one ends early, one names a newer version): in a run the
// bus started no box is shown for them; every call answers, and the text is the call's
// ErrorInfo.
TEST_F(HeadlessRemoteControlTest, RefusedDiagramStreamsShowNoBoxAndEveryCallAnswers) {
  DemoCopy demo;
  // Builds an admin data block with two streams, one for the structure graphic and one for the
  // interface graphic, so each element can be given its own pair of unreadable texts.
  const auto admin = [](const char* structure, const char* interface) {
    return QByteArray("<ADMIN-DATA><SDGS><SDG GID=\"MR-STREAMS\"><SDG GID=\"StructureGraphic\"><SD GID=\"0\">") +
           structure + "</SD></SDG><SDG GID=\"InterfaceGraphic\"><SD GID=\"0\">" + interface +
           "</SD></SDG></SDG></SDGS></ADMIN-DATA>";
  };
  QByteArray composition = demo.Read(u"Composition.arxml"_qs);
  const QByteArray name = "<SHORT-NAME>InteriorLight</SHORT-NAME>";
  // indexOf gives -1 when the name is missing, and the insert below would then put the block
  // somewhere near the start of the file. The test stops here instead.
  ASSERT_GE(composition.indexOf(name), 0);
  composition.insert(composition.indexOf(name) + name.size(), admin("AAAA", "5wMAAA=="));
  demo.Write(u"Composition.arxml"_qs, composition);
  QByteArray components = demo.Read(u"Components.arxml"_qs);
  const QByteArray door = "<SHORT-NAME>DoorSensor</SHORT-NAME>";
  // DoorSensor gets the same text for both streams, while the composition has a different one for
  // its interface graphic, so the two kinds of refusal both occur.
  components.insert(components.indexOf(door) + door.size(), admin("AAAA", "AAAA"));
  demo.Write(u"Components.arxml"_qs, components);

  MerovanPNT30::IAppRemoteControl& rc = Remote();
  // The changed files are on disk before the workspace is opened, so the program meets the streams
  // as it would in a file a user hands it.
  Ok(rc.OpenWorkspace(demo.Mcf()));
  rc.setTimeout(30000);  // a box would hold the call for ever
  QStringList infos;
  // An error reply is fine here, and so is a refusal; only a missing reply fails the check.
  // ErrorInfo is asked after each call, and its text is collected, because a later call may
  // replace it.
  const auto answered = [&](QDBusPendingCall call, const std::string& what) {
    call.waitForFinished();
    EXPECT_NE(call.error().type(), QDBusError::NoReply) << what;
    auto info = rc.ErrorInfo();
    info.waitForFinished();
    if (!info.isError() && info.argumentAt<0>()) infos << info.argumentAt<2>();
  };
  for (const char* element : {"InteriorLight", "DoorSensor"}) {
    answered(rc.OpenEditor(8, 2, QLatin1String(element)), std::string("OpenEditor ") + element);
    // Eleven views for each of two elements, plus one OpenEditor each, make 24 calls that must all
    // be answered. The streams belong to particular diagrams, so going through the views makes
    // sure they are met.
    for (int view = 0; view <= 10; ++view)
      answered(rc.SwitchView(8, 2, QLatin1String(element), view), std::string(element) + " view " + std::to_string(view));
  }
  const QString all = infos.join(u'\n');
  EXPECT_TRUE(all.contains(u"deserialization of graphic data"_qs) || all.contains(u"newer version"_qs))
      << all.toStdString();
  // Opening and viewing must not replace a stream the program could not read. The file has to be
  // byte for byte what the test wrote.
  EXPECT_EQ(demo.Read(u"Composition.arxml"_qs), composition) << "the refused streams are not written over";
  Ok(rc.Release());
  EXPECT_TRUE(Gone(unique_));
}

// A run the bus started ends with its bus and with its client, whether or not it was called.
TEST_F(HeadlessRemoteControlTest, ARunTheBusStartedEndsWithItsBusAndItsClient) {
  // Its client leaves the bus without releasing it.
  {
    QString run;
    {
      QDBusConnection client = daemon_.Connect(u"leaving-client"_qs);
      // Activated over the fixture's connection but first called over client, so it is client's
      // leaving that has to end the run while the fixture stays on the bus.
      run = Activate(kRemoteControlService);
      MerovanPNT30::IAppRemoteControl rc(run, QLatin1String(kRemoteControlPath), client);
      auto items = rc.GetItems(2);
      items.waitForFinished();
      EXPECT_FALSE(items.isError()) << items.error().message().toStdString();
    }
    // The last reference gone, the connection closes.
    QDBusConnection::disconnectFromBus(u"leaving-client"_qs);
    EXPECT_TRUE(Gone(run));
  }
  // Started and never called: it ends when its bus does.
  const QString run = Activate(kAutomationService);
  ASSERT_FALSE(run.isEmpty());
  // The process id is asked for while the bus is still there; after Stop nobody could answer for
  // the name.
  const uint pid = bus_->interface()->servicePid(run).value();
  ASSERT_GT(pid, 0u);
  daemon_.Stop();
  // With the bus gone the process itself has to be watched. Signal 0 sends nothing and only asks
  // whether the process exists, so the call fails once the program has ended.
  EXPECT_TRUE(PumpUntil([&] { return ::kill(static_cast<pid_t>(pid), 0) != 0; }));
}

// A run the bus started that nobody calls ends after the idle time of the user's setting; one
// that was called stays for its client.
TEST_F(HeadlessRemoteControlTest, ARunNobodyCallsEndsAfterTheIdleTime) {
  {
    // home_ is also the settings folder the started programs get, so this is the file they read.
    // The scope ends before the activation because QSettings writes its changes at the latest when
    // it is destroyed.
    QSettings user(QDir(home_.path()).filePath(u"Ostrel/Merovan.ini"_qs), QSettings::IniFormat);
    user.setValue(u"CommonSettings/Settings/AutomationIdleSeconds"_qs, 1);
  }
  // Activate talks to the bus alone, with requests for the start and the owner of the name. The
  // program itself gets no call and must end after the one second set above.
  const QString idle = Activate(kAutomationService);
  ASSERT_FALSE(idle.isEmpty());
  EXPECT_TRUE(Gone(idle));

  MerovanPNT30::IAppRemoteControl& rc = Remote();
  // One call is enough to bind the run to this client. The wait that follows lasts 1.5 seconds
  // against an idle time of one, so a run that still counted as idle would be gone.
  Value(rc.GetItems(0));
  QEventLoop loop;
  QTimer::singleShot(1500, &loop, &QEventLoop::quit);  // past the idle time
  loop.exec();
  EXPECT_TRUE(bus_->interface()->isServiceRegistered(unique_).value()) << "the called run waits for its client";
  Ok(rc.Release());
  EXPECT_TRUE(Gone(unique_));
}

TEST(RegistrationTest, RegisterWritesAndUnregisterRemovesTheUsersFiles) {
  EnsureAppTestApp();
  QTemporaryDir home;
  ASSERT_EQ(RunRemoteProgram({QStringLiteral("-Register")}, home.path()), 0);
  // The service file and the desktop file must both hold this quoted form of the path, which is
  // why it is computed once with the program's own function.
  const QString exec = ExecProgramValue(QFileInfo(kProgram).absoluteFilePath());
  const QStringList files = RegistrationFiles(home.path());
  for (const QString& f : files) EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
  const QString service = QDir(home.path()).filePath(u"dbus-1/services/MerovanPNT30.AppRemoteControl.service"_qs);
  // Compared as a whole, so any additional line or another order of the keys fails. The desktop
  // and type files are only searched for the lines that matter.
  EXPECT_EQ(ReadFile(service),
            ("[D-BUS Service]\nName=MerovanPNT30.AppRemoteControl\nExec=" + exec + " -Embedding\n").toUtf8());
  const QByteArray desktop = ReadFile(QDir(home.path()).filePath(u"applications/merovanpnt.desktop"_qs));
  EXPECT_TRUE(desktop.contains(("Exec=" + exec + " %f\n").toUtf8()));
  EXPECT_TRUE(
      desktop.contains("MimeType=application/x-merovanpnt-workspace;application/"
                       "x-merovanpnt-project;"));
  const QByteArray mime = ReadFile(QDir(home.path()).filePath(u"mime/packages/merovanpnt.xml"_qs));
  EXPECT_TRUE(mime.contains("<glob pattern=\"*.mcf\"/>"));
  EXPECT_TRUE(mime.contains("<glob pattern=\"*.mpa\"/>"));

  // A later start points the service files at the program that started, not at
  // a stale one.
  QFile stale(service);
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
  stale.write(
      "[D-BUS "
      "Service]\nName=MerovanPNT30.AppRemoteControl\nExec=/old/"
      "MerovanPNT -Embedding\n");
  stale.close();
  // The bus address leads nowhere, so the run cannot serve anybody and its exit code is of no
  // interest. What counts is that the service file is corrected even by a start that finds no bus.
  RunRemoteProgram({QStringLiteral("-Embedding")}, home.path(), u"unix:path=/nonexistent/bus"_qs);
  EXPECT_TRUE(ReadFile(service).contains(("Exec=" + exec + " -Embedding").toUtf8()));

  ASSERT_EQ(RunRemoteProgram({QStringLiteral("-Unregister")}, home.path()), 0);
  for (const QString& f : files) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
  // The second run finds the files already gone and must still return 0, so unregistering can be
  // repeated.
  EXPECT_EQ(RunRemoteProgram({QStringLiteral("-Unregister")}, home.path()), 0) << "nothing to remove is no failure";
}

TEST_F(RemoteControlTest, PortPrototypesForTheSignalsOfTheSignalViewAreCreatedSavedAndChecked) {
  DemoCopy demo;
  for (const char* f : {"platform.arxml", "ecus.arxml"})
    demo.Write(QLatin1String(f), ReadFile(QStringLiteral(MR_TEST_DATA "/arxml/port_creation/") + QLatin1String(f)));
  MerovanPNT30::IAppRemoteControl& rc = Remote();
  Ok(rc.OpenWorkspace(demo.Mcf()));
  ASSERT_FALSE(ImportFiles({demo.Path(u"platform.arxml"_qs), demo.Path(u"ecus.arxml"_qs)}).isError());
  // The files bring two ECU projects. The calls below name BodyProject, so it must be addressed by
  // name and not taken for the only one there is.
  ASSERT_EQ(Value(rc.GetItems(1)).size(), 2);
  EXPECT_TRUE(Value(rc.OpenEditor(3, 1, u"BodyProject"_qs)));
  // The ports are made for the signals the data mapping editor shows, so the editor has to be open
  // and switched to this view first. With a view without rows, CreatePortPrototypes answers false,
  // as the test of the ECU project's editors shows.
  EXPECT_TRUE(Value(rc.SwitchView(3, 1, u"BodyProject"_qs, 16)));

  const QString path = Value(rc.GetCreatePPConfigurator()).path();
  constexpr char kPp[] = "MerovanPNT30.ICreatePortPrototypeConfigurator";
  // A package that does not exist: nothing is made, and ErrorInfo says why.
  SetProperty(path, kPp, "PortInterfacePackage", u"/No/Such"_qs);
  EXPECT_FALSE(Value(rc.CreatePortPrototypes(1, u"BodyProject"_qs)));
  uint code = 0;
  QString description, source;
  // This overload fills the three variables and returns whether there is an error to tell. A plain
  // false from CreatePortPrototypes is not an error reply, so the reason can be had only here.
  EXPECT_TRUE(rc.ErrorInfo(code, description, source).value());
  EXPECT_TRUE(description.contains(u"'/No/Such' does not exist"_qs)) << description.toStdString();

  // Replaces the package that does not exist. The configurator is the same object as before, so
  // what is set here takes the place of the earlier value and the rest is kept.
  SetProperty(path, kPp, "PortInterfacePackage", u"/Generated/Interfaces"_qs);
  SetProperty(path, kPp, "DataTypePackage", u"/Generated/Types"_qs);
  SetProperty(path, kPp, "ConstantPackage", u"/Generated/Constants"_qs);
  SetProperty(path, kPp, "DataConstraintPackage", u"/Generated/Constraints"_qs);
  // The prefixes go in front of the signal's name: for Speed the new port is Ecu_Speed and its
  // interface If_Speed, the names looked for below.
  SetProperty(path, kPp, "PortPrototypePrefix", u"Ecu_"_qs);
  SetProperty(path, kPp, "PortInterfacePrefix", u"If_"_qs);
  SetProperty(path, kPp, "PerformAutoDataMapping", true);
  EXPECT_TRUE(Value(rc.CreatePortPrototypes(1, u"BodyProject"_qs)));
  EXPECT_TRUE(Value(rc.SaveWorkspace(demo.Mcf())));

  // The signal view shows the mapped speed: its new delegation port, interface and data type,
  // and a second mapping of the signal onto the new port.
  QByteArray all;
  // The workspace's files are searched as one text, so the checks hold whichever file the new
  // elements were saved in.
  for (const QString& f : QDir(demo.Path(QString())).entryList({u"*.arxml"_qs}, QDir::Files)) all += demo.Read(f);
  EXPECT_TRUE(all.contains("<SHORT-NAME>Ecu_Speed</SHORT-NAME>"));
  EXPECT_TRUE(all.contains("<SHORT-NAME>If_Speed</SHORT-NAME>"));
  EXPECT_TRUE(all.contains("/Body/Ecus/BodyEcu/Ecu_Speed</CONTEXT-PORT-REF>"));
  // One mapping came with the imported files and one was made by the automatic data mapping. One
  // would mean that it did not run, three that it mapped something twice.
  EXPECT_EQ(all.count("<SENDER-RECEIVER-TO-SIGNAL-MAPPING"), 2);
  const QByteArray ecus = demo.Read(u"ecus.arxml"_qs);
  EXPECT_FALSE(ecus.isEmpty());

  QProcess checker;
  checker.setProcessChannelMode(QProcess::MergedChannels);
  // The saved workspace goes through the separate checker program, so the result is judged from
  // the files and not from what the running instance has in memory.
  checker.start(QStringLiteral(MR_BINARY_DIR "/bin/MRWspChecker"), {u"-d"_qs, demo.Mcf(), u"-m"_qs, u"BodyProject"_qs});
  ASSERT_TRUE(checker.waitForFinished(120000));
  const QString out = QString::fromUtf8(checker.readAll());
  EXPECT_TRUE(out.contains(u"0 Errors"_qs)) << out.toStdString();
  // Stricter than zero errors: no message of any level may mention a mapping, in any spelling of
  // its letters, so a warning about the new one fails too.
  EXPECT_FALSE(out.contains(u"mapping"_qs, Qt::CaseInsensitive)) << out.toStdString();
}

TEST(RegistrationTest, ExecValueQuotesThePath) {
  EXPECT_EQ(ExecProgramValue(u"/opt/a b/MerovanPNT"_qs), u"\"/opt/a b/MerovanPNT\""_qs);
  // Four characters get a backslash inside the quotes: the dollar sign, the double quote, the
  // backtick and the backslash itself. The path /opt/$x becomes /opt/\$x, and a single backslash
  // in the path becomes two.
  EXPECT_EQ(ExecProgramValue(u"/opt/$x\"y`z\\/MerovanPNT"_qs), u"\"/opt/\\$x\\\"y\\`z\\\\/MerovanPNT\""_qs);
  // An Exec entry is one line, so a path with a line break has no valid form and gives an empty
  // value. An empty path gives an empty value as well, not a pair of quotes.
  EXPECT_EQ(ExecProgramValue(u"/opt/a\nb"_qs), QString());
  EXPECT_EQ(ExecProgramValue(QString()), QString());
}

// An automation import of a file another workspace lists takes it as a copy in the open
// workspace's folder, wherever that workspace lies; the save writes the copy, never the other's.
TEST_F(RemoteControlTest, AnImportTakesAnotherWorkspacesFileAsACopyWhereverThatWorkspaceLies) {
  DemoCopy demo;
  MerovanPNT30::IAppRemoteControl& rc = Remote();
  Ok(rc.OpenWorkspace(demo.Mcf()));
  const struct {
    const char* name;
    const char* mcf;     // the other workspace ("demo:" in the open workspace's folder)
    const char* listed;  // as it names its file
    const char* file;
  } cases[] = {
      {"beside the file", "other/Other.mcf", "X1.arxml", "other/X1.arxml"},
      {"one folder up", "other/Other.mcf", "a/X2.arxml", "other/a/X2.arxml"},
      {"two folders up", "other/Other.mcf", "a/b/X3.arxml", "other/a/b/X3.arxml"},
      {"a shared folder", "other/Other.mcf", "../shared/X4.arxml", "shared/X4.arxml"},
      {"the open workspace's folder", "demo:Other.mcf", "X5.arxml", "demo:X5.arxml"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir tree;
    // Turns a table entry into a path: "demo:X5.arxml" loses its first five characters and lies in
    // the open workspace's folder, while "other/X1.arxml" lies in the case's own temporary tree.
    auto at = [&](const char* rel) {
      const QString r = QString::fromLatin1(rel);
      return r.startsWith(QLatin1String("demo:")) ? demo.Path(r.mid(5)) : tree.filePath(r);
    };
    // A package of its own in each case, so that the imports do not meet.
    const QByteArray package = "Theirs" + QByteArray::number(++n);
    const QByteArray theirs =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\">\r\n"
        "\t<AR-PACKAGES>\r\n\t\t<AR-PACKAGE>\r\n\t\t\t<SHORT-NAME>" + package + "</SHORT-NAME>\r\n\t\t\t<ELEMENTS>\r\n"
        "\t\t\t\t<SENDER-RECEIVER-INTERFACE><SHORT-NAME>TheirIf</SHORT-NAME><IS-SERVICE>false</IS-SERVICE>"
        "</SENDER-RECEIVER-INTERFACE>\r\n\t\t\t</ELEMENTS>\r\n\t\t</AR-PACKAGE>\r\n\t</AR-PACKAGES>\r\n</AUTOSAR>\r\n";
    const QByteArray other = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<MCF ARSCHEMA=\"431\"><NAME>Other</NAME>"
                             "<FILEREF><ARXML ROOTITEM=\"PACKAGE\">" + QByteArray(c.listed) + "</ARXML></FILEREF></MCF>\n";
    // Both files are written by hand for each case: the other workspace's file list and the file
    // it lists. Their bytes are kept in theirs and other, to be compared after the save.
    for (const auto& [path, bytes] : {std::pair<QString, QByteArray>{at(c.file), theirs}, {at(c.mcf), other}}) {
      ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    const QDBusPendingCall imported = ImportFile(at(c.file));
    ASSERT_FALSE(imported.isError()) << imported.error().message().toStdString();
    EXPECT_TRUE(Value(rc.SaveWorkspace(demo.Mcf())));
    // Read after the save, since that is when a workspace that had taken over the original file
    // would write to it.
    EXPECT_EQ(ReadFile(at(c.file)), theirs);
    EXPECT_EQ(ReadFile(at(c.mcf)), other);
    const QString copy = QFileInfo(at(c.file)).fileName();
    // In the last case the file already lies in the open workspace's folder, so its copy needs
    // another name: X5.arxml becomes X5_2.arxml. In the other cases the name is free and X1.arxml
    // stays X1.arxml.
    const QString expected = QString::fromLatin1(c.file).startsWith(QLatin1String("demo:"))
                                 ? QFileInfo(copy).completeBaseName() + QStringLiteral("_2.arxml")
                                 : copy;
    const QByteArray mcf = demo.Read(u"Demo.mcf"_qs);
    // The brackets on both sides make the whole entry match, so a path leading to the other
    // workspace, such as other/X1.arxml, would not pass for the copy.
    EXPECT_TRUE(mcf.contains(">" + expected.toUtf8() + "<")) << mcf.toStdString();
    EXPECT_TRUE(demo.Read(expected).contains("<SHORT-NAME>" + package + "</SHORT-NAME>"));
    EXPECT_EQ(mr::test::SchemaFindings(demo.Path(expected)), QStringList());
  }
}

}  // namespace
