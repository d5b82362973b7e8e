// "Generation Settings" as users store them (the component type row's generator, then a save):
// the workspace's settings store gains the keys the dialog changed and nothing else changes in
// it, whatever form other tools gave it (CRLF, comments, a line in Latin-1, a link to a store a
// team shares), whatever the value holds (blanks, "\", "$(WorkspaceDir)").
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

#include "app/application.h"
#include "core/object/data_manager.h"
#include "design_program/program_editors.h"
#include "dialogs/framework/browse_generator_dialog.h"
#include "platform/imex/settings_store.h"
#include "platform/intermediate/layer_host.h"
#include "tests/app/app_fixture.h"
#include "tests/schema_check.h"
#include "tests/util/scripted_runner.h"
#include "util/generator_program.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using namespace mr::intermediate;

namespace {

constexpr int kTypeNode = 119;
constexpr int kContractHeaders = 2012;

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unread>");
}

TEST(GenerationSettingsStore, TheDialogsKeysAreTheOnlyChangeOfTheStoreInEveryForm) {
  EnsureAppTestApp();
  SetGeneratorToolFolder(QStringLiteral(MR_BINARY_DIR "/bin"));
  struct Form {
    const char* name;
    bool linked;  // the store a link to a team's store beside the workspace
  } forms[] = {{"CRLF, comments and a Latin-1 line", false}, {"a link to the team's store", true}};
  const char* values[] = {"$(WorkspaceDir)/Out put/", "gen\\Out put\\"};
  for (const Form& form : forms) {
    for (const char* value : values) {
      SCOPED_TRACE(std::string(form.name) + " / " + value);
      DemoCopy demo;
      ScriptedRunner runner;
      const QString store = demo.Path(QStringLiteral("Demo.settings.ini"));
      QByteArray before = "; the team's settings\r\n" + FileBytes(store).replace("\n", "\r\n") + "\r\n# notes\r\n[TEAM]\r\nOwner=Jos\xe9\r\n";
      QString written = store;
      if (form.linked) {
        ASSERT_TRUE(QDir().mkpath(demo.Path(QStringLiteral("team"))));
        written = demo.Path(QStringLiteral("team/shared.ini"));
        ASSERT_TRUE(QFile::remove(store));
        ASSERT_TRUE(QFile::link(QStringLiteral("team/shared.ini"), store));
      }
      {
        QFile f(written);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(before);
      }
      const QByteArray mcf = demo.Read(QStringLiteral("Demo.mcf"));
      VMerovanPNTApp app;
      VProgramEditors editors{&app};
      ASSERT_TRUE(app.InitInstance({demo.Mcf()}));
      SetModalDialogRunner([&](QDialog* d) {
        auto* settings = qobject_cast<VBrowseGeneratorDlg*>(d);
        if (!settings) return kModalCancel;
        settings->findChild<QRadioButton*>(QString::number(VBrowseGeneratorDlg::kUseOwn))->setChecked(true);
        settings->findChild<QLineEdit*>(QString::number(VBrowseGeneratorDlg::kOwnPath))
            ->setText(QStringLiteral(MR_BINARY_DIR "/bin/MRSwcGen"));
        settings->findChild<QLineEdit*>(QString::number(VBrowseGeneratorDlg::kOutputPath))->setText(QString::fromLatin1(value));
        settings->OnOK();
        return settings->result();
      });
      ComPtr<IElement> type;
      ASSERT_EQ(app.Workspace().Server()->FindByTypeAndName(mr::objsrv::kind::kComponentType, "DoorSensor", &type), S_OK);
      ASSERT_TRUE(app.ExecuteCommand(kContractHeaders, kTypeNode, kContextLibraryWindow, {type}));
      SetModalDialogRunner({});
      ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app.SaveWorkspace(false); }));
      app.ExitInstance();

      const QByteArray after = FileBytes(written);
      // The keys the dialog changed, in a section of their own at the end, in the file's line ends.
      ASSERT_TRUE(after.startsWith(before)) << after.toStdString();
      const QByteArray added = after.mid(before.size());
      EXPECT_EQ(added.count("\n"), added.count("\r\n")) << added.toStdString();
      mr::imex::SettingsStore s;
      s.Parse(after);
      EXPECT_EQ(s.Read(QStringLiteral("GENERATOR"), QStringLiteral("GeneratorOutputPath")), QString::fromLatin1(value));
      EXPECT_EQ(s.Read(QStringLiteral("GENERATOR"), QStringLiteral("SWCGeneratorPath")), QStringLiteral(MR_BINARY_DIR "/bin/MRSwcGen"));
      EXPECT_EQ(s.Read(QStringLiteral("TEAM"), QStringLiteral("Owner")), QString::fromLatin1("Jos\xe9"));
      EXPECT_EQ(QFileInfo(store).isSymLink(), form.linked);
      EXPECT_EQ(demo.Read(QStringLiteral("Demo.mcf")), mcf);
    }
  }
  SetGeneratorToolFolder({});
}

}  // namespace
