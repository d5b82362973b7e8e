#pragma once
// What the settings dialog tests share: a workspace of chosen fixture files and a settings
// store loaded through persistence, a private settings profile, message boxes answered from a
// script, the output window's lines and the broadcast notifications.
#include <QComboBox>
#include <QDir>
#include <QSettings>

#include <deque>

#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "app/app_strings.h"
#include "dialog_fixture.h"
#include "platform/intermediate/intermediate.h"
#include "platform/intermediate/layer_host.h"
#include "util/output_window.h"

// The output window's lines.
class OutputLines : public VIOutputWindowSink {
 public:
  QStringList lines;
  void WriteLine(int, const QString& text, int, int) override { lines << text; }
  void ShowView(int) override {}
};

// Records the type ids of every broadcast message; the last of each kind is kept.
class MessageLog : public VIListenerImpl {
 public:
  MessageLog() { GetNotifyManager()->AddListener(this); }
  ~MessageLog() override { GetNotifyManager()->RemoveListener(this); }
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& m) override {
    types.push_back(m->GetTypeId());
    if (auto* w = dynamic_cast<VWorkspaceSettingsNotifyMessage*>(m.Get()))
      workspace.push_back({w->GetSetting0(true), w->GetSetting0(false), w->GetSetting1(true), w->GetSetting1(false),
                           w->GetSetting2(true), w->GetSetting2(false)});
  }
  int Count(int type) const { return int(std::count(types.begin(), types.end(), type)); }
  std::vector<int> types;
  // Per workspace settings message: previous and new value of settings 0, 1 and 2.
  std::vector<std::array<bool, 6>> workspace;
};

class SettingsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureDialogTestApp();
    mr::objsrv::InitObjectServer();
    mr::imex::InitImex();
    // The profile lives in a private folder: machine values in one, the user's in another.
    static QTemporaryDir profile;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, profile.filePath("user"));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, profile.filePath("machine"));
    ProfileDir() = profile.path();
  }
  static QString& ProfileDir() {
    static QString dir;
    return dir;
  }

  void SetUp() override {
    QDir(ProfileDir()).removeRecursively();
    QDir().mkpath(ProfileDir());
    SetMessageBoxRunner(&boxes);
    SetOutputWindowSink(&output);
    // Broadcasts go out only with a main window layer.
    mr::intermediate::SetIntermediateMain(&main);
  }
  void TearDown() override {
    SetModalDialogRunner({});
    SetOutputWindowSink(nullptr);
    SetMessageBoxRunner(nullptr);
    mr::intermediate::SetIntermediateMain(nullptr);
    Close();
  }
  void Close() {
    if (!model) return;
    GetDataManager()->ClearModel();
    model.reset();
  }

  // The design program's Save As command as the user runs it: its dialog, the release chosen in
  // its list ("4.1.3"), the path by Browse.
  template <class App>
  void RunSaveAsInto(App& app, const char* release, const QString& target) {
    ScopedDialogScript script([&](QDialog* d) {
      auto* versions = d->findChild<QComboBox*>("16798");
      ASSERT_TRUE(versions);
      versions->setCurrentIndex(versions->findText(QStringLiteral("Merovan Config. Files (*.mcf) AUTOSAR ") + QLatin1String(release)));
      ASSERT_GE(versions->currentIndex(), 0);
      boxes.files = {{target}};
      Click(d, 16131);
      Click(d, kIdOk);
    });
    app.ExecuteCommand(mr::intermediate::kCmdSaveWorkspaceAs, mr::intermediate::kNodeNone, mr::intermediate::kContextGeneral, {});
  }

  // A workspace of fixture files from tests/data/arxml/settings, with the fixture settings
  // store beside it, in a folder of its own; the workspace open before is closed, and the boxes,
  // output lines and answers start empty. Further files (name, content with "%WS%" for the
  // workspace folder) are written beside them; those ending in ".arxml" are listed too.
  void Open(const std::vector<const char*>& files, const std::vector<std::pair<QString, QString>>& written = {}) {
    Close();
    boxes = RecordingBoxes();
    output.lines.clear();
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QString::number(++opened_));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDir ws(folder);
    const QString mcf = ws.filePath(QStringLiteral("W.mcf"));
    mr::imex::McfFile m = mr::imex::NewMcf(mcf, *mr::imex::SchemaByCode(32), QString());
    for (const char* f : files) {
      const QString target = ws.filePath(QLatin1String(f));
      ASSERT_TRUE(QFile::copy(QStringLiteral(MR_TEST_DATA "/arxml/settings/") + QLatin1String(f), target));
      QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
      mr::imex::McfFileRef r;
      r.arxml = QLatin1String(f);
      r.rootItem = QStringLiteral("PACKAGE");
      m.fileRefs.push_back(r);
    }
    for (const auto& [name, content] : written) {
      const QString target = ws.filePath(name);
      ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
      QFile f(target);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QString(content).replace(QStringLiteral("%WS%"), folder).toUtf8());
      f.close();
      if (!name.endsWith(QStringLiteral(".arxml")) || name.contains(QLatin1Char('/'))) continue;
      mr::imex::McfFileRef r;
      r.arxml = name;
      r.rootItem = QStringLiteral("PACKAGE");
      m.fileRefs.push_back(r);
    }
    const QString ini = ws.filePath(QStringLiteral("W.settings.ini"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MR_TEST_DATA "/arxml/settings/W.settings.ini"), ini));
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
    QString err;
    ASSERT_TRUE(mr::imex::SaveMcfFile(m, mcf, &err)) << err.toStdString();
    model = std::make_unique<mr::objsrv::TestingModel>();
    ASSERT_EQ(Root()->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    GetDataManager()->SetModel(mr::com::ComPtr<mr::objsrv::IModel>(Root()));
  }
  mr::objsrv::IModel* Root() { return model->Root(); }

  QString Setting(const QString& section, const QString& key) {
    QString v;
    Root()->ReadSetting(section, key, &v);
    return v;
  }
  bool Modified() {
    VARIANT_BOOL m = VARIANT_FALSE;
    Root()->GetIsModified(&m);
    return m != VARIANT_FALSE;
  }
  mr::com::ComPtr<mr::objsrv::IElement> Find(const QString& path) { return model->Find(path); }

  mr::intermediate::NullIntermediateMain main;
  QTemporaryDir dir;
  std::unique_ptr<mr::objsrv::TestingModel> model;
  // Answers from a queue (then OK, questions included); records the texts.
  RecordingBoxes boxes;
  OutputLines output;
  int opened_ = 0;
};

inline QAbstractButton* ButtonOf(QWidget* d, int id) { return d->findChild<QAbstractButton*>(QString::number(id)); }
inline bool IsChecked(QWidget* d, int id) {
  QAbstractButton* b = ButtonOf(d, id);
  return b && b->isChecked();
}
