#pragma once
// The page and the sheets of one per-instance memory that its component type's dialog data
// holds: its name, its typing (a data type with init value and addressing method, or the type
// texts of its C form), its calibration access and the NvM block need that uses it, with the
// description page. The page is one class over the two page bases: nested beside a list of
// memories, or in its own modal sheet. What they change reaches the model with the memory's
// store.
#include "core/object/notify_manager.h"
#include "dialogs/components/element_data.h"
#include "dialogs/components/typed_element_page.h"
#include "dialogs/framework/description_page.h"
#include "dialogs/framework/nested_sheet.h"
#include "dialogs/framework/property_sheet.h"

namespace memory_ctl {
inline constexpr int kNameEdit = 16214;
inline constexpr int kByDataType = kTypedRadios[0];
inline constexpr int kByTypeTexts = kTypedRadios[1];
inline constexpr int kDataTypeEdit = 8572;
inline constexpr int kSelectDataType = 8575;
inline constexpr int kCreateDataType = 8574;
inline constexpr int kDataTypeProperties = 8573;
inline constexpr int kInitValueEdit = 8833;
inline constexpr int kNvmBlockNeedEdit = 8577;
}  // namespace memory_ctl

// "Properties" (8370).
template <class Page>
class VPerInstanceMemoryPropPageOf : public VTypedElementPropPage<Page> {
 public:
  static constexpr int kTemplateId = 8370;
  explicit VPerInstanceMemoryPropPageOf(VPageHost<Page> host);

  // The NvM block need's "...": one of the type's NvM block needs takes the memory as its RAM
  // block (the need that had it lets it go); "<None>" takes it from its need.
  bool SelectReference(int editId) override;
  // The NvM block need's "Create New": a new NvM block need of the type that takes the memory
  // as its fixed RAM block, written by its sheet's OK (Cancel leaves nothing of it).
  bool CreateReference(int editId) override;
  // The NvM block need's "Properties": the sheet of the need that uses the memory, its RAM
  // block fixed to the memory.
  bool ShowReferenceProperties(int editId) override;

 protected:
  // The NvM block need's text.
  void ShowOwnTexts() override;

 private:
  // The typing chosen: the controls of the other form lock, and the page applies.
  void OnTyping();
};

using VPerInstanceMemoryPropPage = VPerInstanceMemoryPropPageOf<VTypedPage<VPerInstanceMemoryDlgData>>;
using VPerInstanceMemoryNestedPropPage = VPerInstanceMemoryPropPageOf<VTypedNestedPage<VPerInstanceMemoryDlgData>>;

// The modal sheet of one memory: its page and the description.
class VPerInstanceMemoryPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  explicit VPerInstanceMemoryPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent = nullptr);
};

// The sheet beside a list of memories: it shows the memory selected there and reports its
// changes to the page that hosts it.
class VPerInstanceMemoryNestedPropSheet : public VTypedElementNestedPropSheet<VPerInstanceMemoryNestedPropPage> {
 public:
  using VTypedElementNestedPropSheet::VTypedElementNestedPropSheet;
  VPerInstanceMemoryNestedPropPage* MemoryPage() const { return ElementPropPage(); }
};

// The modal sheet of a stored memory (the library's "Properties"): the memory as its component
// type's dialog data loads it; OK writes it.
int RunPerInstanceMemorySheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage);
