#include "dialogs/settings/message_filter_sheet.h"

#include <QCheckBox>

#include "dialogs/settings/settings_strings.h"
#include "platform/com/comerror.h"
#include "util/settings.h"

namespace {

const QString kFilterSection = QStringLiteral("CheckInfoMessageFilter");

// The four switches: profile value, default when missing, member.
struct VFilterSwitch {
  const char* value;
  std::uint32_t defaultValue;
  bool VCheckInfoMessageFilterDlgData::*flag;
};
constexpr VFilterSwitch kSwitches[] = {
    {"CompactValidityInfo", 1, &VCheckInfoMessageFilterDlgData::compactValidity},
    {"CompactStructuralInfo", 1, &VCheckInfoMessageFilterDlgData::compactStructural},
    {"FilterShowAllInfo", 0, &VCheckInfoMessageFilterDlgData::showAll},
    {"FilterShowLastUsageInfo", 1, &VCheckInfoMessageFilterDlgData::showLatest},
};

constexpr VControlSpec kCompactControls[] = {
    {3632, VCtl::Group, "by category", 0, 0, 2, kAnchorStretchX},
    {VCompactCheckInfoMessagesPropPage::kCompactValidity, VCtl::Check,
     "Compact messages for invalid objects (ID range: 20000-29999)", 1, 0, 2},
    {VCompactCheckInfoMessagesPropPage::kCompactStructural, VCtl::Check,
     "Compact messages for inconsistent objects (ID range: 30000-39999)", 2, 0, 2},
};

constexpr VControlSpec kFilterControls[] = {
    {3636, VCtl::Group, "by usage", 0, 0, 2, kAnchorStretchX},
    {VFilterCheckInfoMessagesPropPage::kShowAll, VCtl::Check, "Show all", 1, 0, 2},
    {VFilterCheckInfoMessagesPropPage::kShowLatest, VCtl::Check, "Show results of the latest check", 2, 0, 2},
};

VCheckInfoMessageFilterDlgData* FilterData(const VSmartPtr<VDialogData>& data) {
  return dynamic_cast<VCheckInfoMessageFilterDlgData*>(data.Get());
}

QCheckBox* Box(const VMerovanDataPropPage* page, int id) { return qobject_cast<QCheckBox*>(page->Control(id)); }

}  // namespace

bool VCheckInfoMessageFilterDlgData::Load(bool) {
  for (const VFilterSwitch& s : kSwitches)
    this->*s.flag = ReadRegistryValueMachineThenUser(kFilterSection, QLatin1String(s.value), s.defaultValue) == 1;
  return true;
}

bool VCheckInfoMessageFilterDlgData::Store(bool) {
  for (const VFilterSwitch& s : kSwitches)
    if (!WriteRegistryDword(kFilterSection, QLatin1String(s.value), this->*s.flag ? 1 : 0))
      throw mr::com::ComError(E_FAIL, QStringLiteral("The message filter could not be written to the settings."));
  return true;
}

QString VCheckInfoMessageFilterDlgData::GetKindCaption() const {
  return LoadResourceString(settings_text::kMessageFilterCaption);
}

VCompactCheckInfoMessagesPropPage::VCompactCheckInfoMessagesPropPage(VSmartPtr<VDialogData> data)
    : VMerovanDataPropPage(std::move(data), kTemplateId, tr("Compact Messages"), kCompactControls) {
  WatchControl(kCompactValidity);
  WatchControl(kCompactStructural);
}

bool VCompactCheckInfoMessagesPropPage::DataToControls(bool) {
  VCheckInfoMessageFilterDlgData* data = FilterData(GetDlgData());
  if (!data) return false;
  Box(this, kCompactValidity)->setChecked(data->compactValidity);
  Box(this, kCompactStructural)->setChecked(data->compactStructural);
  return true;
}

bool VCompactCheckInfoMessagesPropPage::ControlsToData(bool) {
  VCheckInfoMessageFilterDlgData* data = FilterData(GetDlgData());
  if (!data) return false;
  data->compactValidity = Box(this, kCompactValidity)->isChecked();
  data->compactStructural = Box(this, kCompactStructural)->isChecked();
  return true;
}

VFilterCheckInfoMessagesPropPage::VFilterCheckInfoMessagesPropPage(VSmartPtr<VDialogData> data)
    : VMerovanDataPropPage(std::move(data), kTemplateId, tr("Filter Messages"), kFilterControls) {
  WatchControl(kShowAll);
  WatchControl(kShowLatest);
  // A click on one unchecks the other.
  for (auto [clicked, other] : {std::pair{kShowAll, kShowLatest}, std::pair{kShowLatest, kShowAll}})
    connect(Box(this, clicked), &QCheckBox::clicked, this, [this, other] { Box(this, other)->setChecked(false); });
}

bool VFilterCheckInfoMessagesPropPage::DataToControls(bool) {
  VCheckInfoMessageFilterDlgData* data = FilterData(GetDlgData());
  if (!data) return false;
  Box(this, kShowAll)->setChecked(data->showAll);
  Box(this, kShowLatest)->setChecked(data->showLatest);
  return true;
}

bool VFilterCheckInfoMessagesPropPage::ControlsToData(bool) {
  VCheckInfoMessageFilterDlgData* data = FilterData(GetDlgData());
  if (!data) return false;
  data->showAll = Box(this, kShowAll)->isChecked();
  data->showLatest = Box(this, kShowLatest)->isChecked();
  return true;
}

VCheckInfoMessageFilterPropSheet::VCheckInfoMessageFilterPropSheet(std::function<void()> refreshList,
                                                                   QWidget* parent)
    : VMerovanDataPropSheet(VSmartPtr<VDialogData>(new VCheckInfoMessageFilterDlgData), parent),
      refreshList_(std::move(refreshList)) {
  AddDataPage(new VCompactCheckInfoMessagesPropPage(GetDlgData()));
  AddDataPage(new VFilterCheckInfoMessagesPropPage(GetDlgData()));
}

QString VCheckInfoMessageFilterPropSheet::GetCaption() const {
  return LoadResourceString(settings_text::kMessageFilterCaption);
}

void VCheckInfoMessageFilterPropSheet::NotifyStored() {
  VMerovanDataPropSheet::NotifyStored();
  if (refreshList_) refreshList_();
}
