/*
 * Works out which template generator a workspace can use and where it writes, and lets the user
 * change both. OnInitDialog reads the options, replaces an output folder that cannot be written,
 * searches the SIP and fills the controls; OnOK copies the controls into the members and the
 * options. The search result stays in search_ between the two, so a SIP generator chosen on OK is
 * the one found at initialisation. The two search functions need no dialog and touch no options.
 */
#include "dialogs/framework/browse_generator_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/project_assistant.h"
#include "app/workspace_options.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/neighbours/window_foundation.h"
#include "platform/com/comerror.h"
#include "util/gui/file_dialogs.h"
#include "util/gui/folder_browser.h"
#include "util/macro_expansion.h"
#include "util/output_messages.h"
#include "util/string_resources.h"

namespace {

// The dialog's own texts of its file dialog.
constexpr int kSelectGeneratorTitle = 10595;
constexpr int kGeneratorFilter = 10596;

// Where a SIP keeps its RTE generator, and its command-line program (no ".exe" on this system).
const char* const kSipGenerators[] = {"Generators/Rte/MRCfgRteGen", "Components/Rte/Generator/MRCfgRteGen",
                                      "../Rte/MRCfgRteGen"};
const char* const kSipCommand = "MerovanConfigurator/Core/MRCfgCmd";

// Takes off separators of either kind but keeps the last character, so that "/" stays the root
// instead of becoming empty: "/opt/sip//" gives "/opt/sip".
QString StripTrailingSeparators(QString path) {
  while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\'))) path.chop(1);
  return path;
}

// A path below the SIP folder, whether the folder's text ends with a separator or not.
QString InSip(const QString& sip, const char* relative) {
  // Cleaning resolves the ".." of the third generator place: "/opt/sip/" with "../Rte/MRCfgRteGen"
  // gives "/opt/Rte/MRCfgRteGen".
  return QDir::cleanPath(StripTrailingSeparators(sip) + u'/' + QString::fromLatin1(relative));
}

// Whether the folder can be written, or made where it is missing: its nearest existing folder
// takes new entries.
bool GeneratorFolderWritable(const QString& folder) {
  QFileInfo at(QDir::cleanPath(folder));
  while (!at.exists()) {
    const QString up = at.absolutePath();
    // A root is its own parent, so without this test a root that does not exist would keep the
    // loop running forever.
    if (up == at.absoluteFilePath()) return false;
    at = QFileInfo(up);
  }
  // For "/a/b/c" with only "/a/b" present, the answer is that of "/a/b"; a plain file standing
  // there is refused, since no folder can be made below it.
  return at.isDir() && at.isWritable();
}

}  // namespace

QString WritableGeneratorOutputFolder(const QString& configured, QString* notWritable) {
  if (notWritable) notWritable->clear();
  QString text = configured.trimmed();
  text.replace(u'\\', u'/');
  while (text.endsWith(u'/')) text.chop(1);
  QString installed = kDefaultGeneratorOutputPath;
  while (installed.endsWith(u'/')) installed.chop(1);
  // Both texts have lost their trailing slashes and the configured one its backslashes, so
  // "$(InstallDir)\output" still counts as the default. Any other folder is answered unchanged and
  // untested.
  if (text.compare(installed, Qt::CaseInsensitive) != 0) return configured;
  VApplCommandLineExpander expander{MacroModelObject{}};
  QString folder;
  expander.Expand(configured, folder);
  // The expanded text serves this test only: the answer keeps the macro form, so the setting still
  // follows the installation. An expansion that gives nothing leaves no folder to test, and the
  // setting stands.
  if (folder.isEmpty() || GeneratorFolderWritable(folder)) return configured;
  if (notWritable) *notWritable = QDir::cleanPath(folder);
  return kBesideWorkspaceGeneratorOutputPath;
}

VSipGeneratorSearch FindSipGenerator(const QString& projectAssistantFile, const QString& sipPath) {
  VSipGeneratorSearch s;
  if (projectAssistantFile.isEmpty()) {
    s.reason = QStringLiteral("No MPA file available.");
  } else if (sipPath.isEmpty()) {
    s.reason = QStringLiteral("The SIP path in MPA file: '%1' is empty.").arg(projectAssistantFile);
  } else if (!QFileInfo(sipPath).isDir()) {
    s.reason = QStringLiteral("The SIP path: '%1' doesn't exist.").arg(sipPath);
  } else {
    // The checks above go from the file to the folder, and the first that fails gives the reason.
    // A hit in any of these places shows that the SIP has a generator; the path handed out is that
    // of kSipCommand, not of the hit.
    for (const char* g : kSipGenerators)
      if (QFileInfo(InSip(sipPath, g)).isFile()) s.found = true;
    if (s.found)
      s.generatorPath = InSip(sipPath, kSipCommand);
    else
      s.reason = QStringLiteral("Generator can't be found within SIP path: '%1'").arg(sipPath);
  }
  return s;
}

namespace {

using GeneratorDlg = VBrowseGeneratorDlg;
constexpr int kGeneratorStatic = -1;  // labels nothing refers to

// The output row comes first in the table: the rows after the group sit in it.
constexpr VControlSpec kGeneratorControls[] = {
    {kGeneratorStatic, VCtl::Label, "Specific Output Path (can be left empty to use project defaults):", 1, 0, 3},
    {GeneratorDlg::kOutputPath, VCtl::Edit, "", 2, 0, 2, kAnchorStretchX},
    {GeneratorDlg::kBrowseOutput, VCtl::Button, "...", 2, 2, 1, kAnchorMoveX},
    {GeneratorDlg::kGroup, VCtl::Group, "Template Generator", 0, 0, 3, kAnchorStretchX},
    {GeneratorDlg::kUseSip, VCtl::Radio, "Pelorian SIP SWC Template Generator", 1, 0, 2},
    {GeneratorDlg::kSipPath, VCtl::Edit, "", 2, 0, 1, kAnchorStretchX},
    {GeneratorDlg::kUseOwn, VCtl::Radio, "Merovan Pentaro SWC Template Generator", 3, 0, 2},
    {GeneratorDlg::kOwnPath, VCtl::Edit, "", 4, 0, 1, kAnchorStretchX},
    {GeneratorDlg::kBrowseOwn, VCtl::Button, "...", 4, 1, 1, kAnchorMoveX},
};

}  // namespace

// The base is constructed before the members, whose initialisers look up its controls by id. The
// default paths set here stand when there are no options to read.
VBrowseGeneratorDlg::VBrowseGeneratorDlg(VWorkspaceOptions* options, const QString& storedSipPath,
                                         const QString& projectAssistantFile, QWidget* parent)
    : VTableDialog(kTemplate, QStringLiteral("Generation Settings"), kGeneratorControls, VDlgButtons::OkCancel,
                   parent),
      options_(options),
      storedSipPath_(storedSipPath),
      projectAssistantFile_(projectAssistantFile),
      ownPath_(kDefaultSwcGeneratorPath),
      outputPath_(kDefaultGeneratorOutputPath),
      useSipButton_(ControlAs<QRadioButton>(kUseSip)),
      useOwnButton_(ControlAs<QRadioButton>(kUseOwn)),
      sipEdit_(ControlAs<QLineEdit>(kSipPath)),
      ownEdit_(ControlAs<QLineEdit>(kOwnPath)),
      outputEdit_(ControlAs<QLineEdit>(kOutputPath)),
      browseOwn_(Button(kBrowseOwn)) {
  // Tab order as the dialog reads: the generator group, then the output path.
  setTabOrder(useSipButton_, sipEdit_);
  setTabOrder(sipEdit_, useOwnButton_);
  setTabOrder(useOwnButton_, ownEdit_);
  setTabOrder(ownEdit_, browseOwn_);
  setTabOrder(browseOwn_, outputEdit_);
  setTabOrder(outputEdit_, Button(kBrowseOutput));
  setTabOrder(Button(kBrowseOutput), Button(IDOK));
  setTabOrder(Button(IDOK), Button(IDCANCEL));
  // The SIP's generator is shown, never typed.
  SetControlEditable(kSipPath, false);
  // UpdateStates looks at this button alone, so its toggled signal covers a switch in either
  // direction.
  connect(useSipButton_, &QRadioButton::toggled, this, [this] { UpdateStates(); });
  OnClicked(kBrowseOwn, [this] { OnBrowseOwn(); });
  OnClicked(kBrowseOutput, [this] { OnBrowseOutput(); });
}

void VBrowseGeneratorDlg::OnInitDialog() {
  bool storedFlag = false;
  if (options_) {
    storedFlag = options_->Flag(kOptUseSIPGenerator);
    // An empty generator path keeps the default, but an empty output path is taken as it is,
    // because there it means the project defaults.
    if (const QString own = options_->Text(kOptSWCGeneratorPath); !own.isEmpty()) ownPath_ = own;
    outputPath_ = options_->Text(kOptGeneratorOutputPath);
  }
  // An installation's Output folder that the user cannot write: the generators write beside the
  // workspace instead, and the output window says so.
  QString notWritable;
  // The replacement reaches the options only through OnOK; until then the stored folder is
  // unchanged.
  outputPath_ = WritableGeneratorOutputFolder(outputPath_, &notWritable);
  if (!notWritable.isEmpty())
    WriteOutputMessage(1, QStringLiteral("The output folder %1 cannot be written: the generators write into %2.")
                              .arg(notWritable, kBesideWorkspaceGeneratorOutputPath));
  QString sip =
      storedSipPath_.isEmpty() ? QString() : StripTrailingSeparators(QFileInfo(storedSipPath_).absoluteFilePath());
  QString mpa = projectAssistantFile_;
  if (!mpa.isEmpty()) {
    mpa = QFileInfo(mpa).absoluteFilePath();
    try {
      VApplProjectAssistantFileReader reader;
      reader.Load(mpa);
      // Assigned only once Load has returned, so a throw keeps the stored path. A file that reads
      // replaces it even with an empty folder, which the search then reports.
      sip = reader.sipFolder;
    } catch (const mr::com::ComError&) {
      // A file that cannot be read leaves the stored SIP path; the search says what is missing.
    }
  }
  search_ = FindSipGenerator(mpa, sip);
  if (search_.found) {
    // The stored flag counts only when a generator was found; otherwise the program's own
    // generator is selected, whatever the workspace says.
    useSip_ = storedFlag;
    sipEdit_->setText(search_.generatorPath);
  } else {
    useSip_ = false;
    // This text stands where the path would, but it is never used as one: OnOK takes the SIP path
    // from search_, not from the field.
    const QString text = QStringLiteral("<SIP with Template Generator not found. %1>").arg(search_.reason);
    sipEdit_->setText(text);
    WriteOutputMessage(1, text);
  }
  useSipButton_->setEnabled(search_.found);
  (useSip_ ? useSipButton_ : useOwnButton_)->setChecked(true);
  ownEdit_->setText(ownPath_);
  outputEdit_->setText(outputPath_);
  // Needed besides the signal: checking the own generator while the SIP button was already
  // unchecked toggles nothing on that button.
  UpdateStates();
  outputEdit_->setFocus();
}

void VBrowseGeneratorDlg::UpdateStates() {
  const bool own = !useSipButton_->isChecked();
  ownEdit_->setEnabled(own);
  browseOwn_->setEnabled(own);
}

void VBrowseGeneratorDlg::OnBrowseOwn() {
  QString path = ownEdit_->text();
  if (!BrowseForFile(path, kSelectGeneratorTitle, kGeneratorFilter, true, false, false)) return;
  // The field may hold a relative path; a browsed one is made absolute, and an empty result leaves
  // the field alone.
  if (!path.isEmpty()) ownEdit_->setText(QFileInfo(path).absoluteFilePath());
}

void VBrowseGeneratorDlg::OnBrowseOutput() {
  QString path = outputEdit_->text();
  if (BrowseForFolder(QStringLiteral("Select Output Path"), path, false) == 1) outputEdit_->setText(path);
}

void VBrowseGeneratorDlg::OnOK() {
  {
    // The inner block destroys the wait cursor before the base class handles OK.
    VWaitCursor wait;
    useSip_ = useSipButton_->isChecked();
    ownPath_ = ownEdit_->text();
    outputPath_ = outputEdit_->text();
    // The SIP button is enabled only after a successful search, so generatorPath is filled
    // whenever it is chosen. Without options the choice is still available through
    // GetGeneratorPath.
    chosen_ = useSip_ ? search_.generatorPath : ownPath_;
    if (options_) {
      options_->SetFlag(kOptUseSIPGenerator, useSip_);
      options_->SetText(kOptSWCGeneratorPath, ownPath_);
      options_->SetText(kOptGeneratorOutputPath, outputPath_);
    }
  }
  VTableDialog::OnOK();
}
