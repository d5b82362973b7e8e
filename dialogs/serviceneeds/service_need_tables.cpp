// The tables of the service need pages: the template and the controls of each kind of need, the
// sibling need a kind selects and the FID roles of the kinds that hold FIDs.
#include "dialogs/serviceneeds/service_need_pages.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/objsrv/model_names.h"
#include "platform/objsrv/schema.h"

using namespace model_names;
namespace np = need_page;

namespace {

// The FID roles in the order the menus offer them, with their add and change commands.
constexpr np::FidRole kEventFidRoles[] = {
    {Prop::InhibitingFid, nullptr, 36519, 36522, 42009},
    {Prop::Count_, mr::objsrv::kInhibitingSecondaryFidsRole, 36520, 36523, 42010},
    {Prop::Count_, mr::objsrv::kDeferringFidsRole, 36521, 36524, 42011}};
// The position of a role in its table is its index in the span FidRolesOf returns, and the page's
// calls that add FIDs or change a role take such an index. Reordering the entries therefore
// changes both the menu order and what an index means. An entry with Count_ names a list role; one
// with a property of its own has no list role.
constexpr np::FidRole kRatioFidRoles[] = {{Prop::UsedFid, nullptr, 36534, 36535, 42012},
                                          {Prop::Count_, mr::objsrv::kUsedSecondaryFidsRole, 36536, 36537, 42013}};

// Built on the first call and then kept for the whole run. A kind has to be entered here to get a
// template number; TemplateOf answers 0 for the rest.
const std::map<int, int>& Templates() {
  static const std::map<int, int> t = {
      {230, 8775}, {231, 8770}, {232, 8774}, {233, 8772}, {234, 8773}, {235, 8771}, {236, 8796}, {288, 8750},
      {289, 8751}, {290, 8759}, {291, 8752}, {292, 8753}, {293, 8754}, {294, 8755}, {295, 8756}, {296, 8757},
      {297, 8758}, {298, 8760}, {299, 8761}, {300, 8762}, {301, 8763}, {302, 8764}, {303, 8765}, {304, 8766},
      {305, 8767}, {306, 8768}, {307, 8769}, {328, 8825}, {330, 8826}, {331, 8827}, {332, 8828}, {333, 8829},
      {334, 8830}};
  return t;
}

// Lays the controls out from top to bottom with one running row counter. Controls that share a row
// use row as it is, and the last of them advances it. The name takes row 0, the group heading row
// 1, and the naming mode with the need name row 2, so whatever follows starts at row 3. Blocks a
// kind does not have take no rows, and the ones below move up.
std::vector<VControlSpec> BuildControls(int kind) {
  std::vector<VControlSpec> c;
  int row = 0;
  c.push_back({3574, VCtl::Label, "Name:", row, 0});
  c.push_back({need_ctl::kNameEdit, VCtl::NameEdit, "", row++, 1, 4, kAnchorStretchX, {}, np::kNameLength});
  c.push_back({36350, VCtl::Group, "Service Need Name", row++, 0, 5, kAnchorStretchX});
  c.push_back({need_ctl::kNamingMode, VCtl::Combo, "", row, 0, 2});
  c.push_back({need_ctl::kNeedNameEdit, VCtl::NameEdit, "", row++, 2, 3, kAnchorStretchX, {}, np::kNameLength});
  if (kind == 231 || kind == 288) {
    c.push_back({9797, VCtl::Group, "Represented Port Group", row++, 0, 5, kAnchorStretchX});
    c.push_back({need_ctl::kRepresentedGroupEdit, VCtl::ReadOnlyEdit, "", row, 0, 4, kAnchorStretchX});
    c.push_back({need_ctl::kRepresentedGroupSelect, VCtl::Button, "...", row++, 4, 1, kAnchorMoveX});
  }
  // The kind's own attributes in a group of their own, below the need name.
  if (std::any_of(NeedAttributesOf(kind).begin(), NeedAttributesOf(kind).end(),
                  [](const VNeedAttributeSpec& a) { return a.onlyWith == Prop::Count_; }))
    c.push_back({np::kAttributesGroup, VCtl::Group, "Attributes", row++, 0, 5, kAnchorStretchX});
  // The attributes appear in the order of their table. Those tied to another attribute's value are
  // left out here and also do not count for the group heading above, so a kind that has only such
  // attributes gets no empty group.
  for (const VNeedAttributeSpec& a : NeedAttributesOf(kind)) {
    if (a.onlyWith != Prop::Count_) continue;  // in the details dialog
    // Such a flag uses the value's id for the check box itself and carries the label as its text,
    // so the separate check box and label of the general case are not made.
    if (a.type == VNeedAttributeSpec::kBool && a.valueId) {
      // A flag that is always there: a check box with its text.
      c.push_back({a.valueId, VCtl::Check, a.label, row++, 0, 4});
      continue;
    }
    // The general row has up to three parts: a check box without text in column 0, the label in
    // column 1 and the value in columns 2 and 3. An id of 0 leaves its part out, and the others
    // keep their columns.
    if (a.checkId) c.push_back({a.checkId, VCtl::Check, "", row, 0});
    if (a.labelId) c.push_back({a.labelId, VCtl::Label, a.label, row, 1});
    // Enumerations and attributes whose text comes from items are chosen in a combo box; other
    // values are typed into an edit.
    if (a.valueId)
      c.push_back({a.valueId, a.type == VNeedAttributeSpec::kEnum || a.textOfItems ? VCtl::Combo : VCtl::Edit, "", row, 2,
                   2, kAnchorStretchX});
    // The button shares the row of the algorithm's value, in the free column 4. It leads to the
    // attributes the loop skipped because they go with one algorithm only.
    if (a.prop == Prop::DebounceAlgorithm)
      c.push_back({np::kDebounceDetails, VCtl::Button, "Details...", row, 4, 1, kAnchorMoveX});
    ++row;
  }
  // Both blocks have the same shape: the read-only name in columns 0 and 1, then three buttons in
  // columns 2 to 4. Only the last button advances the row.
  if (kind == mr::objsrv::kind::kNvBlockNeed) {
    c.push_back({8588, VCtl::Group, "RAM Block", row++, 0, 5, kAnchorStretchX});
    c.push_back({np::kRamBlockEdit, VCtl::ReadOnlyEdit, "", row, 0, 2, kAnchorStretchX});
    c.push_back({np::kSelectRamBlock, VCtl::Button, "...", row, 2, 1, kAnchorMoveX});
    c.push_back({np::kNewRamBlock, VCtl::Button, "", row, 3, 1, kAnchorMoveX});
    c.push_back({np::kRamBlockProperties, VCtl::Button, "", row++, 4, 1, kAnchorMoveX});
    // The FID group further down uses the same group id, so a kind's page can hold only one of the
    // two blocks.
    c.push_back({8587, VCtl::Group, "Default Value", row++, 0, 5, kAnchorStretchX});
    c.push_back({np::kDefaultValueEdit, VCtl::ReadOnlyEdit, "", row, 0, 2, kAnchorStretchX});
    c.push_back({np::kSelectDefaultValue, VCtl::Button, "...", row, 2, 1, kAnchorMoveX});
    c.push_back({np::kNewDefaultValue, VCtl::Button, "", row, 3, 1, kAnchorMoveX});
    c.push_back({np::kDefaultValueProperties, VCtl::Button, "", row++, 4, 1, kAnchorMoveX});
  }
  // Ids and texts come from the sibling table, so another kind with such a row needs an entry
  // there and no change here.
  if (const np::SiblingRow* sibling = np::SiblingRowOf(kind)) {
    c.push_back({sibling->groupId, VCtl::Group, sibling->group, row++, 0, 5, kAnchorStretchX});
    c.push_back({sibling->editId, VCtl::ReadOnlyEdit, "", row, 0, 4, kAnchorStretchX});
    c.push_back({sibling->selectId, VCtl::Button, "...", row++, 4, 1, kAnchorMoveX});
  }
  // The same two kinds for which FidRolesOf returns roles. The two places have to stay in step,
  // otherwise the list would have no roles to offer or the roles no list.
  if (kind == 233 || kind == 298) {
    c.push_back({8587, VCtl::Group, "Related FIDs", row++, 0, 5, kAnchorStretchX});
    // The list begins in the row of the first button. The three buttons advance the row one by
    // one, so the next block starts three rows below the top of the list.
    c.push_back({need_ctl::kFidList, VCtl::ReportList, "", row, 0, 4, kAnchorStretchX, {}, 0, 3});
    c.push_back({np::kAddFids, VCtl::Button, "...", row++, 4, 1, kAnchorMoveX});
    c.push_back({np::kFidProperties, VCtl::Button, "Properties", row++, 4, 1, kAnchorMoveX});
    c.push_back({np::kRemoveFids, VCtl::Button, "Remove", row++, 4, 1, kAnchorMoveX});
  }
  if (kind == 328 || kind == 292) {
    c.push_back({np::kDataGroup, VCtl::Group, "Data Assignments ", row++, 0, 5, kAnchorStretchX});
    c.push_back({np::kDataList, VCtl::ReportList, "", row, 0, 4, kAnchorStretchX, {}, 0, 4});
    c.push_back({np::kAddData, VCtl::Button, "...", row++, 4, 1, kAnchorMoveX});
    c.push_back({np::kRemoveData, VCtl::Button, "Remove", row++, 4, 1, kAnchorMoveX});
    c.push_back({np::kDataProperties, VCtl::Button, "Properties", row++, 4, 1, kAnchorMoveX});
    c.push_back({np::kAssignDataRole, VCtl::Button, "Role...", row++, 4, 1, kAnchorMoveX});
  }
  // Ports come last on the page of each kind, from the first row still free.
  AppendPortAssignmentControls(c, row);
  return c;
}

}  // namespace

int need_page::TemplateOf(int needKind) {
  const auto it = Templates().find(needKind);
  return it == Templates().end() ? 0 : it->second;
}

// Each kind's table is built once, at its first request, and kept in a static map. Adding to a
// std::map does not move its other entries, so a span handed out earlier stays valid. A kind
// without blocks of its own still gets the name, need name and port controls.
std::span<const VControlSpec> need_page::ControlsOf(int needKind) {
  static std::map<int, std::vector<VControlSpec>> tables;
  auto it = tables.find(needKind);
  if (it == tables.end()) it = tables.emplace(needKind, BuildControls(needKind)).first;
  return it->second;
}

// The result points into a static table and needs no release; it is null for a kind without a
// sibling row, which callers have to check.
const np::SiblingRow* need_page::SiblingRowOf(int needKind) {
  static constexpr np::SiblingRow kRows[] = {
      {298, Prop::MonitoredEvent, 233, 8714, need_ctl::kMonitoredEventEdit, np::kSelectEvent,
       "Rate Based Monitored Event:", "Select Rate Based Monitored Event"},
      {330, Prop::CurrentValue, 328, 8768, 8769, 8770, "Current Value ", "Select Current Value"},
  };
  for (const np::SiblingRow& r : kRows)
    if (r.needKind == needKind) return &r;
  return nullptr;
}

// Kinds without FIDs get an empty span, so a loop over the roles simply does nothing.
std::span<const np::FidRole> need_page::FidRolesOf(int needKind) {
  if (needKind == 233) return kEventFidRoles;
  if (needKind == 298) return kRatioFidRoles;
  return {};
}
