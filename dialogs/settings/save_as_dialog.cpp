#include "dialogs/settings/save_as_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/workspace.h"
#include "core/object/neighbours/application_shell.h"
#include "dialogs/settings/settings_strings.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/schemas.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"
#include "util/message_box_runner.h"

using mr::com::ComPtr;

namespace {
constexpr int kDefaultDataSchema = 31;  // AUTOSAR 4.2.2

QPushButton* MakeButton(QWidget* parent, int id, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::number(id));
  return b;
}
}  // namespace

void VSaveAsDlgData::InitFromWorkspace(VWorkspace& workspace) { InitFrom(workspace.Server(), workspace.Path()); }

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
  if (FAILED(projects->GetItem(1, &first)) || !first) return;
  QVariant file;
  project = SUCCEEDED(first->GetProperty(mr::objsrv::Prop::ProjectAssistantFile, &file)) &&
            !file.toString().isEmpty();
}

std::vector<std::pair<int, QString>> SaveAsVersionItems(int stringId) {
  RegisterSettingsStrings();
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
    : VResizingDialog(kTemplateId, parent, true), data_(data), items_(SaveAsVersionItems(versionStringId)) {
  setWindowTitle(tr("Save as"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(tr("Version"), this), 0, 0);
  versions_ = new QComboBox(this);
  versions_->setObjectName(QString::number(kVersionCombo));
  grid->addWidget(versions_, 0, 1, 1, 2);
  grid->addWidget(new QLabel(tr("Workspace Path"), this), 1, 0);
  path_ = new QLineEdit(this);
  path_->setObjectName(QString::number(kPathEdit));
  path_->setReadOnly(true);
  grid->addWidget(path_, 1, 1);
  browse_ = MakeButton(this, kBrowse, tr("Browse"));
  grid->addWidget(browse_, 1, 2);
  projectLabel_ = new QLabel(tr("Changing the workspace path of a MPA-project is not possible."), this);
  projectLabel_->setObjectName(QString::number(kProjectLabel));
  grid->addWidget(projectLabel_, 2, 0, 1, 3);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  QPushButton* ok = MakeButton(this, kIdOk, tr("OK"));
  ok->setDefault(true);
  row->addWidget(ok);
  QPushButton* cancel = MakeButton(this, kIdCancel, tr("Cancel"));
  row->addWidget(cancel);
  grid->addLayout(row, 3, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  connect(ok, &QPushButton::clicked, this, &VSaveAsDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &VSaveAsDlg::reject);
  connect(browse_, &QPushButton::clicked, this, &VSaveAsDlg::Browse);
  SetControlAnchor(kPathEdit, kAnchorMoveX | kAnchorStretchX);
  SetControlAnchor(kIdOk, kAnchorMoveX | kAnchorMoveY);
  SetControlAnchor(kIdCancel, kAnchorMoveX | kAnchorMoveY);
  SetControlAnchor(kBrowse, kAnchorMoveX);

  path_->setText(data_.path);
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

void VSaveAsDlg::SelectSchema(int code) { versions_->setCurrentIndex(FindSchemaIndex(code)); }

void VSaveAsDlg::Browse() {
  RegisterSettingsStrings();
  const int code = GetSelectedSchemaCode();
  VFileDialogRequest r;
  r.mode = VFileDialogRequest::Mode::Save;
  r.title = windowTitle();
  r.filter = LoadResourceString(settings_text::kSaveAsFilter);
  r.defaultSuffix = QStringLiteral("mcf");
  const QFileInfo current(path_->text());
  if (!path_->text().isEmpty()) {
    r.initialFolder = current.absolutePath();
    r.initialName = current.fileName();
  }
  r.overwritePrompt = true;
  VIMessageBoxRunner* runner = GetMessageBoxRunner();
  const auto files = runner ? runner->FileDialog(r) : std::nullopt;
  if (files && !files->isEmpty()) path_->setText(files->first());
  SelectSchema(code);
}

void VSaveAsDlg::accept() {
  data_.path = path_->text();
  data_.schemaCode = GetSelectedSchemaCode();
  VResizingDialog::accept();
}

VConvertWorkspaceDlg::VConvertWorkspaceDlg(const QString& workspacePath, QWidget* parent)
    : VResizingDialog(kTemplateId, parent, false), workspacePath_(workspacePath) {
  RegisterSettingsStrings();
  setWindowTitle(tr("Convert Workspace"));
  auto* grid = new QGridLayout(this);
  auto* text = new QLabel(LoadResourceString(settings_text::kConvertQuestion), this);
  text->setObjectName(QString::number(kText));
  text->setWordWrap(true);
  grid->addWidget(text, 0, 0, 1, 3);
  delete_ = new QCheckBox(tr("Delete obsolete files"), this);
  delete_->setObjectName(QString::number(kDeleteObsolete));
  grid->addWidget(delete_, 1, 0, 1, 3);
  QPushButton* yes = MakeButton(this, kYes, tr("&Yes"));
  QPushButton* no = MakeButton(this, kNo, tr("&No"));
  grid->addWidget(yes, 2, 1);
  grid->addWidget(no, 2, 2);
  grid->setColumnStretch(0, 1);
  connect(yes, &QPushButton::clicked, this, [this] {
    deleteObsolete = delete_->isChecked();
    done(kYes);
  });
  connect(no, &QPushButton::clicked, this, [this] { done(kNo); });
  SetControlAnchor(kText, kAnchorStretchX);
  SetControlAnchor(kDeleteObsolete, kAnchorMoveY);
  SetControlAnchor(kYes, kAnchorMoveX | kAnchorMoveY);
  SetControlAnchor(kNo, kAnchorMoveX | kAnchorMoveY);
  resize(520, 260);
}
