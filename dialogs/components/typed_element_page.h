#pragma once
// What the pages of calibration parameters and per-instance memories share: the data type and
// addressing method references, which the element keeps as model elements (no bound field), and
// the init value, whose kind combo replaces the value by a fresh one of its class and whose
// properties button opens the value's own sheet. One class over the page base of a top-level
// sheet (VTypedPage) or of a nested one (VTypedNestedPage) over the element's dialog data,
// which give the data, move its name and fields and watch their controls.
#include "dialogs/components/component_type_data.h"
#include "dialogs/components/element_data.h"
#include "dialogs/framework/description_page.h"
#include "dialogs/framework/nested_sheet.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/typed_page.h"

#include <QLineEdit>
#include <functional>
#include <span>
#include <type_traits>
#include <utility>

class QMimeData;

// The ids of the controls that differ between the pages.
struct VTypedElementPageIds {
  int nameEdit;
  int dataTypeEdit;
  int initValueEdit;
};

namespace typed_element_ctl {
inline constexpr int kInitValueProperties = 16693;
inline constexpr int kAddressingMethodEdit = 36559;
inline constexpr int kSelectAddressingMethod = 36561;
inline constexpr int kCreateAddressingMethod = 36560;
inline constexpr int kAddressingMethodProperties = 36558;
// The kinds of data types "Create New" offers: application Boolean, value, string, array and
// record types, implementation value, array and record types, type references and unions.
inline constexpr unsigned kDataTypeCreateCommands[] = {37934, 37935, 37936, 37937, 37938,
                                                       37939, 37940, 37941, 37947, 42043};
}  // namespace typed_element_ctl

// "..." of a typed element's data type (dataType) or addressing method: the choice among the
// workspace's candidates in the select dialog over parent; true with the chosen element (null
// for "<None>") when the choice changed something.
bool ChooseTypedElementReference(VTypedElementDlgData* d, bool dataType, QWidget* parent, VDialogData::ElementPtr* chosen);
// The element chosen or made becomes the data type (an init value starts again with it) or the
// addressing method.
void TakeTypedElementReference(VTypedElementDlgData* d, bool dataType, const VDialogData::ElementPtr& element);

// The data type a name typed into a data type edit stands for: among the types "..." offers, the
// one with that short name or that path ("/Package/Type"). None when no type or several have it;
// *count (when given) tells how many do.
VDialogData::ElementPtr FindDataTypeNamed(const QString& text, int* count = nullptr);
// The data type a drop from the library carries: the first element of the program's drag text,
// when it is one of the types "..." offers; none for any other drop.
VDialogData::ElementPtr DroppedDataType(const QMimeData* data);
// A data type edit takes a data type dropped from the library as the choice of that type
// (handed to take), never the drag text; any other drop of the program's drag text is refused.
// Other drops reach the edit as typed text.
void AcceptDataTypeDrops(QLineEdit* edit, std::function<void(const VDialogData::ElementPtr&)> take);

template <class Page>
class VTypedElementPropPage : public VHostedPage<Page> {
 public:
  VTypedElementPropPage(VPageHost<Page> host, int templateId, const QString& caption,
                        std::span<const VControlSpec> controls, VTypedElementPageIds ids);

  bool SelectReference(int editId) override;
  bool CreateReference(int editId) override;
  bool CreateReferenceOf(int editId, unsigned command) override;
  bool ShowReferenceProperties(int editId) override;

 protected:
  using ElementData = std::remove_pointer_t<decltype(std::declval<const Page&>().Data())>;

  // The reference and init value texts, the fields, what the kind shows besides them, then the
  // controls' states.
  bool ToControls(ElementData&, bool) override;
  // What the kind's page shows beyond the fields and the texts of the shared rows.
  virtual void ShowOwnTexts() {}
  // A pair of radios whose choice applies through its own reaction, not as a plain edit.
  void AppliesOnClick(std::span<const int, 2> radios, std::function<void()> react);
  VTypedElementDlgData* TypedData() const { return this->Data(); }
  // The window the sheets of the references open over.
  QWidget* DialogParent();
  // The reference and init value texts.
  void ShowTexts();
  // The element's values changed by a reaction: into the data, and the page applies.
  virtual void OnChangeApplied();
  // The name the init value's sheet is opened for (the page's name edit).
  QString ElementName() const { return this->Edit(ids_.nameEdit)->text(); }

 private:
  // A new data type or addressing method became the reference.
  void TakeReference(int editId, const VDialogData::ElementPtr& element);
  void OnInitValueKind(int index);
  void OnInitValueProperties();

  VTypedElementPageIds ids_;
};

// The sheet beside a list of a type's elements: it shows the element selected there (its page and
// the description) and reports its changes to the page that hosts it.
template <class ElementPage>
class VTypedElementNestedPropSheet : public VFixedPagesNestedSheet {
 public:
  explicit VTypedElementNestedPropSheet(VNotifyParent* owner = nullptr)
      : VFixedPagesNestedSheet(owner), page_(new ElementPage(owner)) {
    SetPages({page_, new VDescriptionPropPage<VMerovanDataNestedPropPage>(owner)});
  }
  ElementPage* ElementPropPage() const { return page_; }

 private:
  ElementPage* page_;
};

// The modal sheet of a stored element of a component type (the library's "Properties"): the
// element as its type's dialog data loads it, from the list of the type that holds it; OK writes
// it. -1 when the element is not found.
template <class Sheet, class Data>
int RunStoredTypedElementSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage,
                               const std::vector<VSmartPtr<Data>>& (VComponentTypeDlgData::*list)() const) {
  VSmartPtr<VComponentTypeDlgData> type = LoadComponentTypeOfElement(config);
  const VSmartPtr<Data> element =
      type ? LoadedElementOf(((*type).*list)(), config->GetObject()->GetObject().Get()) : nullptr;
  if (!element) return -1;
  Sheet sheet(VSmartPtr<VDialogData>(element.Get()), parent);
  if (startPage >= 0) sheet.SetStartPage(startPage);
  return sheet.DoModal();
}
