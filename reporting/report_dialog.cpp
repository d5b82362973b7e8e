/*
 * Asks for an output file, writes the selected elements as report data beside it and runs the
 * report generator on that data. OnGenerate drives the sequence: it checks the path, asks before
 * replacing a report, makes the folders, calls WriteReportData and then starts the generator. The
 * base name and data file path it sets in members are what WriteReportData reads. Recent files are
 * loaded when the dialog opens, reordered in memory as files are chosen, and stored after the data
 * has been saved.
 */
#include "reporting/report_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>

#include <exception>

#include "app/output_target.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/workspace_access.h"
#include "platform/com/comerror.h"
#include "platform/imex/output_guard.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "reporting/report_run.h"
#include "reporting/report_utils.h"
#include "reporting/report_writer.h"
#include "util/gui/file_dialogs.h"
#include "util/message_box_runner.h"
#include "util/output_messages.h"
#include "util/settings.h"
#include "platform/gui/popup_menu.h"
#include "platform/gui/unkept_settings.h"

using namespace model_names;

namespace {

using ReportDlg = VReportSettingsDialog;

constexpr int kSelectOutputTitle = 8146;
constexpr int kHtmlFilter = 8147;
constexpr int kNoOutputFile = 8150;
constexpr int kFolderNotFound = 8151;
constexpr int kReportExists = 8152;
constexpr int kPathInvalid = 8157;
constexpr int kExtensionRefused = 8158;
constexpr int kFolderNotCreated = 3047;
constexpr char kRecentSection[] = "Recent Report Output Files";
constexpr char kEcuInMultiSelection[] = "An ECU project within a multi-selection is not allowed.";
constexpr char kReportFailed[] = "Error in creating report file!\n";
constexpr char kReportFailedOutput[] = "Generating Report failed.\n";

// The three check boxes below the visible part have no effect; they are kept hidden.
constexpr VControlSpec kReportControls[] = {
    {ReportDlg::kOutputLabel, VCtl::Label, "Output File:", 0, 0},
    {ReportDlg::kOutputFile, VCtl::Edit, "", 0, 1, 1, kAnchorStretchX},
    {ReportDlg::kBrowse, VCtl::Button, "...", 0, 2, 1, kAnchorMoveX},
    {ReportDlg::kFormatLabel, VCtl::Label, "Output Format:", 1, 0},
    {ReportDlg::kFormat, VCtl::Combo, "", 1, 1},
    {ReportDlg::kIncluded, VCtl::Group, " Included Elements ", 2, 0, 3},
    {ReportDlg::kCommunication, VCtl::Check, "Communication", 0, 0},
    {ReportDlg::kComponents, VCtl::Check, "Software Components", 0, 1},
    {ReportDlg::kGraphics, VCtl::Check, "Graphics", 0, 2},
};

// Opens the user's settings with both groups already entered, so callers use bare keys such as
// File1. The registry key supplies organisation and application: "A\B" gives A and B, while a key
// with a single part "A" is used for both.
std::unique_ptr<QSettings> ReportProfile() {
  const QStringList key = SettingsRegistryKey().split(u'\\');
  auto s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, key.value(0),
                                       key.value(1, key.value(0)));
  s->beginGroup(SettingsProfileName());
  s->beginGroup(QString::fromLatin1(kRecentSection));
  return s;
}

// A null collection counts as empty, while a failing call throws.
int ItemCount(ICollection* c) {
  int n = 0;
  if (c) ThrowIfFailed(c->GetCount(&n));
  return n;
}

// The index starts at 1. A failing call throws, but the item can still be null, so callers test
// it.
ComPtr<IElement> ItemAt(ICollection* c, int i) {
  ComPtr<IElement> e;
  ThrowIfFailed(c->GetItem(i, &e));
  return e;
}

// Makes one folder of the report: an existing folder is taken; a missing parent, or anything
// else in the way, refuses with its message (shown). whatMissing is named when the parent is
// missing; a folder made is added to `made`.
bool MakeReportFolder(const QString& folder, const QString& whatMissing, QStringList* made) {
  const QFileInfo info(folder);
  if (info.isDir()) return true;
  // The parent is examined only when nothing exists at the path; something that exists but is no
  // folder is refused further down.
  if (!info.exists() && !QFileInfo(info.absolutePath()).isDir()) {
    ShowErrorMessage(kFolderNotFound, {whatMissing});
    return false;
  }
  if (info.exists() || !QDir().mkdir(folder)) {
    ShowErrorMessage(kFolderNotCreated, {QDir::toNativeSeparators(folder)});
    return false;
  }
  // Newest first, so a child stands before its parent. Making html, data and image in that order
  // gives image, data, html, which is the order in which they can be removed.
  made->prepend(folder);
  return true;
}

// Empty when the guard accepts path as an output; otherwise the refusal as the dialog says it.
QString RefusedReportFile(const mr::imex::OutputGuard& guard, const QString& path) {
  QString why;
  return guard.Accepts(path, &why) ? QString() : why + QStringLiteral(" Nothing was written.");
}

}  // namespace

QStringList RecentReportFiles() {
  auto s = ReportProfile();
  QStringList out;
  for (int i = 1; i <= ReportDlg::kRecentCount; ++i) {
    const QString f = s->value(QStringLiteral("File%1").arg(i)).toString();
    // Reading ends at the first gap: with File1 and File3 stored, only File1 is returned.
    if (f.isEmpty()) break;
    out << f;
  }
  return out;
}

void StoreRecentReportFiles(const QStringList& files) {
  QString why;
  // Failing to store the list is reported as a notice and does not stop the report.
  if (!WriteProfileList(QString::fromLatin1(kRecentSection), QStringLiteral("File%1"), ReportDlg::kRecentCount, files, &why))
    SayUnkeptSettings(QStringLiteral("The recent report files"), UserSettingsFile(), why);
}

VReportSettingsDialog::VReportSettingsDialog(ComPtr<ICollection> selection, QWidget* parent)
    : VTableDialog(kTemplate, QStringLiteral("Generate Report"), kReportControls, VDlgButtons::OkCancel, parent),
      selection_(std::move(selection)),
      output_(ControlAs<QLineEdit>(kOutputFile)),
      format_(ControlAs<QComboBox>(kFormat)) {
  Button(IDOK)->setText(QStringLiteral("Generate"));
  for (int id : {kIncluded, kCommunication, kComponents, kGraphics}) {
    if (QWidget* w = FindControl(this, id)) {
      w->setEnabled(false);
      w->hide();
    }
  }
  SetControlAnchor(kOutputFile, 4);
  SetControlAnchor(kBrowse, 1);
  // The dialog owns the menu as its Qt parent and deletes it with itself.
  menu_ = new QMenu(this);
  if (auto* browse = Button(kBrowse)) {
    SetButtonMenu(browse, menu_);
    browse->setMaximumWidth(48);
  }
  connect(format_, &QComboBox::currentIndexChanged, this, [this] { OnFormatChanged(); });
  resize(520, 110);
}

void VReportSettingsDialog::OnInitDialog() {
  recent_ = RecentReportFiles();
  menu_->clear();
  menuPaths_.clear();
  QAction* select = menu_->addAction(QStringLiteral("< Select File >"));
  select->setData(kSelectFileCommand);
  connect(select, &QAction::triggered, this, [this] { OnSelectFile(); });
  for (int i = 0; i < recent_.size(); ++i) {
    QAction* a = menu_->addAction(recent_[i]);
    a->setData(kFirstRecentCommand + i);
    // Keeps the paths in menu order. AddRecent reorders recent_ while the menu stays as it was
    // built, so commands must be looked up in this list.
    menuPaths_ << recent_[i];
    connect(a, &QAction::triggered, this, [this, i] { OnRecentFile(kFirstRecentCommand + i); });
  }
  // Filling the combo box changes its index, which would call OnFormatChanged and put "HTML" into
  // an empty output field.
  const QSignalBlocker block(format_);
  format_->clear();
  format_->addItem(QStringLiteral("HTML"));
  format_->setCurrentIndex(0);
}

void VReportSettingsDialog::AddRecent(const QString& path) {
  const QString full = QFileInfo(path).absoluteFilePath();
  // Removing the path before adding it keeps the list free of duplicates: choosing b from a, b
  // gives b, a. The absolute path is used so that the same file compares equal.
  recent_.removeAll(full);
  recent_.prepend(full);
  while (recent_.size() > kRecentCount) recent_.removeLast();
}

void VReportSettingsDialog::OnSelectFile() {
  QString path = output_->text();
  // Cancelling leaves both the field and the recent list as they were.
  if (!BrowseForFile(path, kSelectOutputTitle, kHtmlFilter, false, true, false)) return;
  output_->setText(path);
  AddRecent(path);
}

void VReportSettingsDialog::OnRecentFile(int command) {
  const int index = command - kFirstRecentCommand;
  if (index < 0 || index >= menuPaths_.size()) return;
  output_->setText(menuPaths_[index]);
  AddRecent(menuPaths_[index]);
}

void VReportSettingsDialog::OnFormatChanged() {
  QString text = output_->text();
  const qsizetype dot = text.lastIndexOf(u'.');
  // Keeps the dot and replaces what follows it, so "report.htm" becomes "report.HTML".
  if (dot > 0) text.truncate(dot + 1);
  output_->setText(text + format_->currentText());
}

// Writes the data file under read access and has three outcomes besides an exception. True with an
// empty refusal means saved, true with a refusal text means the guard refused an output, and false
// means the selection was rejected with a message already shown.
bool VReportSettingsDialog::WriteReportData(const QString& imageFolder, const mr::imex::OutputGuard& guard,
                                            QString* refusal) {
  VWspReadAccess read;
  const int count = ItemCount(selection_.Get());
  VReportingXmlWriterAR4 writer(baseName_, dataFile_, imageFolder);
  const mr::imex::OutputGuard::Batch checks(guard);
  writer.GuardOutputs(&checks);
  if (count == 1) {
    ComPtr<IElement> item = ItemAt(selection_.Get(), 1);
    // A single selection must resolve to an element, so null is raised as an error; in a multiple
    // selection a null item is skipped.
    if (!item) ThrowIfFailed(E_POINTER);
    int type = -1;
    ThrowIfFailed(item->GetModelTypeId(&type));
    if (type == mr::objsrv::kind::kComponentType) writer.WriteComponentTypeEntry(item.Get(), false);
    else if (type == mr::objsrv::kind::kEcuProject) writer.WriteEcuProjectEntry(item.Get());
  } else {
    for (int i = 1; i <= count; ++i) {
      ComPtr<IElement> item = ItemAt(selection_.Get(), i);
      int type = -1;
      if (item) ThrowIfFailed(item->GetModelTypeId(&type));
      // Entries are gathered in the writer until Save, so leaving here writes no data file even if
      // component types came earlier in the selection.
      if (type == mr::objsrv::kind::kEcuProject) {
        ShowErrorText(QString::fromLatin1(kEcuInMultiSelection));
        return false;
      }
      if (type == mr::objsrv::kind::kComponentType) writer.WriteComponentTypeEntry(item.Get(), false);
    }
  }
  QString error;
  bool refused = false;
  if (!writer.Save(&error, &refused)) {
    // Save fails in two ways: a refusal goes back to the caller as text, any other failure is
    // thrown and reported by OnGenerate.
    if (!refused) mr::com::ThrowComError(E_FAIL, error);
    *refusal = error + QStringLiteral(" Nothing was written.");
    return true;
  }
  StoreRecentReportFiles(recent_);
  return true;
}

// The early returns leave the dialog open so the user can correct the input. Reaching the end
// closes it, also after a caught exception has been reported.
void VReportSettingsDialog::OnGenerate() {
  VWaitCursor wait;
  try {
    const QString reporting = VReportUtils::GetReportingFolder();
    const QString designs = VReportUtils::GetDesignsFolder();
    const QString path = output_->text();
    if (path.isEmpty()) {
      ShowErrorMessage(kNoOutputFile);
      return;
    }
    if (!VReportUtils::IsCompletePath(path)) {
      ShowErrorMessage(kPathInvalid);
      return;
    }
    const QFileInfo info(path);
    // Takes the part after the last dot: "a.b.html" gives ".html", and a name without an extension
    // gives just ".".
    const QString extension = u'.' + info.suffix();
    if (!VReportUtils::HasHtmlExtension(extension)) {
      ShowErrorMessage(kExtensionRefused, {extension});
      return;
    }
    // The question is for an earlier report: a file of a workspace (this one's or another's, also
    // through a link) is no report and is refused before it is asked. So is a data file of the
    // report that is one, before any folder is made (its pictures are asked as they are drawn).
    const mr::imex::OutputGuard guard = WorkspaceOutputGuard(GetWorkspaceFilePath());
    htmlFolder_ = VReportUtils::HtmlFolderOf(path, &baseName_);
    // Stays empty until the folders exist, so no path from an earlier attempt remains if this one
    // stops early.
    dataFile_.clear();
    const QString dataFolder = htmlFolder_ + QStringLiteral("/data");
    const QString imageFolder = htmlFolder_ + QStringLiteral("/image");
    const QString dataFile = dataFolder + u'/' + QString::fromLatin1(kReportDataFileName);
    QString refused;
    // A path where nothing exists yet needs no check here; one that is taken goes to the guard.
    if (mr::imex::StatPath(path) != mr::imex::PathKind::Missing) refused = RefusedReportFile(guard, path);
    if (refused.isEmpty() && mr::imex::StatPath(dataFolder) == mr::imex::PathKind::Folder)
      refused = RefusedReportFile(guard, dataFile);
    if (!refused.isEmpty()) {
      ShowErrorText(refused);
      return;
    }
    if (VReportUtils::IsReadableFile(path) && AskYesNo(kReportExists, {info.fileName()}) != IDYES) return;
    QStringList made;  // the folders this run made, the last first
    // The order matters: data and image lie inside the HTML folder, whose own parent must already
    // exist. The first failure has shown its message and skips the rest.
    if (!MakeReportFolder(htmlFolder_, QDir::toNativeSeparators(info.absolutePath() + u'/'), &made) ||
        !MakeReportFolder(dataFolder, dataFolder, &made) || !MakeReportFolder(imageFolder, imageFolder, &made))
      return;
    dataFile_ = dataFile;
    QString refusal;
    const bool written = WriteReportData(imageFolder, guard, &refusal);
    // Tested before the written flag, because a refused save also returns true and would otherwise
    // start the generator without data.
    if (!refusal.isEmpty()) {
      // Nothing was put in place: the folders made for it go again.
      for (const QString& folder : made) QDir().rmdir(folder);
      ShowErrorText(refusal);
      return;
    }
    // Locks the dialog while the generator runs. Only a failed run enables it again for another
    // try, since the other paths go on to close it.
    EnableAllControls(false);
    // False after a rejected multiple selection: the generator is skipped and the dialog closes.
    if (written) {
      QString message;
      if (!RunReportGenerator(reporting, designs, dataFile_, path, &message)) {
        ShowErrorText(QString::fromLatin1(kReportFailed) + message);
        WriteOutputMessage(1, QString::fromLatin1(kReportFailedOutput) + message);
        EnableAllControls(true);
        return;
      }
    }
  } catch (const mr::com::ComError& e) {
    ReportComError(e);
  } catch (const std::bad_alloc&) {
    ShowErrorMessage(19013);
  }
  done(IDOK);
}

// Shows nothing for a null or empty selection. The dialog is modal and lives on the stack, so it
// is gone when this returns.
void RunReportDialog(ComPtr<ICollection> selection, QWidget* parent) {
  if (ItemCount(selection.Get()) < 1) return;
  VReportSettingsDialog dialog(std::move(selection), parent);
  dialog.DoModal();
}
