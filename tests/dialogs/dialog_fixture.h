#pragma once
// What the dialog tests share: one application object, a workspace loaded through persistence
// from fixture files, a message-box runner that records what it shows, a modal runner that plays
// a script on the dialog it is given, and a sink that records the object server's events.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "checker_findings.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/data_manager.h"
#include "platform/com/comerror.h"
#include "platform/gui/resizing_windows.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/events.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/testing_model.h"
#include "tests/util/scripted_runner.h"
#include "util/message_box_runner.h"
#include "tests/file_bytes.h"
#include "tests/file_hashes.h"
#include "tests/schema_check.h"

// Shared by the fixtures of several test programs; a test may include more than one of them.
#ifndef MR_TEST_QSTRING_PRINTTO
#define MR_TEST_QSTRING_PRINTTO
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
#endif

inline void EnsureDialogTestApp() {
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "dialog_test";
    static char* argv[] = {name, nullptr};
    // Sheets remember their sizes in the user's settings: each test process keeps its own, so a
    // run never writes into the profile of the user running it nor sees another run's sizes.
    static QTemporaryDir home;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    new QApplication(argc, argv);
  }
}

// A modal runner that shows the dialog, plays the script on it and ends the run with the
// dialog's result (Cancel when the script did not end it). No modal loop runs.
inline VModalDialogRunner ScriptedDialogRunner(std::function<void(QDialog*)> script) {
  return [script = std::move(script)](QDialog* d) {
    d->setResult(0);
    d->show();
    d->activateWindow();
    QApplication::processEvents();
    if (script) script(d);
    const int r = d->result();
    d->hide();
    return r == 0 ? kModalCancel : r;
  };
}

// Plays the script on every modal dialog while it lives; the previous runner comes back after.
class ScopedDialogScript {
 public:
  explicit ScopedDialogScript(std::function<void(QDialog*)> script)
      : previous_(SetModalDialogRunner(ScriptedDialogRunner(std::move(script)))) {}
  ~ScopedDialogScript() { SetModalDialogRunner(std::move(previous_)); }
  ScopedDialogScript(const ScopedDialogScript&) = delete;
  ScopedDialogScript& operator=(const ScopedDialogScript&) = delete;

 private:
  VModalDialogRunner previous_;
};

// Runs the dialog's DoModal with the work played on it (on the dialog itself, not on dialogs it
// opens); the answer is what DoModal answers.
template <class Dialog, class Target>
int RunScripted(Dialog& dialog, const std::function<void(Target*)>& work) {
  ScopedDialogScript script([&](QDialog* d) {
    if (d == &dialog && work) work(&dialog);
  });
  return dialog.DoModal();
}

// Records every message box; answers OK to every one, questions included.
struct RecordingBoxes : ScriptedBoxes {
  RecordingBoxes() { questionDefault = IDOK; }
};

// Counts the batches of events and records created and renamed elements.
class EventRecorder : public mr::com::ComObject<mr::objsrv::IModelEvents> {
 public:
  int batches = 0;
  QStringList lines;
  void OnItemCreated(mr::objsrv::IElement* e) override { lines << "created " + mr::objsrv::PathOf(e); }
  void OnItemPreDelete(mr::objsrv::IElement*) override {}
  void OnItemDeleted(const QString&, int, const QString& path) override { lines << "deleted " + path; }
  void OnItemChanged(mr::objsrv::IElement* e, mr::objsrv::Prop p) override {
    lines << QStringLiteral("changed %1 %2").arg(mr::objsrv::PathOf(e), mr::objsrv::PropertyName(p));
  }
  void OnItemRenamed(mr::objsrv::IElement* e, const QString& old) override {
    lines << "renamed " + old + " " + mr::objsrv::PathOf(e);
  }
  void OnSaved(const QString&) override {}
  void OnAccessStateChanged(int, int) override {}
  void OnBatchBegin() override { ++batches; }
};

class DialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureDialogTestApp();
    mr::objsrv::InitObjectServer();
    mr::imex::InitImex();
  }

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const QString mcf = dir.filePath(QStringLiteral("W.mcf"));
    mr::imex::McfFile m = mr::imex::NewMcf(mcf, *mr::imex::SchemaByCode(32), QString());
    for (const QString& f : FixtureFiles()) {
      // An absolute path is a file the program ships (its predefined interfaces).
      const bool shipped = QFileInfo(f).isAbsolute();
      const QString source = shipped ? f : QStringLiteral(MR_TEST_DATA "/arxml/") + FixtureFolder() + QLatin1Char('/') + f;
      const QString name = shipped ? QFileInfo(f).fileName() : f;
      const QString target = dir.filePath(name);
      ASSERT_TRUE(QFile::copy(source, target)) << source.toStdString();
      QFile::setPermissions(target,
                            readOnlyFiles.contains(f) ? QFile::ReadOwner : QFile::ReadOwner | QFile::WriteOwner);
      mr::imex::McfFileRef r;
      r.arxml = name;
      r.rootItem = QStringLiteral("PACKAGE");
      m.fileRefs.push_back(r);
    }
    QString err;
    ASSERT_TRUE(mr::imex::SaveMcfFile(m, mcf, &err)) << err.toStdString();
    ASSERT_EQ(t.Root()->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    GetDataManager()->SetModel(mr::com::ComPtr<mr::objsrv::IModel>(t.Root()));
    events = mr::com::MakeComObject<EventRecorder>();
    ASSERT_EQ(t.Root()->AdviseModelEvents(events.Get(), &cookie), S_OK);
    SetMessageBoxRunner(&boxes);
  }
  void TearDown() override {
    SetModalDialogRunner({});
    SetMessageBoxRunner(nullptr);
    t.Root()->Unadvise(cookie);
    GetDataManager()->ClearModel();
  }

  // Runs every modal dialog through the script (the dialog is shown first); the dialog's
  // result when the script ended it, else Cancel.
  void Script(std::function<void(QDialog*)> script) { SetModalDialogRunner(ScriptedDialogRunner(std::move(script))); }
  // Plays the script on the first dialog that runs (a sheet), not on the dialogs it opens.
  void ScriptFirst(std::function<void(QDialog*)> script) {
    auto first = std::make_shared<bool>(true);
    Script([first, script = std::move(script)](QDialog* d) {
      if (std::exchange(*first, false)) script(d);
    });
  }

  mr::com::ComPtr<mr::objsrv::IElement> Find(const QString& path) { return t.Find(path); }
  // Findings a test knows a sheet to write today ("<path of tags>: <what>"), which Saved lets pass.
  QStringList knownFindings;
  // Saves the workspace and answers the text of one of its files as it now stands on disk.
  QString Saved(const QString& file) {
    EXPECT_EQ(mr::test::SaveChecked(t.Root(), knownFindings), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    QFile f(dir.filePath(file));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // The bytes and the hash of one of the workspace's files as it now stands on disk.
  QByteArray Bytes(const QString& file) const { return mr::test::FileBytes(dir.filePath(file)); }
  QByteArray Hash(const QString& file) const { return mr::test::FileHash(dir.filePath(file)); }
  // The workspace's files as the test last took them (KeepOriginals: all of them, as they are
  // now), and those that differ from that now.
  QMap<QString, QByteArray> originals;
  void KeepOriginals() {
    for (const QString& f : FixtureFiles()) originals[f] = Bytes(f);
  }
  QStringList ChangedFiles() const {
    QStringList changed;
    for (auto it = originals.begin(); it != originals.end(); ++it)
      if (Bytes(it.key()) != it.value()) changed << it.key();
    return changed;
  }
  // The workspace as last saved, opened in an object server of its own: what its files give when
  // they are read again (null, with a failure, when they do not open).
  mr::com::ComPtr<mr::objsrv::Model> Reopened() const {
    mr::com::ComPtr<mr::objsrv::Model> model = mr::objsrv::Model::Create();
    const HRESULT opened = model->Open(dir.filePath(QStringLiteral("W.mcf")), QString(), 0);
    EXPECT_EQ(opened, S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    return opened == S_OK ? model : mr::com::ComPtr<mr::objsrv::Model>();
  }
  // Names the set the workspace's default blueprint mapping set, as "Set as default Mapping Set"
  // does: the set that takes the maps of ports made from blueprints.
  void MarkDefaultBlueprintMappingSet(const QString& path) {
    int refused = 0;
    ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultBlueprints, kOptDefaultBlueprintMappingSet, path, &refused), S_OK);
    ASSERT_EQ(refused, 0);
  }
  // What the workspace checker finds on a model object of the workspace as last saved (see
  // checker_findings.h); before and after an edit, NewCheckerFindings tells what the edit added.
  WorkspaceCheck CheckSaved(const QString& modelObject) {
    return CheckWorkspace(dir.filePath(QStringLiteral("W.mcf")), modelObject);
  }
  // What the content model finds in the workspace's files and, given a model object (a component
  // type), what the workspace checker finds on it, as the files stand on disk now.
  struct FaultsOnDisk {
    QMap<QString, QStringList> contentModel;
    QString checked;
    WorkspaceCheck check;
  };
  FaultsOnDisk Faults(const QString& checkedObject = {});
  // What the files as last saved add to the faults of before, each "content model: <file>: <issue>"
  // or "checker: <finding>": the faults a fixture holds on purpose do not count.
  QStringList NewFaultsSince(const FaultsOnDisk& before);
  VSmartPtr<VDataItem> Item(const QString& path) { return VDataManager::WrapObject(Find(path).Get()); }
  void ResetEvents() {
    events->batches = 0;
    events->lines.clear();
  }

  // The fixture files the workspace lists, from the folder below tests/data/arxml (set before
  // SetUp, or given by overriding the two functions); an absolute path names a shipped file.
  QString fixtureFolder = QStringLiteral("dialogs");
  QStringList fixtureFiles{QStringLiteral("units.arxml"), QStringLiteral("types.arxml")};
  virtual QString FixtureFolder() const { return fixtureFolder; }
  virtual QStringList FixtureFiles() const { return fixtureFiles; }
  // Fixture files the workspace opens read-only (set before SetUp).
  QStringList readOnlyFiles;
  QTemporaryDir dir;
  mr::objsrv::TestingModel t;
  mr::com::ComPtr<EventRecorder> events;
  mr::com::Cookie cookie{};
  RecordingBoxes boxes;
};

// Helpers that work a dialog as a user would.
inline QLineEdit* EditOf(QWidget* d, int id) { return d->findChild<QLineEdit*>(QString::number(id)); }
inline void Type(QWidget* d, int id, const QString& text) {
  QLineEdit* e = EditOf(d, id);
  ASSERT_TRUE(e) << id;
  e->selectAll();
  e->insert(text);
}
// Types as the user does, key by key, over the edit's whole text (its rules apply to each key).
inline void Retype(QWidget* d, int id, const QString& text) {
  QLineEdit* e = EditOf(d, id);
  ASSERT_TRUE(e) << id;
  e->setFocus();
  e->selectAll();
  QTest::keyClick(e, Qt::Key_Backspace);
  QTest::keyClicks(e, text);
}
inline void Click(QWidget* d, int id) {
  auto* b = d->findChild<QAbstractButton*>(QString::number(id));
  ASSERT_TRUE(b) << id;
  ASSERT_TRUE(b->isEnabled()) << id;
  b->click();
}
// What the content model of release schemaCode finds wrong in each of the files of folder (a
// file it cannot read says so), one entry a file with issues.
inline QMap<QString, QStringList> ContentModelIssues(const QDir& folder, const QStringList& files, int schemaCode = 32) {
  QMap<QString, QStringList> issues;
  for (const QString& f : files) {
    mr::xml::DocTree tree;
    const mr::imex::ReadResult r = mr::imex::ReadArxmlFile(folder.filePath(f), tree);
    if (!r.ok) {
      issues[f] << QStringLiteral("unreadable: ") + r.error.Text();
      continue;
    }
    for (const QString& i : mr::test::SchemaFindings(tree, mr::imex::SchemaByCode(schemaCode)->Mask()))
      issues[f] << i;
  }
  return issues;
}
// The issues of now that before did not have, each "file: issue".
inline QStringList NewContentModelIssues(const QMap<QString, QStringList>& before, const QMap<QString, QStringList>& now) {
  QStringList added;
  for (auto it = now.begin(); it != now.end(); ++it)
    for (const QString& issue : it.value())
      if (!before.value(it.key()).contains(issue)) added << it.key() + QStringLiteral(": ") + issue;
  return added;
}
inline DialogTest::FaultsOnDisk DialogTest::Faults(const QString& checkedObject) {
  FaultsOnDisk faults{ContentModelIssues(QDir(dir.path()), FixtureFiles()), checkedObject, {}};
  if (checkedObject.isEmpty()) return faults;
  faults.check = CheckSaved(checkedObject);
  // A check that did not run would find the same nothing before and after.
  const bool ran = faults.check.exitCode == 0 || faults.check.exitCode == 1 || faults.check.exitCode == 4;
  if (!ran || !faults.check.findings.filter(QStringLiteral("command line parameter")).isEmpty())
    ADD_FAILURE() << "the checker did not check " << checkedObject.toStdString() << ": " << faults.check.Text();
  return faults;
}
inline QStringList DialogTest::NewFaultsSince(const FaultsOnDisk& before) {
  const FaultsOnDisk now = Faults(before.checked);
  QStringList added;
  for (const QString& issue : NewContentModelIssues(before.contentModel, now.contentModel)) added << QStringLiteral("content model: ") + issue;
  for (const QString& finding : NewCheckerFindings(before.check, now.check)) added << QStringLiteral("checker: ") + finding;
  return added;
}
inline QTabWidget* TabsOf(QWidget* d) { return d->findChild<QTabWidget*>(QString::number(kIdSheetTabs)); }
inline double NumberOf(mr::objsrv::IElement* e, mr::objsrv::Prop p) {
  QVariant v;
  e->GetProperty(p, &v);
  return v.toDouble();
}
inline QString TextOf(mr::objsrv::IElement* e, mr::objsrv::Prop p) {
  QVariant v;
  e->GetProperty(p, &v);
  return v.toString();
}
