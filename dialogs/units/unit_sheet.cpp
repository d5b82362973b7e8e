/*
 * Moves the display name, factor and offset between the model's unit element and the dialog, and
 * lays out their controls on the page. Loading and storing both reach the element through its unit
 * role, and a new dialog data gets its element in Store. Validation covers the name, also against
 * the siblings.
 */
#include "dialogs/units/unit_sheet.h"

#include <QLineEdit>

#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/framework/number_edits.h"
#include "platform/objsrv/roles.h"
#include "util/gui/double_exchange.h"
#include "dialogs/framework/element_load.h"

using namespace model_names;
using mr::objsrv::IUnit;

namespace {

constexpr VControlSpec kUnitControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {VUnitPropPage::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX},
    {6770, VCtl::Label, "Display Name:", 1, 0},
    {VUnitPropPage::kDisplayNameEdit, VCtl::Edit, "", 1, 1, 1, kAnchorStretchX},
    {6780, VCtl::Group, "Si to Unit Scaling", 2, 0, 2, kAnchorStretchX},
    {6769, VCtl::Label, "Factor:", 3, 0},
    {VUnitPropPage::kFactorEdit, VCtl::NumberEdit, "", 3, 1},
    {6771, VCtl::Label, "Offset:", 4, 0},
    {VUnitPropPage::kOffsetEdit, VCtl::NumberEdit, "", 4, 1},
};

using mr::objsrv::kind::kUnit;

// The longest text "%.17lg" gives for a double has 24 characters, as in -1.2345678901234567e-308:
// sign, 17 digits, point and a five-character exponent.
constexpr int kUnitNumberTextLength = 64;

}  // namespace

VDialogData::ElementPtr VUnitDlgData::GetUnitObject() const { return ElementAnswering<IUnit>(*this); }

bool VUnitDlgData::Load(bool complete) {
  return LoadFromElement(*this, complete, [this] { return GetUnitObject(); }, [this](IElement* unit) {
    LoadFields(unit);
    return true;
  });
}

int VUnitDlgData::Validate() {
  constexpr int kName = VUnitPropPage::kNameEdit;
  return ValidateNameAndSiblings(kUnit, kName);
}

bool VUnitDlgData::CreateElement() { return CreateInPackage(kUnit, &bo::Answers<IUnit>); }

// The element must exist before the base class stores, so a new one is created first and a failed
// creation ends the store. On read-only data the method still reports success but leaves the bound
// fields unwritten.
bool VUnitDlgData::Store(bool complete) {
  if (!HasElement() && !CreateElement()) return false;
  if (!VDialogData::Store(complete)) return false;
  if (IsReadOnly()) return true;
  const ElementPtr unit = GetUnitObject();
  if (!unit) return false;
  StoreFields(unit.Get());
  return true;
}

VUnitPropPage::VUnitPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kUnitControls, kNameEdit) {
  // Room for every text the exchange reads back, "%.17lg" with an exponent included.
  for (int id : {kFactorEdit, kOffsetEdit}) AcceptExchangedNumbers(Edit(id), kUnitNumberTextLength);
}
