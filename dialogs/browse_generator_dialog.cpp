#include "dialogs/browse_generator_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/project_assistant.h"
#include "app/workspace_options.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/neighbours/window_foundation.h"
#include "platform/com/comerror.h"
#include "util/gui/file_dialogs.h"
#include "util/gui/folder_browser.h"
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

QString StripTrailingSeparators(QString path) {
  while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\'))) path.chop(1);
  return path;
}

// A path below the SIP folder, whether the folder's text ends with a separator or not.
QString InSip(const QString& sip, const char* relative) {
  return QDir::cleanPath(StripTrailingSeparators(sip) + u'/' + QString::fromLatin1(relative));
}

}  // namespace

VSipGeneratorSearch FindSipGenerator(const QString& projectAssistantFile, const QString& sipPath) {
  VSipGeneratorSearch s;
  if (projectAssistantFile.isEmpty()) {
    s.reason = QStringLiteral("No MPA file available.");
  } else if (sipPath.isEmpty()) {
    s.reason = QStringLiteral("The SIP path in MPA file: '%1' is empty.").arg(projectAssistantFile);
  } else if (!QFileInfo(sipPath).isDir()) {
    s.reason = QStringLiteral("The SIP path: '%1' doesn't exist.").arg(sipPath);
  } else {
    for (const char* g : kSipGenerators)
      if (QFileInfo(InSip(sipPath, g)).isFile()) s.found = true;
    if (s.found)
      s.generatorPath = InSip(sipPath, kSipCommand);
    else
      s.reason = QStringLiteral("Generator can't be found within SIP path: '%1'").arg(sipPath);
  }
  return s;
}

VBrowseGeneratorDlg::VBrowseGeneratorDlg(VWorkspaceOptions* options, const QString& storedSipPath,
                                         const QString& projectAssistantFile, QWidget* parent)
    : VResizingDialog(kTemplate, parent),
      options_(options),
      storedSipPath_(storedSipPath),
      projectAssistantFile_(projectAssistantFile),
      ownPath_(kDefaultSwcGeneratorPath),
      outputPath_(kDefaultGeneratorOutputPath) {
  setWindowTitle(QStringLiteral("Generation Settings"));
  auto* group = new QGroupBox(QStringLiteral("Template Generator"), this);
  group->setObjectName(QString::number(kGroup));
  useSipButton_ = new QRadioButton(QStringLiteral("Pelorian SIP SWC Template Generator"), group);
  useSipButton_->setObjectName(QString::number(kUseSip));
  sipEdit_ = new QLineEdit(group);
  sipEdit_->setObjectName(QString::number(kSipPath));
  useOwnButton_ = new QRadioButton(QStringLiteral("Merovan Pentaro SWC Template Generator"), group);
  useOwnButton_->setObjectName(QString::number(kUseOwn));
  ownEdit_ = new QLineEdit(group);
  ownEdit_->setObjectName(QString::number(kOwnPath));
  browseOwn_ = MakeControlButton(group, kBrowseOwn, QStringLiteral("..."));
  auto* grid = new QGridLayout(group);
  grid->addWidget(useSipButton_, 0, 0, 1, 2);
  grid->addWidget(sipEdit_, 1, 0);
  grid->addWidget(useOwnButton_, 2, 0, 1, 2);
  grid->addWidget(ownEdit_, 3, 0);
  grid->addWidget(browseOwn_, 3, 1);
  grid->setColumnStretch(0, 1);

  outputEdit_ = new QLineEdit(this);
  outputEdit_->setObjectName(QString::number(kOutputPath));
  QPushButton* browseOutput = MakeControlButton(this, kBrowseOutput, QStringLiteral("..."));
  auto* outputRow = new QHBoxLayout;
  outputRow->addWidget(outputEdit_, 1);
  outputRow->addWidget(browseOutput);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  QPushButton* ok = MakeControlButton(this, IDOK, QStringLiteral("OK"));
  ok->setDefault(true);
  QPushButton* cancel = MakeControlButton(this, IDCANCEL, QStringLiteral("Cancel"));
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(
      new QLabel(QStringLiteral("Specific Output Path (can be left empty to use project defaults):"), this));
  layout->addLayout(outputRow);
  layout->addStretch(1);
  layout->addLayout(buttons);

  // The SIP's generator is shown, never typed.
  SetControlEditable(kSipPath, false);
  for (int id : {kGroup, kSipPath, kOwnPath, kOutputPath}) SetControlAnchor(id, kAnchorStretchX);
  for (int id : {kBrowseOwn, kBrowseOutput, IDOK, IDCANCEL}) SetControlAnchor(id, kAnchorMoveX);

  connect(useSipButton_, &QRadioButton::toggled, this, [this] { UpdateStates(); });
  connect(browseOwn_, &QPushButton::clicked, this, [this] { OnBrowseOwn(); });
  connect(browseOutput, &QPushButton::clicked, this, [this] { OnBrowseOutput(); });
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

int VBrowseGeneratorDlg::DoModal() {
  OnInitDialog();
  return VResizingDialog::DoModal() == IDOK ? IDOK : IDCANCEL;
}

void VBrowseGeneratorDlg::OnInitDialog() {
  if (initialised_) return;
  initialised_ = true;
  bool storedFlag = false;
  if (options_) {
    storedFlag = options_->Flag(kOptUseSIPGenerator);
    if (const QString own = options_->Text(kOptSWCGeneratorPath); !own.isEmpty()) ownPath_ = own;
    outputPath_ = options_->Text(kOptGeneratorOutputPath);
  }
  QString sip =
      storedSipPath_.isEmpty() ? QString() : StripTrailingSeparators(QFileInfo(storedSipPath_).absoluteFilePath());
  QString mpa = projectAssistantFile_;
  if (!mpa.isEmpty()) {
    mpa = QFileInfo(mpa).absoluteFilePath();
    try {
      VApplProjectAssistantFileReader reader;
      reader.Load(mpa);
      sip = reader.sipFolder;
    } catch (const mr::com::ComError&) {
      // A file that cannot be read leaves the stored SIP path; the search says what is missing.
    }
  }
  search_ = FindSipGenerator(mpa, sip);
  if (search_.found) {
    useSip_ = storedFlag;
    sipEdit_->setText(search_.generatorPath);
  } else {
    useSip_ = false;
    const QString text = QStringLiteral("<SIP with Template Generator not found. %1>").arg(search_.reason);
    sipEdit_->setText(text);
    WriteOutputMessage(1, text);
  }
  useSipButton_->setEnabled(search_.found);
  (useSip_ ? useSipButton_ : useOwnButton_)->setChecked(true);
  ownEdit_->setText(ownPath_);
  outputEdit_->setText(outputPath_);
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
  if (!path.isEmpty()) ownEdit_->setText(QFileInfo(path).absoluteFilePath());
}

void VBrowseGeneratorDlg::OnBrowseOutput() {
  QString path = outputEdit_->text();
  if (BrowseForFolder(QStringLiteral("Select Output Path"), path, false) == 1) outputEdit_->setText(path);
}

void VBrowseGeneratorDlg::OnOK() {
  {
    VWaitCursor wait;
    useSip_ = useSipButton_->isChecked();
    ownPath_ = ownEdit_->text();
    outputPath_ = outputEdit_->text();
    chosen_ = useSip_ ? search_.generatorPath : ownPath_;
    if (options_) {
      options_->SetFlag(kOptUseSIPGenerator, useSip_);
      options_->SetText(kOptSWCGeneratorPath, ownPath_);
      options_->SetText(kOptGeneratorOutputPath, outputPath_);
    }
  }
  done(IDOK);
}
