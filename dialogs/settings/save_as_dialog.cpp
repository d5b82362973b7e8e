/*
 * Lets the user choose the target file and AUTOSAR release for saving a workspace, and asks
 * whether to convert an older one. InitFrom fills the dialog data from the model and the workspace
 * file, the VSaveAsDlg constructor shows it, and OnOK writes path and release back. The dialog
 * holds that data by reference, so the caller's object must outlive it. A release travels as a
 * schema code and becomes a list position only for the combo box.
 */
#include "dialogs/settings/save_as_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/workspace.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/settings/settings_strings.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/schemas.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"
#include "util/message_box_runner.h"

using namespace model_names;

namespace {
constexpr int kDefaultDataSchema = 31;  // AUTOSAR 4.2.2

constexpr int kSaveAsStatic = -1;  // labels nothing refers to

constexpr VControlSpec kSaveAsControls[] = {
    {kSaveAsStatic, VCtl::Label, "Version", 0, 0},
    {VSaveAsDlg::kVersionCombo, VCtl::Combo, "", 0, 1, 2},
    {kSaveAsStatic, VCtl::Label, "Workspace Path", 1, 0},
    {VSaveAsDlg::kPathEdit, VCtl::ReadOnlyEdit, "", 1, 1, 1, kAnchorMoveX | kAnchorStretchX},
    {VSaveAsDlg::kBrowse, VCtl::Button, "Browse", 1, 2, 1, kAnchorMoveX},
    {VSaveAsDlg::kProjectLabel, VCtl::Label, "Changing the workspace path of a MPA-project is not possible.", 2, 0, 3},
};

constexpr VControlSpec kConvertControls[] = {
    {VConvertWorkspaceDlg::kText, VCtl::Label, "", 0, 0, 3, kAnchorStretchX},
    {VConvertWorkspaceDlg::kDeleteObsolete, VCtl::Check, "Delete obsolete files", 1, 0, 3, kAnchorMoveY},
};
}  // namespace

void VSaveAsDlgData::InitFromWorkspace(VWorkspace& workspace) { InitFrom(workspace.Server(), workspace.Path()); }

// The release is read before the model is checked, so it is set even without a model. A file that
// cannot be read or names an unknown release leaves the default 31, and a failed model query
// leaves project false.
void VSaveAsDlgData::InitFrom(mr::objsrv::IModel* model, const QString& workspacePath) {
  path = workspacePath;
  project = false;
  // The release the workspace is written in: saving under another name keeps it unless the user
  // chooses another.
  schemaCode = kDefaultDataSchema;
  mr::imex::McfFile mcf;
  mr::imex::ReadError error;
  if (!workspacePath.isEmpty() && mr::imex::ReadMcfFile(workspacePath, &mcf, &error))
    if (const mr::imex::SchemaInfo* s = mr::imex::SchemaByArSchema(mcf.arSchema)) schemaCode = s->code;
  if (!model) return;
  VWspReadAccess read;
  ComPtr<mr::objsrv::ICollection> projects;
  int count = 0;
  if (FAILED(model->GetElementsOfKind(mr::objsrv::kind::kEcuProject, &projects)) || !projects ||
      FAILED(projects->GetCount(&count)) || count < 1)
    return;
  ComPtr<mr::objsrv::IElement> first;
  // The collection counts from 1, so item 1 is the first project; further projects are not looked
  // at.
  if (FAILED(projects->GetItem(1, &first)) || !first) return;
  QVariant file;
  project = SUCCEEDED(first->GetProperty(mr::objsrv::Prop::ProjectAssistantFile, &file)) &&
            !file.toString().isEmpty();
}

// Codes go by the number of labels taken so far, not by token position: in "A|a|B|b" the labels A
// and B stand at positions 0 and 2 and take codes[0] and codes[1]. A trailing "|" yields an empty
// token, which is skipped.
std::vector<std::pair<int, QString>> SaveAsVersionItems(int stringId) {
  std::vector<int> codes;
  for (const mr::imex::SchemaInfo& s : mr::imex::Schemas())
    if (s.arSchema) codes.push_back(s.code);
  std::vector<std::pair<int, QString>> items;
  const QStringList tokens = LoadResourceString(stringId).split(QLatin1Char('|'));
  for (int i = 0; i < tokens.size(); i += 2) {
    if (tokens[i].isEmpty()) continue;
    const std::size_t n = items.size();
    items.emplace_back(n < codes.size() ? codes[n] : 0, tokens[i]);
  }
  return items;
}

VSaveAsDlg::VSaveAsDlg(VSaveAsDlgData& data, int versionStringId, QWidget* parent)
    : VTableDialog(kTemplateId, QStringLiteral("Save as"), kSaveAsControls, VDlgButtons::OkCancel, parent, true),
      data_(data),
      items_(SaveAsVersionItems(versionStringId)),
      versions_(ControlAs<QComboBox>(kVersionCombo)),
      path_(ControlAs<QLineEdit>(kPathEdit)),
      projectLabel_(ControlAs<QLabel>(kProjectLabel)),
      browse_(Button(kBrowse)) {
  OnClicked(kBrowse, [this] { Browse(); });
  path_->setText(data_.path);
  // Items are added in the order of items_, so a combo index is also an index into items_;
  // GetSelectedSchemaCode and SelectSchema rely on this.
  for (const auto& [code, label] : items_) versions_->addItem(label, code);
  SelectSchema(data_.schemaCode);
  // The path of a project-assistant project is the project's.
  projectLabel_->setVisible(data_.project);
  browse_->setEnabled(!data_.project);
  path_->setEnabled(!data_.project);
}

int VSaveAsDlg::GetSelectedSchemaCode() const {
  const int i = versions_->currentIndex();
  return i >= 0 && i < int(items_.size()) ? items_[std::size_t(i)].first : kDefaultSchemaCode;
}

int VSaveAsDlg::FindSchemaIndex(int code) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].first == code) return int(i);
  return -1;
}

// A code the list lacks gives -1, which clears the selection of a QComboBox; GetSelectedSchemaCode
// then answers its fallback 25.
void VSaveAsDlg::SelectSchema(int code) { versions_->setCurrentIndex(FindSchemaIndex(code)); }

// Cancelling the file dialog leaves the path as it was. With no release selected, code is the
// fallback 25, so the last step selects that item if the list has it.
void VSaveAsDlg::Browse() {
  const int code = GetSelectedSchemaCode();
  VFileDialogRequest r;
  r.mode = VFileDialogRequest::Mode::Save;
  r.title = windowTitle();
  r.filter = LoadResourceString(settings_text::kSaveAsFilter);
  r.defaultSuffix = QStringLiteral("mcf");
  const QFileInfo current(path_->text());
  if (!path_->text().isEmpty()) {
    // For "/work/a.mcf" the file dialog opens in "/work" with the name "a.mcf"; an empty path
    // leaves both unset.
    r.initialFolder = current.absolutePath();
    r.initialName = current.fileName();
  }
  r.overwritePrompt = true;
  const auto files = RunFileDialog(r);
  if (files && !files->isEmpty()) path_->setText(files->first());
  SelectSchema(code);
}

void VSaveAsDlg::OnOK() {
  data_.path = path_->text();
  data_.schemaCode = GetSelectedSchemaCode();
  VTableDialog::OnOK();
}

VConvertWorkspaceDlg::VConvertWorkspaceDlg(const QString& workspacePath, QWidget* parent)
    : VTableDialog(kTemplateId, QStringLiteral("Convert Workspace"), kConvertControls, VDlgButtons::YesNo, parent),
      workspacePath_(workspacePath),
      delete_(ControlAs<QCheckBox>(kDeleteObsolete)) {
  auto* text = ControlAs<QLabel>(kText);
  text->setText(LoadResourceString(settings_text::kConvertQuestion));
  text->setWordWrap(true);
  resize(520, 260);
}

// The check box is read only here, before the base class finishes the dialog, so deleteObsolete
// keeps its false until "Yes" is chosen.
void VConvertWorkspaceDlg::OnOK() {
  deleteObsolete = delete_->isChecked();
  VTableDialog::OnOK();
}
