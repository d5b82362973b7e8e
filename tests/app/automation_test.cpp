// The design program driven over a private session bus through the generated proxies: the
// program runs as its own process, headless, and is reached as a script would reach it.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

#include "platform/imex/schemas.h"
#include "app/automation_application.h"
#include "app/remote_control.h"
#include "platform/imex/release_fit.h"
#include "app_fixture.h"
#include "application2_proxy.h"
#include "application_access_proxy.h"
#include "application_proxy.h"
#include "private_bus.h"
#include "tests/schema_check.h"

namespace {

// Starts the built program as a child process on a private bus, with its own settings folder and
// no display, and drives it through three interface proxies that share one object path. Calls go
// out asynchronously and are then waited for, so each check sees the state the call before it
// left. The tests judge the program by its answers and by the files on disk, since its memory is
// out of reach. Within a test the open workspace and the last failure carry over from call to
// call; between tests nothing does, as each has a new process, bus and folders.
constexpr int kGuardMs = kBusGuardMs;
constexpr int kCallTimeoutMs = kBusCallTimeoutMs;

class AutomationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    if (!bus_daemon_.Start()) GTEST_SKIP() << "dbus-daemon is not installed";
    bus_ = std::make_unique<QDBusConnection>(bus_daemon_.Connect(QStringLiteral("automation-test")));
    ASSERT_TRUE(bus_->isConnected());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the child at the private daemon; with the inherited address it would register on the
    // user's own session bus.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_daemon_.Address());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Settings and data go to a temporary folder, so the user's own neither influence a test nor
    // are changed by it.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), settings_.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), settings_.path());
    program_.setProcessEnvironment(env);
    // What the program writes to its error channel appears in the test's output, where a failed
    // start can be read.
    program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program_.start(QStringLiteral(MR_BINARY_DIR "/bin/MerovanPNT"), {});
    // start() returns before the program has registered its name, so the proxies are built and
    // used only after this wait.
    ASSERT_TRUE(WaitForService(*bus_, QLatin1String(kAutomationService), &program_))
        << "the program did not register " << kAutomationService;

    app_ = std::make_unique<MerovanPNT30::IApplication>(QLatin1String(kAutomationService),
                                                        QLatin1String(kAutomationPath), *bus_);
    app2_ = std::make_unique<MerovanPNT30::IApplication2>(QLatin1String(kAutomationService),
                                                          QLatin1String(kAutomationPath), *bus_);
    access_ = std::make_unique<MerovanPNT30::IApplicationAccess>(QLatin1String(kAutomationService),
                                                                 QLatin1String(kAutomationPath), *bus_);
    // Set on each of the three proxies, as the timeout belongs to the proxy and not to the
    // connection.
    app_->setTimeout(kCallTimeoutMs);
    app2_->setTimeout(kCallTimeoutMs);
    access_->setTimeout(kCallTimeoutMs);
  }

  void TearDown() override {
    // Also reached after a skip or a failed start. A program that never ran is passed over, and
    // app2_ is still null if SetUp stopped before the proxies were built. Otherwise the program is
    // asked to close, given kGuardMs to do so and then killed; the second wait collects a killed
    // process before QProcess is destroyed.
    if (program_.state() != QProcess::NotRunning) {
      if (app2_) app2_->CloseApplication().waitForFinished();
      if (!program_.waitForFinished(kGuardMs)) program_.kill();
      program_.waitForFinished(kGuardMs);
    }
    app_.reset();
    app2_.reset();
    access_.reset();
    bus_.reset();
  }

  // Reads the property over the bus at each use, so it tells the program's present state. An empty
  // string means that no workspace is open.
  QString WorkspaceFile() const { return app_->workspaceFile(); }

  // This folder and the daemon are declared before program_ and so outlive the process that uses
  // them.
  QTemporaryDir settings_;
  PrivateBus bus_daemon_;
  QProcess program_;
  std::unique_ptr<QDBusConnection> bus_;
  std::unique_ptr<MerovanPNT30::IApplication> app_;
  std::unique_ptr<MerovanPNT30::IApplication2> app2_;
  std::unique_ptr<MerovanPNT30::IApplicationAccess> access_;
};

TEST_F(AutomationTest, OpensSavesUnderAnotherNameAndClosesTheDemo) {
  DemoCopy demo;
  QDBusInterface introspectable(QLatin1String(kAutomationService), QLatin1String(kAutomationPath),
                                QStringLiteral("org.freedesktop.DBus.Introspectable"), *bus_);
  // Introspection shows that all three interfaces sit on the one object, which the proxies, built
  // on the same path, rely on.
  const QDBusReply<QString> xml = introspectable.call(QStringLiteral("Introspect"));
  ASSERT_TRUE(xml.isValid());
  EXPECT_TRUE(xml.value().contains(u"<interface name=\"MerovanPNT30.IApplication\">"_qs));
  EXPECT_TRUE(xml.value().contains(u"<interface name=\"MerovanPNT30.IApplication2\">"_qs));
  EXPECT_TRUE(xml.value().contains(u"<interface name=\"MerovanPNT30.IApplicationAccess\">"_qs));
  EXPECT_EQ(WorkspaceFile(), QString());
  // The user's window is never driven by a remote control, so a script cannot close it.
  EXPECT_FALSE(bus_->interface()->isServiceRegistered(QLatin1String(kRemoteControlService)).value());

  auto open = app_->OpenWorkspace(demo.Mcf());
  open.waitForFinished();
  ASSERT_FALSE(open.isError()) << open.error().message().toStdString();
  EXPECT_EQ(WorkspaceFile(), demo.Mcf());

  auto modified = access_->GetWorkspaceModified();
  modified.waitForFinished();
  ASSERT_FALSE(modified.isError());
  // The first value tells whether a workspace is open, the second whether it is modified; without
  // a workspace the first is false.
  EXPECT_TRUE(modified.argumentAt<0>());
  EXPECT_FALSE(modified.argumentAt<1>());
  auto saveInPlace = access_->SaveOpenWorkspace();
  saveInPlace.waitForFinished();
  EXPECT_FALSE(saveInPlace.isError()) << saveInPlace.error().message().toStdString();
  // Settings the update does not know: refused, and the workspace is opened again as its files
  // hold it.
  auto update = access_->RunModelServiceUpdate(u"a"_qs, u"b"_qs, true, u"c"_qs, u"d"_qs);
  update.waitForFinished();
  ASSERT_TRUE(update.isError());
  EXPECT_TRUE(update.error().message().startsWith(u"0x80070057: Line 1: <b> is no Key=Value setting"))
      << update.error().message().toStdString();
  EXPECT_EQ(WorkspaceFile(), demo.Mcf());

  // The update of a project's data type mapping, saved.
  QTemporaryDir mapping;
  DataTypeMappingProject(mapping);
  // Opened without closing the demo first: the call replaces the open workspace.
  auto openMapping = app_->OpenWorkspace(mapping.filePath(u"Ecu.mcf"_qs));
  openMapping.waitForFinished();
  ASSERT_FALSE(openMapping.isError()) << openMapping.error().message().toStdString();
  // Taken before the update, so that the comparison below shows the file was rewritten and not
  // merely left valid.
  const QByteArray dash = mr::test::FileBytes(mapping.filePath(u"dash.arxml"_qs));
  auto mapped = access_->RunModelServiceUpdate(u"/Ecu/DemoEcu"_qs, u"PreferInteger=0"_qs, false, QString(), QString());
  mapped.waitForFinished();
  EXPECT_FALSE(mapped.isError()) << mapped.error().message().toStdString();
  auto after = access_->GetWorkspaceModified();
  after.waitForFinished();
  // The update saves by itself: the workspace is unmodified afterwards though no save was called,
  // and the new mapping set is already in the file.
  EXPECT_FALSE(after.argumentAt<1>());
  EXPECT_NE(mr::test::FileBytes(mapping.filePath(u"dash.arxml"_qs)), dash);
  EXPECT_TRUE(mr::test::FileBytes(mapping.filePath(u"dash.arxml"_qs)).contains("/DataTypeMappingSets/DataTypeMappings_PNT"));
  // Its list is an output: one over a file of the workspace is refused before anything changes;
  // another is written after the save.
  const QByteArray mapped1 = mr::test::FileBytes(mapping.filePath(u"dash.arxml"_qs));
  // Asks for PreferInteger=1 where the run before used 0, and names the workspace file itself as
  // the list. The mapping file keeping its bytes shows that the output path is checked before the
  // update touches the model's files.
  auto overWorkspace = access_->RunModelServiceUpdate(u"/Ecu/DemoEcu"_qs, u"PreferInteger=1"_qs, true, QString(),
                                                      mapping.filePath(u"Ecu.mcf"_qs));
  overWorkspace.waitForFinished();
  ASSERT_TRUE(overWorkspace.isError());
  EXPECT_TRUE(overWorkspace.error().message().contains(u"is not written over"_qs)) << overWorkspace.error().message().toStdString();
  EXPECT_EQ(mr::test::FileBytes(mapping.filePath(u"dash.arxml"_qs)), mapped1);
  auto listed = access_->RunModelServiceUpdate(u"/Ecu/DemoEcu"_qs, u"PreferInteger=0"_qs, false, QString(),
                                               mapping.filePath(u"list.txt"_qs));
  listed.waitForFinished();
  EXPECT_FALSE(listed.isError()) << listed.error().message().toStdString();
  EXPECT_TRUE(mr::test::FileBytes(mapping.filePath(u"list.txt"_qs)).startsWith("# Data type mapping\n"));
  // Back to the demo, since the checks that follow expect it to be the open workspace.
  auto back = app_->OpenWorkspace(demo.Mcf());
  back.waitForFinished();

  // A workspace that does not open leaves the open one as it was.
  auto missing = app_->SaveWorkspaceAs(demo.Path(u"Missing.mcf"_qs), demo.Path(u"Copy.mcf"_qs), QString());
  // The source is what is missing here, not the target. SaveWorkspaceAs can open a source by
  // itself, so a failure on the way must not cost the user the workspace already open.
  missing.waitForFinished();
  EXPECT_TRUE(missing.isError());
  EXPECT_EQ(WorkspaceFile(), demo.Mcf());

  // Beside the source a copy in another release would rewrite the source's files: refused.
  auto beside = app_->SaveWorkspaceAs(demo.Mcf(), demo.Path(QStringLiteral("Beside.mcf")), QStringLiteral("MCF_AUTOSAR_440"));
  beside.waitForFinished();
  EXPECT_TRUE(beside.isError());
  EXPECT_EQ(WorkspaceFile(), demo.Mcf());
  // A folder of its own gives the copy's files the same names without meeting the source's, so the
  // save refused just above is accepted here.
  ASSERT_TRUE(QDir().mkpath(demo.Path(QStringLiteral("copy"))));
  const QString target = demo.Path(QStringLiteral("copy/SavedAs.mcf"));
  auto save = app_->SaveWorkspaceAs(demo.Mcf(), target, QStringLiteral("MCF_AUTOSAR_440"));
  save.waitForFinished();
  ASSERT_FALSE(save.isError()) << save.error().message().toStdString();
  EXPECT_TRUE(QFileInfo::exists(target));
  // The source was the open workspace, so the program moves on to the copy, as after a save as in
  // the window. With no workspace open the call closes again what it opened for itself.
  EXPECT_EQ(WorkspaceFile(), target);
  EXPECT_TRUE(demo.Read(QStringLiteral("copy/SavedAs.mcf")).contains("ARSCHEMA=\"440\""))
      << "the workspace file names the chosen release";

  auto close = app2_->CloseWorkspace(false);
  close.waitForFinished();
  ASSERT_FALSE(close.isError()) << close.error().message().toStdString();
  EXPECT_EQ(WorkspaceFile(), QString());

  // Nothing to close is no failure.
  auto again = app2_->CloseWorkspace(true);
  again.waitForFinished();
  EXPECT_FALSE(again.isError());

  // The saved copy opens as a workspace of its own.
  auto reopen = app_->OpenWorkspace(target);
  reopen.waitForFinished();
  ASSERT_FALSE(reopen.isError()) << reopen.error().message().toStdString();
  EXPECT_EQ(WorkspaceFile(), target);
}

TEST_F(AutomationTest, BadArgumentsAnswerErrorsWithTheCode) {
  DemoCopy demo;
  const QString missing = demo.Path(QStringLiteral("Missing.mcf"));
  const QString folder = demo.Path(QStringLiteral("Folder.mcf"));
  // A folder with the workspace extension: the name alone gives no reason to refuse it, so the
  // kind of the entry has to be looked at.
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString loop = demo.Path(QStringLiteral("Loop.mcf"));
  // Each link points at the other: Loop.mcf is made first, to a Loop2.mcf that does not exist yet,
  // and the second link closes the circle. Following either name never reaches a file.
  ASSERT_TRUE(QFile::link(demo.Path(QStringLiteral("Loop2.mcf")), loop));
  ASSERT_TRUE(QFile::link(loop, demo.Path(QStringLiteral("Loop2.mcf"))));
  const QString fifo = demo.Path(QStringLiteral("Pipe.mcf"));
  // Opening a pipe for reading normally blocks until a writer comes, and none does here. The kind
  // has to be found out before the open, or the call would run into its timeout instead of
  // answering.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString arxml = demo.Path(QStringLiteral("DataTypes.arxml"));
  // One bad call and what it must answer. The call is kept as a function, so it is sent only when
  // its turn comes and the failure read afterwards is its own.
  struct Case {
    const char* call;
    std::function<QDBusPendingCall()> run;
    const char* errorName;
    uint code;
    QString message;  // the whole message, or its start when it ends with ": "
  };
  // All cases run in one program with no workspace open, and each has to leave it so, because the
  // later ones without a workspace depend on it.
  const std::vector<Case> cases = {
      // A failed open says why after its own text.
      {"OpenWorkspace of a missing file", [&] { return app_->OpenWorkspace(missing); },
       "MerovanPNT30.Error.HResult", 0xC0500001u,
       QStringLiteral("0xC0500001: Unable to update ECU-Project <%1>\n\nWorkspace is not open.\nThe system cannot find the "
                      "file %1.")
           .arg(missing)},
      {"OpenWorkspace of a loop of links", [&] { return app_->OpenWorkspace(loop); },
       "MerovanPNT30.Error.HResult", 0xC0500001u,
       QStringLiteral("0xC0500001: Unable to update ECU-Project <%1>\n\nWorkspace is not open.\nThe workspace %1 was not "
                      "opened:\nThe workspace file %1 cannot be opened: it is a loop of symbolic links.")
           .arg(loop)},
      {"OpenWorkspace of a folder", [&] { return app_->OpenWorkspace(folder); },
       "MerovanPNT30.Error.HResult", 0xC0500001u,
       QStringLiteral("0xC0500001: Unable to update ECU-Project <%1>\n\nWorkspace is not open.\nThe workspace %1 was not "
                      "opened:\nThe workspace file %1 cannot be opened: it is a folder.")
           .arg(folder)},
      {"OpenWorkspace of no name", [&] { return app_->OpenWorkspace(QString()); },
       "MerovanPNT30.Error.HResult", 0xC0500001u,
       QStringLiteral("0xC0500001: Unable to update ECU-Project <>\n\nWorkspace is not open.\nNo workspace file is named.")},
      {"OpenWorkspace of a named pipe", [&] { return app_->OpenWorkspace(fifo); },
       "MerovanPNT30.Error.HResult", 0xC0500001u,
       QStringLiteral("0xC0500001: Unable to update ECU-Project <%1>\n\nWorkspace is not open.\nThe workspace %1 was not "
                      "opened:\nThe workspace file %1 cannot be opened: it is a named pipe, not a file.")
           .arg(fifo)},
      {"OpenWorkspace of an AUTOSAR XML file", [&] { return app_->OpenWorkspace(arxml); },
       "MerovanPNT30.Error.HResult", 0xC0500001u,
       QStringLiteral("0xC0500001: Unable to update ECU-Project <%1>\n\nWorkspace is not open.\nIt is not possible to open "
                      "the workspace %1.\n\nMerovan Pentaro can't open a workspace of type *.pnt or *.mrw.")
           .arg(arxml)},
      {"SaveWorkspaceAs in a refused schema",
       [&] { return app_->SaveWorkspaceAs(demo.Mcf(), demo.Path(QStringLiteral("Old.mcf")), QStringLiteral("MCF_AUTOSAR_212")); },
       "org.freedesktop.DBus.Error.InvalidArgs", 0x80070057u,
       QStringLiteral("0x80070057: Unable to save the workspace because MCF schema <MCF_AUTOSAR_212> is no longer "
                      "supported.\n\nPlease use MCF with AUTOSAR schema version 3.2.1 or higher.")},
      // A name of no schema: one message on one line, what is wrong and what to name instead.
      {"SaveWorkspaceAs in a schema name of no schema",
       [&] { return app_->SaveWorkspaceAs(demo.Mcf(), demo.Path(QStringLiteral("Old.mcf")), QStringLiteral("MCF_AUTOSAR_999")); },
       "org.freedesktop.DBus.Error.InvalidArgs", 0x80070057u,
       QStringLiteral("0x80070057: Unable to save the workspace because <MCF_AUTOSAR_999> is not the name of an MCF schema. "
                      "Please name one of MCF_AUTOSAR_321 to %1, or none to keep the workspace's schema.")
           .arg(mr::imex::DefaultSchema().McfName())},
      {"SaveWorkspaceAs of a missing workspace",
       [&] { return app_->SaveWorkspaceAs(missing, demo.Path(QStringLiteral("Copy.mcf")), QString()); },
       "MerovanPNT30.Error.HResult", 0xC0500001u,
       QStringLiteral("0xC0500001: Unable to update ECU-Project <%1>\n\nWorkspace is not open.\nThe system cannot find the "
                      "file %1.")
           .arg(missing)},
      {"NewWorkspace", [&] { return app_->NewWorkspace(demo.Path(QStringLiteral("New.mcf"))); },
       "org.freedesktop.DBus.Error.NotSupported", 0x80004001u, u"0x80004001: "_qs},
      {"SaveOpenWorkspace without a workspace", [&] { return access_->SaveOpenWorkspace(); },
       "MerovanPNT30.Error.HResult", 0xC0D00005u, u"0xC0D00005: "_qs},
      {"RunModelServiceUpdate without a workspace",
       [&] { return access_->RunModelServiceUpdate(u"a"_qs, u"b"_qs, false, u"c"_qs, u"d"_qs); },
       "MerovanPNT30.Error.HResult", 0xC0D00008u, u"0xC0D00008: "_qs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    QDBusPendingCall call = c.run();
    call.waitForFinished();
    ASSERT_TRUE(call.isError());
    EXPECT_EQ(call.error().name(), QLatin1String(c.errorName));
    // An expected text such as "0xC0D00005: " gives only the code and leaves the wording open, so
    // just the start is compared; any other text must match in full.
    if (c.message.endsWith(u": ")) EXPECT_TRUE(call.error().message().startsWith(c.message)) << call.error().message().toStdString();
    else EXPECT_EQ(call.error().message(), c.message);

    // The failure stays readable, and a workspace the call opened for itself is closed again.
    auto info = app_->ErrorInfo();
    info.waitForFinished();
    ASSERT_FALSE(info.isError());
    // ErrorInfo gives the last failure in parts: whether there is one, its code, its text and its
    // source. The error reply joins code and text, so "0x80070057: Unable to save..." has to end
    // with ": " and the text given here.
    EXPECT_TRUE(info.argumentAt<0>());
    EXPECT_EQ(info.argumentAt<1>(), c.code);
    EXPECT_TRUE(call.error().message().endsWith(u": "_qs + info.argumentAt<2>()));
    EXPECT_EQ(info.argumentAt<3>(), QLatin1String(kAutomationService));
    EXPECT_EQ(WorkspaceFile(), QString());
    // Old.mcf is the target of the two cases with a bad schema name; a refused save must not leave
    // it behind, not even empty.
    EXPECT_FALSE(QFileInfo::exists(demo.Path(QStringLiteral("Old.mcf"))));
  }

  auto modified = access_->GetWorkspaceModified();
  modified.waitForFinished();
  ASSERT_FALSE(modified.isError());
  EXPECT_FALSE(modified.argumentAt<0>()) << "no workspace, nothing to tell";
}

TEST_F(AutomationTest, EditItemFindsTheElementByItsIdentity) {
  DemoCopy demo;
  // The identity is written into the file before the program opens it. The tag searched for has no
  // attributes, so the first component matching it gets its only UUID here.
  QByteArray components = demo.Read(u"Components.arxml"_qs);
  const QByteArray tag = "<APPLICATION-SW-COMPONENT-TYPE>";
  const int at = components.indexOf(tag);
  ASSERT_GE(at, 0);
  components.replace(at, tag.size(), "<APPLICATION-SW-COMPONENT-TYPE UUID=\"3f2504e0-4f89-41d3-9a0c-0305e82c3301\">");
  demo.Write(u"Components.arxml"_qs, components);

  auto none = app_->EditItem(u"{3F2504E0-4F89-41D3-9A0C-0305E82C3301}"_qs, 0);
  none.waitForFinished();
  ASSERT_FALSE(none.isError()) << none.error().message().toStdString();
  // Without a workspace the answer is a plain false and not an error, the same as for an identity
  // that is not found.
  EXPECT_FALSE(none.value()) << "no workspace open";

  auto open = app_->OpenWorkspace(demo.Mcf());
  open.waitForFinished();
  ASSERT_FALSE(open.isError()) << open.error().message().toStdString();
  struct Case {
    QString identity;
    int version;
    bool found;
  };
  // The file holds the UUID in small letters without braces, while the first case asks in capitals
  // with braces, so case and braces must not matter. The identity ending in FF differs in its last
  // two digits only, and a component's name or an empty string is no identity.
  const Case cases[] = {
      {u"{3F2504E0-4F89-41D3-9A0C-0305E82C3301}"_qs, 0, true},
      {u"{3f2504e0-4f89-41d3-9a0c-0305e82c3301}"_qs, 42, true},  // the version plays no part
      {u"{3F2504E0-4F89-41D3-9A0C-0305E82C33FF}"_qs, 0, false},
      {u"DoorSensor"_qs, 0, false},
      {QString(), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identity.toStdString());
    auto edit = app_->EditItem(c.identity, c.version);
    edit.waitForFinished();
    ASSERT_FALSE(edit.isError()) << edit.error().message().toStdString();
    EXPECT_EQ(edit.value(), c.found);
  }
}

// A script that opens an AUTOSAR 3 workspace reads it converted in memory: closing without a
// save, a refused save in place and a save as into another folder leave every file of it as it
// was; the copy is an AUTOSAR 4 workspace of its own.
TEST_F(AutomationTest, AnAutosar3WorkspaceIsNeverConvertedOnDiskByAScript) {
  QTemporaryDir ws, out;
  // Works on a copy, so that a conversion written to disk by mistake would show in the comparison
  // and not damage the test data.
  for (const QFileInfo& fi : QDir(QStringLiteral(MR_TEST_DATA "/arxml/ar3")).entryInfoList(QDir::Files))
    ASSERT_TRUE(QFile::copy(fi.filePath(), ws.filePath(fi.fileName())));
  // A picture of the folder, file name to content. Hidden files are included, so a leftover beside
  // the workspace counts as a change too, and an unreadable file is given as "?" to tell it from
  // an empty one.
  auto files = [&] {
    QMap<QString, QByteArray> m;
    for (const QFileInfo& fi : QDir(ws.path()).entryInfoList(QDir::Files | QDir::Hidden)) {
      QFile f(fi.filePath());
      m[fi.fileName()] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
    }
    return m;
  };
  const auto before = files();
  const QString mcf = ws.filePath(QStringLiteral("Types30.mcf"));
  auto open = app_->OpenWorkspace(mcf);
  open.waitForFinished();
  ASSERT_FALSE(open.isError()) << open.error().message().toStdString();
  EXPECT_EQ(WorkspaceFile(), mcf);
  auto inPlace = access_->SaveOpenWorkspace();
  inPlace.waitForFinished();
  // The converted model exists in memory only. Saving in place would put it over the AUTOSAR 3
  // files, so the call fails and says that nothing was written.
  ASSERT_TRUE(inPlace.isError());
  EXPECT_TRUE(inPlace.error().message().contains(u"Nothing was written"_qs)) << inPlace.error().message().toStdString();
  auto close = app2_->CloseWorkspace(false);
  close.waitForFinished();
  ASSERT_FALSE(close.isError()) << close.error().message().toStdString();
  EXPECT_EQ(files(), before);

  const QString copy = out.filePath(QStringLiteral("Types.mcf"));
  // No workspace is open at this point, so the call has to open and convert the source itself; the
  // comparison after it covers that path as well.
  auto save = app_->SaveWorkspaceAs(mcf, copy, QStringLiteral("MCF_AUTOSAR_460"));
  save.waitForFinished();
  ASSERT_FALSE(save.isError()) << save.error().message().toStdString();
  EXPECT_EQ(files(), before);
  // The converted files carry _AR4 in their names. An empty list of findings means that the schema
  // check has nothing against them.
  for (const char* made : {"types_302_AR4.arxml", "AUTOSAR3_BaseTypes_AR4.arxml"})
    EXPECT_EQ(mr::test::SchemaFindings(out.filePath(QString::fromUtf8(made))), QStringList()) << made;
  auto reopen = app_->OpenWorkspace(copy);
  reopen.waitForFinished();
  EXPECT_FALSE(reopen.isError()) << reopen.error().message().toStdString();
  auto closeCopy = app2_->CloseWorkspace(false);
  closeCopy.waitForFinished();
  // Compared once more because opening and closing the copy must not reach back to the source
  // either.
  EXPECT_EQ(files(), before);
}

// A save as into a release that cannot hold what the workspace has is refused over automation
// with what a script can do: no call takes the job's -dropunsupported, so the refusal names the
// job that does, never the option alone.
TEST_F(AutomationTest, ASaveAsARefusedReleaseCannotHoldSaysWhatAScriptCanDo) {
  QTemporaryDir ws, out;
  // The data has subfolders, so the relative path of each file is kept; otherwise the workspace
  // would not find its files in the copy.
  QDirIterator it(QStringLiteral(MR_TEST_DATA "/arxml/release_fit"), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString target = ws.filePath(QDir(QStringLiteral(MR_TEST_DATA "/arxml/release_fit")).relativeFilePath(path));
    // QFile::copy creates no folders, so the target's folder has to exist first.
    QDir().mkpath(QFileInfo(target).absolutePath());
    ASSERT_TRUE(QFile::copy(path, target));
    // A copy takes over the permissions of its source. Made writable, the files cannot cause a
    // refusal of their own, and the one tested below is about the release.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  }
  const QString copy = out.filePath(QStringLiteral("Copy.mcf"));
  auto save = app_->SaveWorkspaceAs(ws.filePath(QStringLiteral("Body421.mcf")), copy, QStringLiteral("MCF_AUTOSAR_403"));
  save.waitForFinished();
  ASSERT_TRUE(save.isError());
  const QString message = save.error().message();
  EXPECT_TRUE(message.contains(u"AUTOSAR 4.0.3 cannot hold"_qs)) << message.toStdString();
  // The advice has one text for each way of saving. The message must end with the one for a caller
  // who is offered no choice, and must not contain the one for the save job, which names an option
  // that no call here accepts.
  EXPECT_TRUE(message.endsWith(mr::imex::HowToDrop(mr::imex::DropWay::kSaveWithoutChoice))) << message.toStdString();
  EXPECT_FALSE(message.contains(mr::imex::HowToDrop(mr::imex::DropWay::kSaveJob))) << message.toStdString();
  // The refusal comes before the copy's workspace file is made, so a script finds no half-written
  // workspace.
  EXPECT_FALSE(QFileInfo::exists(copy));
}

}  // namespace
