/*
 * Edits one compu method in a property sheet whose set of pages follows the category and the two
 * conversion directions. The pages share one data object, and ArrangePages decides which of them
 * are in the sheet at the moment. A user's choice arrives in a handler of the method page, which
 * asks before scales would be lost, writes the field, lets the sheet rearrange its pages and marks
 * the page as changed last. The handlers pass the state of the check boxes on to the sheet, so the
 * boxes must be right before ArrangePages runs.
 */
#include "dialogs/compu/compu_method_sheet.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "core/constants/workspace_option_keys.h"
#include "core/object/workspace_access.h"
#include "dialogs/datatypes/datatype_dlg_data.h"
#include "dialogs/datatypes/display_format.h"
#include "dialogs/units/unit_sheet.h"
#include "platform/objsrv/roles.h"
#include "dialogs/framework/dialog_element_lists.h"

namespace {

// The three unit buttons have no entry of their own: they come with the Reference entry of the
// unit edit. The page's constructor uses them without a null check, so they must stay listed
// there.
constexpr VControlSpec kMethodControls[] = {
    {6782, VCtl::Label, "&Name:", 0, 0},
    {VCompuMethodPropPage::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX},
    {6785, VCtl::Label, "&Display Format:", 1, 0},
    {VCompuMethodPropPage::kDisplayFormatEdit, VCtl::MaskedEdit, "", 1, 1, 4, kAnchorStretchX, {}, 256},
    {6814, VCtl::Label, "Category:", 2, 0},
    {VCompuMethodPropPage::kCategoryCombo, VCtl::Combo, "", 2, 1, 2},
    {6781, VCtl::Group, "Unit", 3, 0, 5, kAnchorStretchX},
    {VCompuMethodPropPage::kUnitEdit, VCtl::Reference, "", 4, 0, 1, kAnchorStretchX, {VCompuMethodPropPage::kSelectUnit, VCompuMethodPropPage::kCreateUnit, VCompuMethodPropPage::kUnitProperties}},
    {6787, VCtl::Group, "Compu Contents", 5, 0, 5, kAnchorStretchX},
    {VCompuMethodPropPage::kUseIntToPhys, VCtl::Check, "Use Internal To Physical", 6, 0},
    {VCompuMethodPropPage::kDefaultLabel, VCtl::Label, "Default Value:", 6, 1},
    {VCompuMethodPropPage::kDefaultIntToPhys, VCtl::Edit, "", 6, 2},
    {VCompuMethodPropPage::kUsePhysToInt, VCtl::Check, "Use Physical to Internal", 7, 0},
    {VCompuMethodPropPage::kDefaultPhysToInt, VCtl::Edit, "", 7, 2},
};

// The controls a bitfield text table does not use.
constexpr int kNotForBitfields[] = {VCompuMethodPropPage::kDefaultIntToPhys, VCompuMethodPropPage::kDefaultPhysToInt,
                                    VCompuMethodPropPage::kDefaultLabel,     VCompuMethodPropPage::kUnitEdit,
                                    VCompuMethodPropPage::kSelectUnit,       VCompuMethodPropPage::kCreateUnit,
                                    VCompuMethodPropPage::kUnitProperties};

}  // namespace

// ---- page

VCompuMethodPropPage::VCompuMethodPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kMethodControls, kNameEdit) {
  // Display formats are typed through the data types' display format mask.
  if (VMaskedControlImpl* format = MaskedEdit(kDisplayFormatEdit)) SetDisplayFormatMask(*format);
  // The mnemonics of the labels lead to their edits.
  for (auto [label, edit] : {std::pair{6782, kNameEdit}, std::pair{6785, kDisplayFormatEdit}})
    if (auto* l = qobject_cast<QLabel*>(Control(label))) l->setBuddy(Control(edit));
  // The default values accept the same number texts as the limits of a scale, through the helper
  // shared with the scale pages.
  for (int id : {kDefaultIntToPhys, kDefaultPhysToInt}) InitLimitEdit(Edit(id));
  for (int id : {kSelectUnit, kCreateUnit, kUnitProperties})
    Control(id)->setToolTip(Method() ? Method()->GetToolTipText(0, id) : QString());
  // A new category and a direction switched off may ask first and rearrange the pages: their
  // reactions mark the page when the change stands.
  MarksChangesItself({kCategoryCombo, kUseIntToPhys, kUsePhysToInt});
  // The combo index is used directly as the category value, so the entries must stand in the order
  // of the compu category constants.
  Reactions().OnChanged(kCategoryCombo, [this] { OnCategoryChanged(Reactions().Index(kCategoryCombo)); });
  for (int id : {kUseIntToPhys, kUsePhysToInt}) Reactions().OnClicked(id, [this, id] { OnUseDirection(id); });
}

// Gives null when the page sits in another kind of sheet; the callers check for that and then skip
// the rearranging.
VCompuMethodPropSheet* VCompuMethodPropPage::CompuSheet() const {
  return dynamic_cast<VCompuMethodPropSheet*>(GetSheet());
}

bool VCompuMethodPropPage::IsChecked(int id) const { return vcontrol::Checked(Control(id)); }

// Text and tooltip both depend on the chosen unit, so they are refreshed together whenever the
// reference may have changed.
void VCompuMethodPropPage::ShowUnit() {
  VCompuMethodDlgData* method = Method();
  ShowReferenceField(kUnitEdit);
  Edit(kUnitEdit)->setToolTip(method ? method->GetToolTipText(0, kUnitEdit) : QString());
}

// Works in two passes: the first switches the controls by category alone, the second narrows them
// again by read-only state and check boxes. Without the second pass a read-only method would end
// up with enabled edits.
void VCompuMethodPropPage::EnableForCategory(bool bitfield) {
  const bool ro = Method() && Method()->IsReadOnly();
  for (int id : kNotForBitfields)
    if (QWidget* w = Control(id)) w->setEnabled(!bitfield);
  QWidget* intToPhys = Control(kUseIntToPhys);
  QWidget* physToInt = Control(kUsePhysToInt);
  // A bitfield text table converts from internal to physical only.
  if (bitfield && Method()) {
    Method()->useIntToPhys.Set(true);
    Method()->usePhysToInt.Set(false);
    // The boxes must show the forced fields at once, because OnCategoryChanged reads the boxes,
    // not the fields, when it arranges the pages next.
    FieldToControl(kUseIntToPhys);
    FieldToControl(kUsePhysToInt);
  }
  intToPhys->setEnabled(!bitfield && !ro);
  physToInt->setEnabled(!bitfield && !ro);
  if (!bitfield && Method()) {
    // The Properties button follows its own read-only rule instead of the method's, unlike Select
    // and Create.
    SetControlEditable(kUnitProperties, !Method()->IsControlReadOnly(PageIndex(), kUnitProperties));
    SetControlEditable(kSelectUnit, !ro);
    SetControlEditable(kCreateUnit, !ro);
    // A default value is editable only while its direction is checked, so this reads the box and
    // has to run after the box shows its field.
    SetControlEditable(kDefaultIntToPhys, IsChecked(kUseIntToPhys) && !Method()->IsControlReadOnly(0, kDefaultIntToPhys));
    SetControlEditable(kDefaultPhysToInt, IsChecked(kUsePhysToInt) && !Method()->IsControlReadOnly(0, kDefaultPhysToInt));
  }
}

bool VCompuMethodPropPage::ToControls(VCompuMethodDlgData& method, bool) {
  {
    // Showing the category is no choice of the user's.
    const QSignalBlocker block(Control(kCategoryCombo));
    FieldsToControls();
  }
  shownCategory_ = method.GetCategory();
  ShowUnit();
  // Comes after FieldsToControls, since the states of the default edits are taken from the check
  // boxes filled there.
  EnableForCategory(method.GetCategory() == compu::kBitfieldTextTable);
  return true;
}

// Switching a direction off drops its scales at the next store: the user decides first, and a
// No leaves the box checked.
bool VCompuMethodPropPage::MayDropDirection(int checkId, int direction, const QString& caption) {
  // The click has already toggled the box, so a checked box means the direction was just switched
  // on and nothing can be lost. An empty scale list needs no question either.
  VCompuMethodDlgData* method = Method();
  if (!method || IsChecked(checkId)) return true;
  const int scales = int(method->GetScaleList(direction).size());
  if (scales == 0) return true;
  if (AskYesNo(compu_text::kDirectionDropsScales, std::initializer_list<FormatArg>{caption, scales}) == IDYES)
    return true;
  // The field has not been written yet, so putting the check back is enough to make box and data
  // agree again.
  Reactions().Show(checkId, true);
  return false;
}

// Nothing is written until MayDropDirection agrees; after a No the default edit, the field and the
// pages stay as they were.
void VCompuMethodPropPage::OnUseDirection(int checkId) {
  const bool intToPhys = checkId == kUseIntToPhys;
  if (!MayDropDirection(checkId, intToPhys ? compu::kIntToPhys : compu::kPhysToInt,
                        intToPhys ? QStringLiteral("Int To Phys") : QStringLiteral("Phys To Int")))
    return;
  SetControlEditable(intToPhys ? kDefaultIntToPhys : kDefaultPhysToInt, IsChecked(checkId));
  ControlToField(checkId);
  // The bitfield flag can be a plain false here: both boxes are disabled for a bitfield text
  // table, so no click arrives in that category.
  if (VCompuMethodPropSheet* sheet = CompuSheet())
    sheet->ArrangePages(IsChecked(kUseIntToPhys), IsChecked(kUsePhysToInt), false);
  OnControlChanged();
}

// Can ask up to two questions: one about removing point scales, then one about the scales the new
// category still drops. The category is set only after the second is answered with Yes or was not
// needed.
void VCompuMethodPropPage::OnCategoryChanged(int index) {
  VCompuMethodDlgData* method = Method();
  if (!method || index < 0) return;
  const int before = method->GetCategory();
  if (index == before) return;
  // The signals are blocked because setting the combo back would otherwise run this handler again.
  auto restore = [&] {
    const QSignalBlocker block(Control(kCategoryCombo));
    Reactions().Show(kCategoryCombo, before);
  };
  // Scales the new category cannot keep are dropped at the next store: the user decides first.
  int dropped = 0, textsDropped = 0;
  // Counts for the new category while the old one is still set, so nothing has changed yet if the
  // user declines.
  method->CountScalesDroppedBy(index, &dropped, &textsDropped);
  // Point scales matter just for these three target categories, and a method that was a bitfield
  // text table skips the question. A No here does not end the change; it leads on to the general
  // question below.
  if (before != compu::kBitfieldTextTable &&
      (index == compu::kIdentical || index == compu::kLinear || index == compu::kScaleLinear)) {
    VCompuScaleList intToPhys, physToInt;
    method->CollectPointScales(intToPhys, physToInt);
    if (!intToPhys.empty() || !physToInt.empty()) {
      if (AskYesNo(compu_text::kRemovePointScales, std::initializer_list<FormatArg>{}) == IDYES) {
        method->RemoveScales(compu::kIntToPhys, intToPhys);
        method->RemoveScales(compu::kPhysToInt, physToInt);
        // The first counts may include scales that were just removed, so they are taken again; if
        // both are now 0, the second question is skipped.
        method->CountScalesDroppedBy(index, &dropped, &textsDropped);
      }
    }
  }
  if ((dropped > 0 || textsDropped > 0) &&
      AskYesNo(compu_text::kCategoryDropsScales,
               std::initializer_list<FormatArg>{compu::CategoryTexts().value(index), dropped, textsDropped}) != IDYES) {
    restore();
    // Scales removed by the first question are gone from the lists: show the lists again.
    if (VCompuMethodPropSheet* sheet = CompuSheet()) sheet->RefreshScaleControls();
    return;
  }
  // The category goes into the data first, because the button states and the nested pages
  // refreshed below read it from there.
  method->SetCategory(index);
  shownCategory_ = index;
  const bool bitfield = index == compu::kBitfieldTextTable;
  EnableForCategory(bitfield);
  if (VCompuMethodPropSheet* sheet = CompuSheet()) {
    // The boxes are read after EnableForCategory, which may have forced them. Refreshing follows
    // the arranging, since it skips pages that are not in the sheet.
    sheet->ArrangePages(IsChecked(kUseIntToPhys), IsChecked(kUsePhysToInt), bitfield);
    sheet->RefreshScaleControls();
  }
  OnControlChanged();
}

// A false from the base leaves the display alone. The states can be set for a non-bitfield
// category, as the unit controls are disabled for a bitfield text table.
bool VCompuMethodPropPage::SelectReference(int editId) {
  if (!VTypedPage::SelectReference(editId)) return false;
  ShowUnit();
  EnableForCategory(false);
  return true;
}

bool VCompuMethodPropPage::CreateReference(int editId) {
  if (!VTypedPage::CreateReference(editId)) return false;
  ShowUnit();
  EnableForCategory(false);
  return true;
}

// The reference itself stays the same here, so the unit display is refreshed but the control
// states are not worked out again.
bool VCompuMethodPropPage::ShowReferenceProperties(int editId) {
  if (!VTypedPage::ShowReferenceProperties(editId)) return false;
  ShowUnit();
  return true;
}

// ---- sheet

VCompuMethodPropSheet::VCompuMethodPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VElementPropSheet(VSmartPtr<VDialogData>(new VCompuMethodDlgData(config)), parent) {
  // Without a configuration the page pointers stay null, which is why ArrangePages and the
  // destructor test for null.
  if (!config) return;
  methodPage = new VCompuMethodPropPage(GetDlgData());
  intToPhysPage = new VCompuScalesPropPage(GetDlgData(), compu::kIntToPhys);
  physToIntPage = new VCompuScalesPropPage(GetDlgData(), compu::kPhysToInt);
  packagePage = new VPackageAssignmentPropPage(GetDlgData(), nullptr);
  descriptionPage = new VDescriptionPropPage<VMerovanDataPropPage>(GetDlgData(), nullptr);
  bitfieldPage = new VCompuScalesBitfieldPropPage(GetDlgData(), compu::kIntToPhys);
  // Only the method page goes in now. It stays the first page for the sheet's whole life;
  // ArrangePages adds the others behind it.
  AddDataPage(methodPage);
  if (GetDlgData()->HasElement()) PrepareProperty(config->GetObject());
}

VCompuMethodPropSheet::~VCompuMethodPropSheet() {
  // The sheet owns its pages, also those it does not show: take them all out, then delete them.
  for (VMerovanDataPropPage* page : std::initializer_list<VMerovanDataPropPage*>{
           methodPage, intToPhysPage, physToIntPage, bitfieldPage, packagePage, descriptionPage}) {
    if (!page) continue;
    RemovePage(page);
    delete page;
  }
}

void VCompuMethodPropSheet::OnInitDialog() {
  // The pages are arranged before the base class initialises the dialog, so it starts with the set
  // that suits the loaded method.
  if (auto* method = DataAs<VCompuMethodDlgData>(); method && methodPage)
    ArrangePages(method->useIntToPhys, method->usePhysToInt, method->GetCategory() == compu::kBitfieldTextTable);
  VMerovanDataPropSheet::OnInitDialog();
}

// Builds the wanted list first and touches the sheet only if it differs. With internal to physical
// alone the list is method, intToPhys, package, description; for a bitfield table the bitfield
// page takes the place of both direction pages and the two flags are ignored.
void VCompuMethodPropSheet::ArrangePages(bool intToPhys, bool physToInt, bool bitfield) {
  if (!methodPage) return;
  std::vector<VMerovanDataPropPage*> wanted = {methodPage};
  if (bitfield) {
    wanted.push_back(bitfieldPage);
  } else {
    if (intToPhys) wanted.push_back(intToPhysPage);
    if (physToInt) wanted.push_back(physToIntPage);
  }
  wanted.push_back(packagePage);
  wanted.push_back(descriptionPage);
  // The pages already in place keep their windows; only the order and the set change.
  bool same = GetPageCount() == int(wanted.size());
  for (int i = 0; same && i < GetPageCount(); ++i) same = GetPage(i) == wanted[std::size_t(i)];
  if (same) return;
  // Remembered before the removals, because afterwards the sheet can no longer tell which page the
  // user was on.
  VResizingPropertyPage* active = GetActivePage();
  for (VMerovanDataPropPage* page : std::initializer_list<VMerovanDataPropPage*>{
           intToPhysPage, physToIntPage, bitfieldPage, packagePage, descriptionPage}) {
    if (GetPageIndex(page) < 0) continue;
    // A page leaves with what the user typed on it.
    if (page->IsInitialised()) page->ControlsToData(false);
    RemovePage(page);
  }
  // Starts at 1 because the method page at index 0 was not removed. Pages shown earlier are
  // refreshed from the data; pages new to an initialised sheet get their controls set up now.
  for (std::size_t i = 1; i < wanted.size(); ++i) {
    AddDataPage(wanted[i]);
    if (!IsInitialised()) continue;
    if (wanted[i]->IsInitialised())
      wanted[i]->Refresh();
    else
      wanted[i]->InitPage();
  }
  // If the active page has left the sheet its index is negative, and the method page becomes
  // active instead.
  const int index = GetPageIndex(active);
  if (IsInitialised()) SetActivePage(index >= 0 ? index : 0);
}

void VCompuMethodPropSheet::RefreshScaleControls() {
  for (VCompuScaleListPage* page : std::initializer_list<VCompuScaleListPage*>{physToIntPage, intToPhysPage}) {
    if (!page || GetPageIndex(page) < 0 || !page->IsInitialised()) continue;
    // The selection stays on its scale.
    VCompuScaleCommon* selected = page->ScaleOfRow(page->List()->GetFirstSelectedRow());
    page->FillList(true);
    // The remembered pointer is merely compared with the rows, so a scale that has dropped out of
    // the list finds no match and nothing is reselected.
    for (int r = 0; selected && r < page->List()->GetItemCount(); ++r)
      if (page->ScaleOfRow(r) == selected) {
        DeselectAllListItems(page->List());
        SelectAndShowListItem(page->List(), r);
      }
    page->OnSelectionChanged();
    if (VMerovanDataNestedPropSheet* nested = page->GetCurrentNestedSheet())
      for (int i = nested->GetPageCount() - 1; i >= 0; --i)
        if (VMerovanDataNestedPropPage* p = nested->NestedPage(i)) {
          // States come before data, because filling a scale page ends with UpdateLimitEdits,
          // which must have the last word on the limit edits.
          p->UpdateControlStates();
          p->DataToControls(false);
        }
    page->UpdateScaleButtons();
  }
}

