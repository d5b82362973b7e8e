#pragma once
// The page of an element whose sheet shows nothing of it but its name: "Name:" and the name edit.
// The page's template id, title and exchange come from a small traits struct:
//
//   struct VGroupNamePage {
//     static constexpr int kTemplateId = 12345;
//     static constexpr char kTitle[] = "Properties";
//     static constexpr bool kExchangeOnlyWhenComplete = true;  // see ExchangeOnlyWhenComplete
//   };
//   using VGroupPropPage = VNamePropPage<VGroupDlgData, VGroupNamePage>;
#include <QString>
#include <utility>

#include "dialogs/framework/typed_page.h"

namespace name_page_ctl {
inline constexpr int kNameLabel = 3574;
inline constexpr int kNameEdit = 16214;
inline constexpr VControlSpec kControls[] = {
    {kNameLabel, VCtl::Label, "Name:", 0, 0},
    {kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX},
};
}  // namespace name_page_ctl

template <class Data, class Traits>
class VNamePropPage : public VTypedPage<Data> {
 public:
  static constexpr int kTemplateId = Traits::kTemplateId;
  static constexpr int kNameEdit = name_page_ctl::kNameEdit;
  explicit VNamePropPage(VSmartPtr<VDialogData> data)
      : VTypedPage<Data>(std::move(data), kTemplateId, QString::fromLatin1(Traits::kTitle), name_page_ctl::kControls,
                         kNameEdit) {
    if constexpr (Traits::kExchangeOnlyWhenComplete) this->ExchangeOnlyWhenComplete();
  }
};
