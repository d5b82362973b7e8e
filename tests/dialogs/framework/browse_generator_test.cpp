// The generation settings: where the SIP generator is looked for, what the dialog shows and
// what OK stores in the workspace options.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/workspace_options.h"
#include "core/constants/workspace_option_keys.h"
#include "dialog_fixture.h"
#include "dialogs/framework/browse_generator_dialog.h"
#include "tests/util/screenshot.h"

namespace {

// Makes the missing parent folders first, because QFile::open creates only the file. WriteOnly
// truncates, so a second Write to the same path replaces the old text. The file is closed when f
// goes out of scope, so a later reader sees it complete. A failed ASSERT_TRUE leaves only this
// helper, and the calling test runs on.
void Write(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// A project folder: project.mpa naming ../sip as its SIP folder (written with "\" as the
// project assistant writes it), and the SIP with its generator in the place given.
class BrowseGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureDialogTestApp();
    mpa_ = dir_.filePath("project/project.mpa");
    Write(mpa_,
          "<?xml version=\"1.0\"?>\n<!-- written by the project assistant -->\n<ProjectAssistant>"
          "<General><Name>BodyEcu</Name></General><Folders><SIP>..\\sip</SIP></Folders></ProjectAssistant>\n");
    sip_ = dir_.filePath("sip");
    // The SIP folder starts out empty: a search in it fails for want of a generator, not for want
    // of the folder, until a test writes an MRCfgRteGen below it.
    QDir().mkpath(sip_);
  }

  // Declared before the other members, so it is destroyed after them; its destructor removes the
  // whole folder tree.
  QTemporaryDir dir_;
  QString mpa_, sip_;
  std::function<void(VBrowseGeneratorDlg*)> work_;
};

// Calls the search directly, without a dialog. The first row has a valid SIP folder but no MPA
// file, so the missing MPA file must be reported first.
TEST_F(BrowseGeneratorTest, SearchReasons) {
  // This file marks a SIP as having a generator, while the path answered is
  // MerovanConfigurator/Core/MRCfgCmd, which the test does not create. A hit therefore doesn't
  // depend on that program existing.
  Write(dir_.filePath("other/Generators/Rte/MRCfgRteGen"), "");
  const struct {
    QString mpa, sip;
    bool found;
    QString reason;
  } cases[] = {
      {"", sip_, false, "No MPA file available."},
      {mpa_, "", false, "The SIP path in MPA file: '" + mpa_ + "' is empty."},
      {mpa_, dir_.filePath("none"), false, "The SIP path: '" + dir_.filePath("none") + "' doesn't exist."},
      {mpa_, sip_, false, "Generator can't be found within SIP path: '" + sip_ + "'"},
      {mpa_, dir_.filePath("other") + "/", true, ""},
      {mpa_, dir_.filePath("other"), true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sip.toStdString());
    const VSipGeneratorSearch s = FindSipGenerator(c.mpa, c.sip);
    EXPECT_EQ(s.found, c.found);
    EXPECT_EQ(s.reason, c.reason);
    // The last two rows differ only in a trailing slash and must give the same path, with no
    // doubled separator.
    if (c.found) { EXPECT_EQ(s.generatorPath, dir_.filePath("other/MerovanConfigurator/Core/MRCfgCmd")); }
  }
}

// The SIP folder is passed empty, so it has to come from the project file: "..\sip" seen from
// project/ is the sip folder beside it.
TEST_F(BrowseGeneratorTest, TheProjectsSipGeneratorKeepsTheStoredFlag) {
  // Another layout than Generators/Rte, which other tests use; both lead to the same MRCfgCmd
  // path.
  Write(sip_ + "/Components/Rte/Generator/MRCfgRteGen", "");
  VWorkspaceOptions options;
  options.SetFlag(kOptUseSIPGenerator, true);
  VBrowseGeneratorDlg d(&options, QString(), mpa_);
  work_ = [&](VBrowseGeneratorDlg* dlg) {
    KeepScreenshot(dlg, "generation_settings");
    // The dialog's controls are looked up by object name, which is the control id written as a
    // decimal number.
    EXPECT_EQ(dlg->findChild<QLineEdit*>(QString::number(VBrowseGeneratorDlg::kSipPath))->text(),
              QDir::cleanPath(sip_ + "/MerovanConfigurator/Core/MRCfgCmd"));
    EXPECT_TRUE(dlg->findChild<QRadioButton*>(QString::number(VBrowseGeneratorDlg::kUseSip))->isChecked());
    // The SIP's generator is shown read-only, in grey.
    auto* sipPath = dlg->findChild<QLineEdit*>(QString::number(VBrowseGeneratorDlg::kSipPath));
    EXPECT_TRUE(sipPath->isReadOnly());
    EXPECT_TRUE(IsEditMarkedReadOnly(sipPath));
    EXPECT_FALSE(dlg->findChild<QLineEdit*>(QString::number(VBrowseGeneratorDlg::kOwnPath))->isEnabled());
    dlg->OnOK();
  };
  EXPECT_EQ(RunScripted(d, work_), IDOK);
  EXPECT_EQ(d.GetGeneratorPath(), QDir::cleanPath(sip_ + "/MerovanConfigurator/Core/MRCfgCmd"));
  EXPECT_TRUE(options.Flag(kOptUseSIPGenerator));
}

TEST_F(BrowseGeneratorTest, WithoutProjectFileOnlyTheOwnGenerator) {
  VWorkspaceOptions options;
  // Set beforehand so that the false read after OK shows the dialog cleared it.
  options.SetFlag(kOptUseSIPGenerator, true);
  // The SIP folder given here exists, yet without a project file its choice must stay disabled.
  VBrowseGeneratorDlg d(&options, sip_, QString());
  work_ = [&](VBrowseGeneratorDlg* dlg) {
    EXPECT_EQ(dlg->findChild<QLineEdit*>(QString::number(VBrowseGeneratorDlg::kSipPath))->text(),
              "<SIP with Template Generator not found. No MPA file available.>");
    auto* sip = dlg->findChild<QRadioButton*>(QString::number(VBrowseGeneratorDlg::kUseSip));
    EXPECT_FALSE(sip->isEnabled());
    EXPECT_FALSE(sip->isChecked());
    dlg->findChild<QLineEdit*>(QString::number(VBrowseGeneratorDlg::kOutputPath))->setText("/out/gen");
    dlg->OnOK();
  };
  EXPECT_EQ(RunScripted(d, work_), IDOK);
  EXPECT_FALSE(options.Flag(kOptUseSIPGenerator));
  EXPECT_EQ(options.Text(kOptGeneratorOutputPath), "/out/gen");
  // Compared with the stored option instead of a literal, as this test enters no path for the own
  // generator.
  EXPECT_EQ(d.GetGeneratorPath(), options.Text(kOptSWCGeneratorPath));
}

TEST_F(BrowseGeneratorTest, ChoosingTheOwnGeneratorStoresItEvenWhenTheSipHasOne) {
  Write(sip_ + "/Generators/Rte/MRCfgRteGen", "");
  VWorkspaceOptions options;
  options.SetFlag(kOptUseSIPGenerator, true);
  VBrowseGeneratorDlg d(&options, QString(), mpa_);
  work_ = [&](VBrowseGeneratorDlg* dlg) {
    // click() acts as the user does and emits clicked(), which setChecked() would not. It comes
    // before the text is entered because the choice is what enables the field.
    dlg->findChild<QRadioButton*>(QString::number(VBrowseGeneratorDlg::kUseOwn))->click();
    auto* own = dlg->findChild<QLineEdit*>(QString::number(VBrowseGeneratorDlg::kOwnPath));
    EXPECT_TRUE(own->isEnabled());
    own->setText("/opt/tools/MRSwcGen");
    // Presses the real OK button, so its connection to the handler is covered too; the other tests
    // call OnOK directly.
    QTest::mouseClick(dlg->findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
  };
  EXPECT_EQ(RunScripted(d, work_), IDOK);
  EXPECT_FALSE(options.Flag(kOptUseSIPGenerator));
  EXPECT_EQ(options.Text(kOptSWCGeneratorPath), "/opt/tools/MRSwcGen");
  EXPECT_EQ(d.GetGeneratorPath(), "/opt/tools/MRSwcGen");
}

TEST_F(BrowseGeneratorTest, AnUnreadableProjectFileCountsAsNotFound) {
  // Replaces the project file from SetUp with XML that breaks off before any SIP entry.
  Write(mpa_, "<ProjectAssistant><Folders>");
  // With a generator in place, only the broken project file can make the search fail.
  Write(sip_ + "/Generators/Rte/MRCfgRteGen", "");
  VWorkspaceOptions options;
  VBrowseGeneratorDlg d(&options, QString(), mpa_);
  RunScripted(d, work_);
  EXPECT_FALSE(d.Search().found);
  // A file that can't be parsed gives the same reason as one with an empty SIP path.
  EXPECT_EQ(d.Search().reason, "The SIP path in MPA file: '" + mpa_ + "' is empty.");
}

}  // namespace
