#pragma once
// A page over a dialog data of one type. It gives the data as that type (Data()), shows the
// data's short name in the page's name edit and its bound fields in their controls, takes them
// back, and watches those controls itself: a change by the user marks the page modified. The
// page class writes only what is no field (ToControls / FromControls after the fields) and its
// reactions (the watch starts at the page's first display):
//
//   class VUnitPropPage : public VTypedPage<VUnitDlgData> {
//     ...
//   VUnitPropPage::VUnitPropPage(VSmartPtr<VDialogData> data)
//       : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kUnitControls, kNameEdit) {}
#include <QLineEdit>
#include <algorithm>
#include <concepts>
#include <initializer_list>
#include <span>
#include <type_traits>
#include <vector>

#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/nested_sheet.h"
#include "dialogs/framework/property_sheet.h"

// What every typed page has, whatever its data's type, over its page base (a sheet's page or a
// nested sheet's page).
template <class PageBase>
class VFieldPageOf : public PageBase {
 public:
  // nameEdit: the edit of the data's short name (-1: the page shows no name); the rest goes to
  // the page base.
  template <class... Args>
  explicit VFieldPageOf(int nameEdit, Args&&... args) : PageBase(std::forward<Args>(args)...), nameEdit_(nameEdit) {}

  int NameEdit() const { return nameEdit_; }
  QLineEdit* NameEditControl() const { return nameEdit_ != -1 ? this->Edit(nameEdit_) : nullptr; }
  // Showing the page again keeps what the user typed: the values move only on the first display
  // and on OK or Apply.
  void ExchangeOnlyWhenComplete(bool on = true) { onlyComplete_ = on; }
  bool ExchangesOnlyWhenComplete() const { return onlyComplete_; }
  // Controls of fields whose reactions decide themselves whether the user's change stands (a
  // question that may put the value back, a choice that rearranges the page) and mark the page
  // modified when it does: the watch leaves them to their reactions.
  void MarksChangesItself(std::initializer_list<int> ids) { watched_.insert(watched_.end(), ids.begin(), ids.end()); }
  // Controls of values that are no field of the data, which the page moves itself (a need's name,
  // shown or taken as its naming mode says): the watch takes them with the fields' controls.
  void WatchesAlso(std::initializer_list<int> ids) { alsoWatched_.insert(alsoWatched_.end(), ids.begin(), ids.end()); }
  // The name edit shows this text instead of the data's name and gives nothing back (an element
  // without a name of its own, such as an axis embedded in its table, shows "[local]").
  void ShowInNameEdit(const QString& text) { shownName_ = text; }
  bool ShowsOwnName() const { return shownName_.isNull(); }
  // What the name edit shows for a data of this name.
  QString NameShown(const QString& own) const { return ShowsOwnName() ? own : shownName_; }
  // The name typed so far into the data (also for a reaction that opens a sheet named after it).
  void TakeName() {
    if (QLineEdit* name = NameEditControl(); name && ShowsOwnName() && this->GetDlgData())
      this->GetDlgData()->SetName(name->text());
  }
 protected:
  // The watch starts at the first display, once the page class has set its controls up (filled
  // its combos), so that nothing but the user's edits marks the page modified. A page that shows
  // one data after another (a nested sheet's) watches the controls of each one's fields as it
  // comes: a time field's unit combo with its count, each radio of a value shown by radios.
  void WatchFields() {
    const auto watch = [this](int id) {
      if (id == -1 || !this->Control(id) || std::find(watched_.begin(), watched_.end(), id) != watched_.end()) return;
      watched_.push_back(id);
      this->WatchControl(id);
    };
    watch(nameEdit_);
    for (int id : alsoWatched_) watch(id);
    for (VBoundField* f : this->GetDlgData()->BoundFields()) {
      if (f->IsShowOnly()) continue;
      watch(f->ControlId());
      if (auto* time = dynamic_cast<VTimeField*>(f)) watch(time->UnitControlId());
      // A value shown by radios changes with any of them (the first may stay unchecked).
      if (auto* choice = dynamic_cast<VEnumField*>(f))
        for (int radio : choice->Radios()) watch(radio);
    }
  }

 private:
  int nameEdit_;
  bool onlyComplete_ = false;
  QString shownName_;
  std::vector<int> watched_;
  std::vector<int> alsoWatched_;
};

// A typed page of a sheet.
class VFieldPage : public VFieldPageOf<VMerovanDataPropPage> {
 public:
  VFieldPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption, std::span<const VControlSpec> controls,
             int nameEdit, VNotifyParent* notifyParent = nullptr)
      : VFieldPageOf(nameEdit, std::move(data), templateId, caption, controls, notifyParent) {}
};

// The data's exchange of a typed page over its field page (a sheet's or a nested sheet's).
// noData: what the exchange answers when the page has no data of its type (a nested sheet's page
// may be shown without data: it then shows nothing and takes nothing).
template <class FieldPage, class DataT, bool noData>
class VTypedPageBase : public FieldPage {
 public:
  using FieldPage::FieldPage;

  // The page's data as its own type (null for a data of another type).
  DataT* Data() const { return this->template DataAs<DataT>(); }

  // The name, then the fields and what ToControls shows.
  bool DataToControls(bool complete) override {
    DataT* data = Data();
    if (!data) return noData;
    this->WatchFields();
    if (this->ExchangesOnlyWhenComplete() && !complete) return true;
    if (QLineEdit* name = this->NameEditControl()) name->setText(this->NameShown(data->GetName()));
    return ToControls(*data, complete);
  }
  // The name, then the fields and what FromControls takes; false keeps the user on the page.
  bool ControlsToData(bool complete) override {
    DataT* data = Data();
    if (!data) return noData;
    if (this->ExchangesOnlyWhenComplete() && !complete) return true;
    this->TakeName();
    return FromControls(*data, complete);
  }

 protected:
  // The fields into their controls, and what is no field (the default: the fields).
  virtual bool ToControls(DataT&, bool /*complete*/) {
    this->FieldsToControls();
    return true;
  }
  // The controls into their fields, and what is no field (the default: the fields).
  virtual bool FromControls(DataT&, bool /*complete*/) { return this->ControlsToFields(); }
};

// A typed page of a sheet.
template <class DataT>
class VTypedPage : public VTypedPageBase<VFieldPage, DataT, false> {
 public:
  // notifyParent: where a page outside a sheet reports its changes (none: its sheet).
  VTypedPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption, std::span<const VControlSpec> controls,
             int nameEdit = -1, VNotifyParent* notifyParent = nullptr)
      : VTypedPageBase<VFieldPage, DataT, false>(std::move(data), templateId, caption, controls, nameEdit,
                                                 notifyParent) {}

  // The same of a sheet's data before the page is made, for what its constructor takes from the
  // data (the control table of a service need's kind).
  static DataT* DataOf(const VSmartPtr<VDialogData>& data) { return dynamic_cast<DataT*>(data.Get()); }
};

// A typed page of a nested sheet: the same over the data the nested sheet gives it.
template <class DataT>
class VTypedNestedPage : public VTypedPageBase<VFieldPageOf<VMerovanDataNestedPropPage>, DataT, true> {
 public:
  VTypedNestedPage(int templateId, const QString& caption, std::span<const VControlSpec> controls,
                   VNotifyParent* owner, int nameEdit = -1)
      : VTypedPageBase<VFieldPageOf<VMerovanDataNestedPropPage>, DataT, true>(nameEdit, templateId, caption, controls,
                                                                              owner) {}
};

// The typed page over a page base: a page class written once for a sheet and for a nested sheet
// (template <class Page> class VMyPageOf : public VTypedPageOver<Page, VMyDlgData>, with Page
// VMerovanDataPropPage or VMerovanDataNestedPropPage).
template <class Page, class DataT>
using VTypedPageOver = std::conditional_t<std::is_base_of_v<VMerovanDataNestedPropPage, Page>, VTypedNestedPage<DataT>,
                                          VTypedPage<DataT>>;

// What a page class written over both page bases is made from: the sheet's dialog data for a
// page of a sheet, the owner for a page of a nested sheet (which gives the page its data).
template <class Page>
using VPageHost = std::conditional_t<std::is_base_of_v<VMerovanDataNestedPropPage, Page>, VNotifyParent*,
                                     VSmartPtr<VDialogData>>;

// A page base made from its host, so that a page class over both bases has one constructor:
// VHostedPage<Page>(host, templateId, caption, controls, rest...) makes the sheet's page base
// from (data, templateId, caption, controls, rest...) and the nested sheet's from (templateId,
// caption, controls, owner, rest...).
template <class Page>
class VHostedPage : public Page {
 public:
  template <class... Rest>
  VHostedPage(VPageHost<Page> host, int templateId, const QString& caption, std::span<const VControlSpec> controls,
              Rest&&... rest)
    requires std::derived_from<Page, VMerovanDataPropPage>
      : Page(std::move(host), templateId, caption, controls, std::forward<Rest>(rest)...) {}
  template <class... Rest>
  VHostedPage(VPageHost<Page> host, int templateId, const QString& caption, std::span<const VControlSpec> controls,
              Rest&&... rest)
    requires std::derived_from<Page, VMerovanDataNestedPropPage>
      : Page(templateId, caption, controls, host, std::forward<Rest>(rest)...) {}
};

// A page over a page base of its own (a list page's, a row list's) whose data is of one type: it
// gives the data as that type (null for a data of another type), the rest is the page base's.
template <class PageBase, class DataT>
class VTypedDataPage : public PageBase {
 public:
  using PageBase::PageBase;
  DataT* Data() const { return this->template DataAs<DataT>(); }
};
