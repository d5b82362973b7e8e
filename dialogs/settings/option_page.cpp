/*
 * Holds the workspace options while a settings sheet edits them, shows them through table-driven
 * pages and writes back those that changed. Load fills two copies: loaded_ stays as the workspace
 * holds them, values_ takes the changes made without a field. BindOptionRows ties the options of a
 * page's rows to fields, and ToControls and FromControls move their values to and from the
 * controls. Current lays the changed fields over values_, ChangedKeys compares the result with
 * loaded_, and Store writes the difference. AfterCommit belongs after a committed Store: it makes
 * the stored values the new baseline and informs the listeners.
 */
#include "dialogs/settings/option_page.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "app/workspace.h"
#include "core/bo/element_paths.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/settings/service_package_migration.h"
#include "dialogs/settings/settings_strings.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"
#include "util/app_message_box.h"
#include "util/message_box_codes.h"
#include "util/output_messages.h"

using namespace model_names;

namespace {

const WorkspaceOptionKey* OptionKeyOf(const QString& key) {
  for (const WorkspaceOptionKey& k : WorkspaceOptionKeys())
    if (*k.key == key) return &k;
  return nullptr;
}

ComPtr<mr::objsrv::IModel> Model() { return GetDataManager()->GetModel(); }

// The three editor switches the workspace settings notification carries, in its order.
const QString* const kAnnouncedKeys[3] = {&kOptShowCalibrationObjects, &kOptUseGraphicEditors,
                                          &kOptEnableDataTransformation};

// The field of an option key among the fields of one kind, or null.
template <class Field>
Field* OptionField(std::map<QString, Field>& fields, const QString& key) {
  // find, not operator[], so that asking for an option no page shows does not create a field for
  // it.
  const auto it = fields.find(key);
  return it != fields.end() ? &it->second : nullptr;
}
template <class Field>
const Field* OptionField(const std::map<QString, Field>& fields, const QString& key) {
  const auto it = fields.find(key);
  return it != fields.end() ? &it->second : nullptr;
}
// An option's value: its field's where a page shows the option, else the workspace's (given).
template <class Field, class Value>
Value OptionValue(const std::map<QString, Field>& fields, const QString& key, Value workspaceValue) {
  const Field* field = OptionField(fields, key);
  return field ? field->Get() : workspaceValue;
}
// A new value of an option: into its field where a page shows the option, else `intoWorkspace`.
template <class Field, class Value, class Write>
void SetOptionValue(std::map<QString, Field>& fields, const QString& key, Value value, Write intoWorkspace) {
  // Writing to values_ alone would not do for an option with a field: Current lays a dirty field
  // over values_ and would hide the new value.
  if (Field* field = OptionField(fields, key))
    field->Set(value);
  else
    intoWorkspace();
}

}  // namespace

// --- dialog data -----------------------------------------------------------------------------

bool VWorkspaceSettingsDlgData::Load(bool) {
  ComPtr<mr::objsrv::IModel> model = Model();
  if (!model) return false;
  VWspReadAccess read;
  loaded_.Load(model.Get());
  values_ = loaded_;
  for (int i = 0; i < 3; ++i) announced_[i] = loaded_.Flag(*kAnnouncedKeys[i]);
  // Only packages that are found get an entry below, so without the clear a second Load would keep
  // the text of a package that is gone.
  packageTexts_.clear();
  ComPtr<mr::objsrv::ICollection> packages;
  ThrowIfFailed(model->GetTopLevelElementsOfKind(mr::objsrv::kind::kPackage, &packages));
  for (const WorkspaceOptionKey& k : WorkspaceOptionKeys()) {
    if (k.form != OptionForm::Package) continue;
    const QString stored = loaded_.Text(*k.key);
    // Only S_OK counts as found below; another success code such as S_FALSE leaves the option
    // without a display text.
    ComPtr<mr::objsrv::IElement> package;
    QString path;
    // A path that names no package shows as none; it stays stored until the user picks another.
    if (!stored.isEmpty() && FindPackageByPath(packages.Get(), stored, &package) == S_OK && package &&
        SUCCEEDED(::GetPackagePath(package.Get(), &path)))
      packageTexts_.insert(*k.key, QLatin1Char('/') + path);
  }
  // Fields bound before this call still hold older values; those bound later take theirs from
  // values_ in BindOptionRows. Pages may therefore be built before or after Load.
  LoadFieldValues();
  return true;
}

// Fields are kept per option key, not per row. When a key comes up again, try_emplace keeps the
// existing field with its first control id, but LoadValue still resets its value from values_.
// std::map does not move its nodes, so pointers from FieldOfRow and BoundFields stay valid while
// further pages bind their rows.
void VWorkspaceSettingsDlgData::BindOptionRows(std::span<const VOptionRow> rows) {
  for (const VOptionRow& r : rows) {
    if (!r.key) continue;
    const QString& key = *r.key;
    switch (r.bind) {
      case VOptionBind::Flag:
      case VOptionBind::Radio:
        flagFields_.try_emplace(key, r.control.id, kSettingField, false).first->second.LoadValue(values_.Flag(key));
        break;
      case VOptionBind::Index:
        indexFields_.try_emplace(key, r.control.id, kSettingField).first->second.LoadValue(values_.Integer(key));
        break;
      case VOptionBind::Package:
        packageFields_.try_emplace(key, r.control.id, kSettingField).first->second.LoadValue(packageTexts_.value(key));
        break;
      case VOptionBind::None:
        break;
    }
  }
}

std::vector<VBoundField*> VWorkspaceSettingsDlgData::BoundFields() {
  std::vector<VBoundField*> fields;
  for (auto& [key, field] : flagFields_) fields.push_back(&field);
  for (auto& [key, field] : indexFields_) fields.push_back(&field);
  for (auto& [key, field] : packageFields_) fields.push_back(&field);
  return fields;
}

VBoundField* VWorkspaceSettingsDlgData::FieldOfRow(const VOptionRow& row) {
  if (!row.key) return nullptr;
  switch (row.bind) {
    case VOptionBind::Flag:
    case VOptionBind::Radio:
      return OptionField(flagFields_, *row.key);
    case VOptionBind::Index:
      return OptionField(indexFields_, *row.key);
    case VOptionBind::Package:
      return OptionField(packageFields_, *row.key);
    case VOptionBind::None:
      break;
  }
  return nullptr;
}

void VWorkspaceSettingsDlgData::LoadFieldValues() {
  for (auto& [key, field] : flagFields_) field.LoadValue(values_.Flag(key));
  for (auto& [key, field] : indexFields_) field.LoadValue(values_.Integer(key));
  for (auto& [key, field] : packageFields_) field.LoadValue(packageTexts_.value(key));
}

// Package options are not overlaid here, since SetPackagePath writes the new path straight into
// values_; packageFields_ holds only the display text with its leading slash.
VWorkspaceOptions VWorkspaceSettingsDlgData::Current() const {
  // A field the user did not change leaves the option's text as the workspace holds it.
  VWorkspaceOptions current = values_;
  for (const auto& [key, field] : flagFields_)
    if (field.IsDirty()) current.SetFlag(key, field.Get());
  for (const auto& [key, field] : indexFields_)
    if (field.IsDirty()) current.SetText(key, QString::number(field.Get()));
  return current;
}

bool VWorkspaceSettingsDlgData::Flag(const QString& key) const {
  return OptionValue(flagFields_, key, values_.Flag(key));
}

void VWorkspaceSettingsDlgData::SetFlag(const QString& key, bool value) {
  SetOptionValue(flagFields_, key, value, [&] { values_.SetFlag(key, value); });
}

int VWorkspaceSettingsDlgData::Integer(const QString& key) const {
  return OptionValue(indexFields_, key, values_.Integer(key));
}

void VWorkspaceSettingsDlgData::SetInteger(const QString& key, int value) {
  SetOptionValue(indexFields_, key, value, [&] { values_.SetText(key, QString::number(value)); });
}

// The comparison is by text, so a change the user takes back counts as none: an index stored as
// "2", set to 3 and then to 2 again, is "2" on both sides and is not written.
QStringList VWorkspaceSettingsDlgData::ChangedKeys() const {
  const VWorkspaceOptions current = Current();
  QStringList keys;
  for (const WorkspaceOptionKey& k : WorkspaceOptionKeys()) {
    // Written together with the package import switch of this release.
    if (*k.key == kOptPackageImport) continue;
    if (current.Text(*k.key) != loaded_.Text(*k.key)) keys << *k.key;
  }
  return keys;
}

QString VWorkspaceSettingsDlgData::PackageDisplayText(const QString& key) const { return packageTexts_.value(key); }

// The path comes without the leading slash: "Types/Base" is kept as it is and displayed as
// "/Types/Base". An empty path empties both the option and its text. The change itself lives in
// values_; the field is only refreshed for display.
void VWorkspaceSettingsDlgData::SetPackagePath(const QString& key, const QString& path) {
  values_.SetText(key, path);
  packageTexts_.insert(key, path.isEmpty() ? QString() : QLatin1Char('/') + path);
  if (const auto it = packageFields_.find(key); it != packageFields_.end()) it->second.LoadValue(packageTexts_.value(key));
}

// Once there is a model, failures leave by exception and not by the return value, so keys already
// written rely on the sheet's change set being undone.
bool VWorkspaceSettingsDlgData::Store(bool) {
  ComPtr<mr::objsrv::IModel> model = Model();
  if (!model) return false;
  auto write = [&](const QString& section, const QString& key, const QString& value) {
    int notWritable = 0;
    ThrowIfFailed(model->WriteSetting(section, key, value, &notWritable));
    if (notWritable)
      throw mr::com::ComError(E_ACCESSDENIED,
                              QStringLiteral("The settings of this workspace are read-only; nothing was changed."));
  };
  // Store leaves loaded_ alone and only AfterCommit moves the baseline, so after a failed store
  // ChangedKeys still names the same options and the store can be repeated.
  const VWorkspaceOptions current = Current();
  for (const QString& key : ChangedKeys()) {
    const WorkspaceOptionKey* k = OptionKeyOf(key);
    if (!k) continue;
    write(*k->section, key, current.Text(key));
    // Older readers take the package import choice from its former key.
    if (key == kOptPackageImportAR4) write(*k->section, kOptPackageImport, current.Text(key));
  }
  if (migrate_) {
    WriteOutputMessageId(1, settings_text::kMigrationStarting);
    QString why;
    if (!MigrateServiceComponentPackage(model.Get(), &why)) {
      // The whole store is undone with its change set: the workspace stays as it was and may be
      // saved.
      WriteOutputMessage(1, why.endsWith(QLatin1Char('\n')) ? why : why + QLatin1Char('\n'));
      throw mr::com::ComError(E_FAIL, why);
    }
    migrated_ = true;
  }
  return true;
}

// The order matters: Current has to fold the dirty fields into values_ before LoadFieldValues
// overwrites them, and loaded_ has to keep the old values until the experimental switch and the
// import settings have been compared with it.
void VWorkspaceSettingsDlgData::AfterCommit() {
  values_ = Current();
  LoadFieldValues();
  if (!loaded_.Flag(kOptExperimentalImEx) && values_.Flag(kOptExperimentalImEx)) {
    WriteOutputMessageId(1, settings_text::kExperimentalImport);
    AppMessageBox(LoadResourceString(settings_text::kExperimentalImport), MB_OK | MB_ICONEXCLAMATION);
  }
  // The next XML import starts from the stored import settings.
  for (const QString& key : ChangedKeys())
    if (const WorkspaceOptionKey* k = OptionKeyOf(key); k && *k->section == kSectionImexXmlSettings)
      VWorkspaceOptions::ImportSettingsChanged() = true;
  loaded_ = values_;
  ComPtr<mr::objsrv::IModel> model = Model();
  if (VWorkspace* w = VWorkspace::Current(); w && model && w->Server() == model.Get()) w->Options().Load(model.Get());
  VWspReadAccess read;
  VSmartPtr<VWorkspaceSettingsNotifyMessage> message(new VWorkspaceSettingsNotifyMessage);
  const bool now[3] = {values_.Flag(*kAnnouncedKeys[0]), values_.Flag(*kAnnouncedKeys[1]),
                       values_.Flag(*kAnnouncedKeys[2])};
  // The message carries both states of each switch: the second argument is true for the value last
  // announced and false for the current one. If the first switch was just turned on, SetSetting0
  // gets (false, true) here and (true, false) below.
  message->SetSetting0(announced_[0], true);
  message->SetSetting1(announced_[1], true);
  message->SetSetting2(announced_[2], true);
  message->SetSetting0(now[0], false);
  message->SetSetting1(now[1], false);
  message->SetSetting2(now[2], false);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  for (int i = 0; i < 3; ++i) announced_[i] = now[i];
  if (migrated_) {
    // Both flags are cleared so that another store from the same sheet neither migrates again nor
    // repeats the reload.
    migrated_ = false;
    migrate_ = false;
    WriteOutputMessageId(1, settings_text::kMigrationFinished);
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(new VReloadAllNotifyMessage(true)));
  }
}

// --- page ------------------------------------------------------------------------------------

std::vector<VControlSpec> ControlsOfRows(std::span<const VOptionRow> rows) {
  std::vector<VControlSpec> controls;
  controls.reserve(rows.size());
  for (const VOptionRow& r : rows) controls.push_back(r.control);
  return controls;
}

// The page keeps a span and not a copy, so the row table must outlive it. Binding the rows here
// gives them their fields before ToControls asks for them.
VOptionTablePage::VOptionTablePage(VSmartPtr<VDialogData> data, int templateId, const QString& caption,
                                   std::span<const VOptionRow> rows)
    : VTypedPage(std::move(data), templateId, caption, ControlsOfRows(rows)), rows_(rows) {
  if (VWorkspaceSettingsDlgData* options = Options()) options->BindOptionRows(rows_);
  for (const VOptionRow& r : rows_) {
    const VCtl kind = r.control.kind;
    if (kind != VCtl::Check && kind != VCtl::Radio && kind != VCtl::Combo) continue;
    const int id = r.control.id;
    // The order of the items is what the option stores: the text "A\nB" gives A the index 0 and B
    // the index 1.
    if (kind == VCtl::Combo) Reactions().Items(id, QString::fromUtf8(r.control.text).split(QLatin1Char('\n')));
    Reactions().OnClicked(id, [this, id] {
      OnClicked(id);
      UpdateOwnStates();
    });
  }
}

bool VOptionTablePage::IsChecked(int id) const { return Reactions().Checked(id); }

void VOptionTablePage::SetChecked(int id, bool on) { Reactions().Show(id, on); }

// Rows without an option or a control are skipped. UpdateOwnStates comes last because a page's
// states may depend on the values just shown.
bool VOptionTablePage::ToControls(VWorkspaceSettingsDlgData& data, bool) {
  for (const VOptionRow& r : rows_)
    if (VBoundField* field = data.FieldOfRow(r))
      if (QWidget* control = Control(r.control.id)) field->ToControl(control);
  UpdateOwnStates();
  return true;
}

void VOptionTablePage::UpdateControlStates() {
  // The base class goes first, so the read-only edits and then the page's own states have the last
  // word.
  VTypedPage::UpdateControlStates();
  // Default packages change only through their "..." buttons.
  for (const VOptionRow& r : rows_)
    if (r.control.kind == VCtl::ReadOnlyEdit)
      if (QLineEdit* e = Edit(r.control.id)) e->setReadOnly(true);
  UpdateOwnStates();
}

bool VOptionTablePage::FromControls(VWorkspaceSettingsDlgData& data, bool) {
  // Flags, indexes and the shown package texts: no control of these holds a refused value.
  for (const VOptionRow& r : rows_)
    if (VBoundField* field = data.FieldOfRow(r))
      if (QWidget* control = Control(r.control.id)) field->FromControl(control, nullptr);
  return true;
}
