/*
 * Loads and stores the message filter switches through one table that ties each profile value to
 * its default and its field. Two pages show the switches, one for compacting and one for filtering
 * by usage. After a store, the sheet calls the refresh function it was given, so that the list can
 * follow the new filter.
 */
#include "dialogs/settings/message_filter_sheet.h"

#include <QCheckBox>

#include "dialogs/settings/settings_strings.h"
#include "platform/com/comerror.h"
#include "util/settings.h"

namespace {

const QString kFilterSection = QStringLiteral("CheckInfoMessageFilter");

// The four switches: profile value, default when missing, field.
struct VFilterSwitch {
  const char* value;
  std::uint32_t defaultValue;
  // A pointer to member, so that the one constant table serves any data object; Load and Store
  // apply it to their own object. A further switch needs an entry here besides its field and
  // control.
  VBoolField VCheckInfoMessageFilterDlgData::*flag;
};
constexpr VFilterSwitch kSwitches[] = {
    {"CompactValidityInfo", 1, &VCheckInfoMessageFilterDlgData::compactValidity},
    {"CompactStructuralInfo", 1, &VCheckInfoMessageFilterDlgData::compactStructural},
    {"FilterShowAllInfo", 0, &VCheckInfoMessageFilterDlgData::showAll},
    {"FilterShowLastUsageInfo", 1, &VCheckInfoMessageFilterDlgData::showLatest},
};

constexpr VControlSpec kCompactControls[] = {
    {3632, VCtl::Group, "by category", 0, 0, 2, kAnchorStretchX},
    {filter_ctl::kCompactValidity, VCtl::Check,
     "Compact messages for invalid objects (ID range: 20000-29999)", 1, 0, 2},
    {filter_ctl::kCompactStructural, VCtl::Check,
     "Compact messages for inconsistent objects (ID range: 30000-39999)", 2, 0, 2},
};

constexpr VControlSpec kFilterControls[] = {
    {3636, VCtl::Group, "by usage", 0, 0, 2, kAnchorStretchX},
    {filter_ctl::kShowAll, VCtl::Check, "Show all", 1, 0, 2},
    {filter_ctl::kShowLatest, VCtl::Check, "Show results of the latest check", 2, 0, 2},
};

// Null when the page has no control with this id or the control is not a check box.
QCheckBox* Box(const VMerovanDataPropPage* page, int id) { return qobject_cast<QCheckBox*>(page->Control(id)); }

}  // namespace

bool VCheckInfoMessageFilterDlgData::Load(bool) {
  for (const VFilterSwitch& s : kSwitches) {
    VBoolField& field = this->*s.flag;
    // Not in the profile: the default shows, and stays left out unless the user changes it (the
    // readers take the same default), so that a machine's value given later still reaches the user.
    const std::uint32_t stored = ReadRegistryValueMachineThenUser(kFilterSection, QLatin1String(s.value), s.defaultValue);
    // Only the value 1 counts as on; a stored 2 shows the box unchecked, just as 0 does.
    field.LoadValue(stored == 1);
  }
  return true;
}

bool VCheckInfoMessageFilterDlgData::Store(bool) {
  for (const VFilterSwitch& s : kSwitches) {
    VBoolField& field = this->*s.flag;
    // A loaded switch the user left alone is skipped. A field that was never loaded is written
    // even if unchanged, since nothing is known of what the profile holds.
    if (field.WasLoaded() && !field.IsDirty()) continue;
    // The switches are written one by one, and a failure ends the loop: those before it stay
    // written, those after it are not tried.
    if (QString why; !WriteRegistryDword(kFilterSection, QLatin1String(s.value), field.Get() ? 1 : 0, &why))
      throw mr::com::ComError(
          E_FAIL, QStringLiteral("The message filter could not be written to the settings file %1: %2").arg(UserSettingsFile(), why));
    // Marks this switch as stored at once, so a new attempt after a failure does not write it
    // again.
    field.LoadValue(field.Get());
  }
  return true;
}

VCompactCheckInfoMessagesPropPage::VCompactCheckInfoMessagesPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Compact Messages"), kCompactControls) {}

VFilterCheckInfoMessagesPropPage::VFilterCheckInfoMessagesPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Filter Messages"), kFilterControls) {
  // A click on one unchecks the other.
  using filter_ctl::kShowAll, filter_ctl::kShowLatest;
  // The clicked signal comes from a click and not from setChecked, so clearing the other box does
  // not call back here. Clicking a checked box clears it too, so both can end up off.
  for (auto [clicked, other] : {std::pair{kShowAll, kShowLatest}, std::pair{kShowLatest, kShowAll}})
    connect(Box(this, clicked), &QCheckBox::clicked, this, [this, other] { Box(this, other)->setChecked(false); });
}

VCheckInfoMessageFilterPropSheet::VCheckInfoMessageFilterPropSheet(std::function<void()> refreshList,
                                                                   QWidget* parent)
    : VSettingsPropSheetOf(parent), refreshList_(std::move(refreshList)) {}

// The base class does its part first. The refresh function is optional, and calling an empty
// std::function would throw, hence the test.
void VCheckInfoMessageFilterPropSheet::NotifyStored() {
  VMerovanDataPropSheet::NotifyStored();
  if (refreshList_) refreshList_();
}
