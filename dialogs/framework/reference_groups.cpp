// The reference groups of a page's table and what their buttons do: the selection among a
// reference's candidates, a new element through the sheet registry, the referenced element's sheet.
#include "dialogs/framework/property_sheet.h"


#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QTimer>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QHeaderView>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QToolTip>

#include "core/gui/object/qt_clipboard.h"
#include "core/object/workspace_access.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/library_items.h"
#include "core/object/neighbours/property_dialogs.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/dialog_strings.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/gui/popup_menu.h"
#include "platform/gui/report_list.h"
#include "ui/grid_list_ctrl.h"
#include "ui/hex_edit.h"
#include "ui/masked_edit.h"
#include "util/format.h"
#include "platform/objsrv/change_set_scope.h"

// --- reference groups ------------------------------------------------------------------------

void VReferenceGroups::Attach(QWidget* page, std::span<const VControlSpec> controls, const Actions& actions) {
  // Each reference control becomes one group, and the clicks of its buttons are wired to the
  // page's actions with the edit id captured by value. The page is the connection context, so the
  // handlers end with it.
  for (const VControlSpec& c : controls) {
    if (c.kind != VCtl::Reference) continue;
    Group group{c.id, {}, c.createCommands};
    // A button id left 0 falls back to the ids right after the edit: with c.id 500 and no ids
    // given, select, create and properties are 501, 502 and 503.
    for (int i = 0; i < 3; ++i) group.buttons[i] = c.referenceButtons[i] ? c.referenceButtons[i] : c.id + 1 + i;
    groups_.push_back(group);
    auto button = [page](int id) { return qobject_cast<QPushButton*>(FindControl(page, id)); };
    const int edit = c.id;
    QObject::connect(button(group.buttons[0]), &QAbstractButton::clicked, page, [a = actions.select, edit] { a(edit); });
    QObject::connect(button(group.buttons[2]), &QAbstractButton::clicked, page,
                     [a = actions.properties, edit] { a(edit); });
    QPushButton* create = button(group.buttons[1]);
    // With no command or a single one, a click runs create with the edit id alone; the command
    // itself is not passed.
    if (c.createCommands.size() <= 1) {
      QObject::connect(create, &QAbstractButton::clicked, page, [a = actions.create, edit] { a(edit); });
      continue;
    }
    // Several kinds: the button opens a menu of their creation commands.
    auto* menu = new QMenu(create);
    for (unsigned command : c.createCommands) {
      const VLibraryCreationCommand* entry = FindLibraryCreationCommand(command);
      // A command without a library entry gets no item in the menu.
      if (!entry) continue;
      QAction* action = menu->addAction(QString::fromLatin1(entry->text));
      action->setObjectName(QString::number(command));
      action->setData(command);
      // A kind without a sheet of its own is offered disabled.
      action->setEnabled(HasNewElementSheet(entry->kind, entry->category));
      QObject::connect(action, &QAction::triggered, page, [a = actions.createOf, edit, command] { a(edit, command); });
    }
    SetButtonMenu(create, menu);
  }
}

// The result points into groups_, so it should not be kept across a later Attach, which adds to
// that container.
const VReferenceGroups::Group* VReferenceGroups::Find(int edit) const {
  for (const Group& g : groups_)
    if (g.edit == edit) return &g;
  return nullptr;
}

// An edit without a group changes nothing, and buttons missing from the page are skipped. Select
// and create are each put to locked under their own id, so one can be disabled without the other.
void VReferenceGroups::ShowButtons(QWidget* page, const VRefField& field, int edit,
                                   const std::function<bool(int)>& locked) const {
  const Group* group = Find(edit);
  if (!group) return;
  // Select and create change the reference; properties only needs one (its sheet opens
  // read-only when the data is).
  for (int id : {group->buttons[0], group->buttons[1]})
    if (QWidget* b = FindControl(page, id)) b->setEnabled(!field.IsReadOnly() && !locked(id));
  if (QWidget* b = FindControl(page, group->buttons[2])) b->setEnabled(bool(field.Get()));
}

namespace refgroup {

bool Select(VRefField* field, QWidget* parent, bool showPackageColumn) {
  bool changed = false;
  bool noneChosen = false;
  const VSmartPtr<VDataItemDlgData> current = field->Get();
  VSmartPtr<VDataItemDlgData> chosen = SelectReferenceAmong(parent, current ? current->GetDataItem() : nullptr,
                                                            field->CollectCandidates(), &changed, showPackageColumn,
                                                            field->OffersNone(), &noneChosen);
  // A reference the workspace cannot resolve reads as none: "<None>" chosen on it is still the
  // user's choice, and the store must write it away. A field that loaded none stays untouched.
  if (noneChosen && field->LoadedPathToNothing()) {
    // With no current item SelectReferenceAmong reports no change even for "<None>", so this case
    // is settled before changed is looked at.
    field->Clear();
    return true;
  }
  // chosen is null here when "<None>" replaced an existing reference. After a cancel it is only
  // the old item wrapped anew, and the field is left alone.
  if (changed) field->Set(chosen);
  return changed;
}

bool Create(VRefField* field, unsigned command, QWidget* parent) {
  mr::com::ComPtr<mr::objsrv::IElement> created;
  if (!CreateElement(field->TargetKind(), command, parent, &created)) return false;
  // The read access is taken after the modal sheet has closed and is held while the field takes
  // the new element.
  VWspReadAccess access;
  return field->SetElement(created.Get());
}

// A known command decides kind, category and default package. With command 0 or an unknown one the
// caller's kind stays, the category is -1 and the package option comes from the kind.
bool CreateElement(int kind, unsigned command, QWidget* parent, mr::com::ComPtr<mr::objsrv::IElement>* created) {
  int category = -1;
  const QString* option = nullptr;
  if (const VLibraryCreationCommand* entry = command ? FindLibraryCreationCommand(command) : nullptr) {
    kind = entry->kind;
    category = entry->category;
    option = entry->defaultPackage;
  }
  if (!option) option = DefaultPackageOptionOfKind(kind);
  mr::com::ComPtr<mr::objsrv::IElement> package;
  // Without an option, or without an item for it, the sheet runs with a null package.
  if (option)
    if (VSmartPtr<VDataItem> item = WorkspaceDefaultPackageItem(*option)) package = item->GetObject();
  // OK alone is not enough: created must also hold an element, since Create hands it straight to
  // the field.
  return RunNewElementSheet(kind, category, package.Get(), parent, created) == kModalOk && *created;
}

bool ShowProperties(VRefField* field, QWidget* parent, bool editable) {
  const mr::com::ComPtr<mr::objsrv::IElement> object = field->Element();
  if (!object) return false;
  // The sheet's result is not looked at, so true means that a sheet was opened, not that something
  // changed. The reload brings the field up to date with whatever was edited there.
  RunElementSheet(object.Get(), parent, editable);
  field->Reload();
  return true;
}

}  // namespace refgroup

// Runs the selection dialog and tells through changed whether the reference is now a different
// one. The result wraps the current item when nothing changed, is the loaded choice when another
// element was picked, and is null when "<None>" replaced a reference. Both flags are reset first,
// so they hold on every return path; either pointer may be null.
VSmartPtr<VDataItemDlgData> SelectReferenceAmong(QWidget* parent, const VSmartPtr<VDataItem>& current,
                                                 const VDataItemDlgDataList& candidates, bool* changed,
                                                 bool showPackageColumn, bool offersNone, bool* noneChosen) {
  bool ignored = false;
  bool& isChanged = changed ? *changed : ignored;
  isChanged = false;
  if (noneChosen) *noneChosen = false;
  VDataItemSet items;
  for (const VSmartPtr<VDataItemDlgData>& c : candidates)
    if (c && c->GetDataItem()) items.insert(c->GetDataItem());
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(true);
  config->SetOffersNone(offersNone);
  config->SetShowsPackageColumn(showPackageColumn);
  // A reference whose element is gone preselects nothing, but the user may still replace it.
  mr::com::ComPtr<VModelObject> currentObject;
  {
    // This block ends the read access before the dialog starts its modal loop.
    VWspReadAccess read;
    if (current) currentObject = current->GetObject();
    if (currentObject) config->Preselection().insert(current->GetKey());
  }
  VSmartPtr<VDataItemDlgData> unchanged(new VDataItemDlgData(current));
  VDataItemSelectDlg dialog(parent, &items, config);
  if (dialog.DoModal() != IDOK) return unchanged;
  VSmartPtr<VDataItemDlgData> chosen;
  if (!dialog.GetResult().empty()) {
    VWspReadAccess read;
    const VSmartPtr<VDataItem>& item = *dialog.GetResult().begin();
    // Model objects are compared, not data items, so picking the element already referenced counts
    // as no change even through another item.
    if (currentObject && ModelObjectEqual(item->GetObject().Get(), currentObject.Get())) return unchanged;
    chosen = new VDataItemDlgData(item);
    chosen->Load();
  } else if (!offersNone) {
    // Nothing chosen where "<None>" is not offered changes nothing.
    return unchanged;
  } else {
    // Set even when there was no reference to drop, which lets Select clear a path that leads to
    // nothing.
    if (noneChosen) *noneChosen = true;
    if (!current) return unchanged;
  }
  isChanged = true;
  return chosen;
}

