#pragma once
// The workspace options as one dialog data, and the page that shows a table of them. Each page
// declares its controls once as rows (control, option key, how the key is shown); the dialog
// data keeps each shown option in a bound field over the settings, bound to its row's control,
// and the page exchanges them as every page does, adding only its own reactions. The dialog data writes, when the sheet stores, exactly the options whose value
// changed, inside the sheet's change set, so Cancel or a failed store leaves the workspace as
// it was.
#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <span>
#include <vector>

#include "app/workspace_options.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/typed_page.h"
#include "dialogs/settings/settings_strings.h"

// How a row's control shows its option.
enum class VOptionBind {
  None,     // layout only (labels, groups, buttons)
  Flag,     // check box: checked exactly when the option is set
  Radio,    // radio button: checked exactly when the option is set (its partner shows the opposite)
  Index,    // combo box: the option holds the index of the selected item
  Package,  // read-only edit: "/" and the path of the default package (the option holds the path)
};

// One control of a settings page and the option it shows. A combo's items are its text, separated
// by "\n".
struct VOptionRow {
  VControlSpec control;
  const QString* key = nullptr;
  VOptionBind bind = VOptionBind::None;
};

class VWorkspaceSettingsDlgData
    : public VDlgDataOf<VWorkspaceSettingsDlgData, VDialogData, settings_text::kWorkspaceSettingsCaption> {
 public:
  VWorkspaceSettingsDlgData() = default;
  // Reads every option of the open workspace (false without one).
  bool Load(bool complete = true) override;
  // Writes the changed options; runs the service package migration when it was asked for.
  bool Store(bool complete = true) override;

  // The options a page shows are bound fields over the settings, bound to the controls of the
  // page's rows: a flag (check box or radio button), an index (combo box), a default package's
  // text (read-only edit, shown only: the package changes through SetPackagePath).
  void BindOptionRows(std::span<const VOptionRow> rows);
  std::vector<VBoundField*> BoundFields() override;
  // The field of a row's option (null for a row without one). The pages of the sheet repeat
  // control ids, so each page exchanges the fields of its own rows.
  VBoundField* FieldOfRow(const VOptionRow& row);

  bool Flag(const QString& key) const;
  // The value the workspace holds (before this sheet's changes).
  bool StoredFlag(const QString& key) const { return loaded_.Flag(key); }
  void SetFlag(const QString& key, bool value);
  int Integer(const QString& key) const;
  void SetInteger(const QString& key, int value);
  QString Text(const QString& key) const { return Current().Text(key); }
  void SetText(const QString& key, const QString& value) { values_.SetText(key, value); }
  // The keys whose value differs from the workspace's.
  QStringList ChangedKeys() const;

  // The package of a default package option, "/" and its path; empty when it names none that
  // exists.
  QString PackageDisplayText(const QString& key) const;
  void SetPackagePath(const QString& key, const QString& pathWithoutSlash);

  // The next store migrates the service component package (asked for by the "General" page).
  void RequestServicePackageMigration(bool on) { migrate_ = on; }
  bool IsServicePackageMigrationRequested() const { return migrate_; }
  // After a committed store: the workspace's options take the stored values, the notification
  // of the three editor switches goes out, and a migration reloads every view.
  void AfterCommit();

 private:
  // The options as the workspace holds them and with this sheet's changes (the fields' among them).
  VWorkspaceOptions Current() const;
  // The fields take the values as the workspace holds them.
  void LoadFieldValues();

  VWorkspaceOptions loaded_;
  VWorkspaceOptions values_;
  std::map<QString, VBoolField> flagFields_;
  std::map<QString, VIntField> indexFields_;
  std::map<QString, VTextField> packageFields_;
  QHash<QString, QString> packageTexts_;
  bool migrate_ = false;
  bool migrated_ = false;
  // The editor switches as the listeners last heard of them.
  bool announced_[3] = {false, false, false};
};

// A page over a table of option rows: the controls built from the rows, the values moved
// between them and the dialog data, and every change reported to the sheet.
class VOptionTablePage : public VTypedPage<VWorkspaceSettingsDlgData> {
  Q_OBJECT
 public:
  VOptionTablePage(VSmartPtr<VDialogData> data, int templateId, const QString& caption,
                   std::span<const VOptionRow> rows);

  VWorkspaceSettingsDlgData* Options() const { return Data(); }
  void UpdateControlStates() override;
  // Whether the row's check box or radio button is checked.
  bool IsChecked(int id) const;
  void SetChecked(int id, bool on);

 protected:
  // The fields of the page's own rows (the pages repeat control ids).
  bool ToControls(VWorkspaceSettingsDlgData& data, bool complete) override;
  bool FromControls(VWorkspaceSettingsDlgData& data, bool complete) override;
  // After the values were shown: the page's own control states.
  virtual void UpdateOwnStates() {}
  // A click on a row's check box or radio button (after the change was reported); the page's own
  // control states follow every click.
  virtual void OnClicked(int id) {}

 private:
  std::span<const VOptionRow> rows_;
};

// The control table of a row table.
std::vector<VControlSpec> ControlsOfRows(std::span<const VOptionRow> rows);
