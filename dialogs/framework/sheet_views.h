#pragma once
// Editor views that embed property sheets: the table views show a list of sub-elements and a
// nested sheet for the selected one, the property views a whole element sheet. Both fill their
// sheets from the model when they are first shown and again when the model changes what they
// show, and store what the user edits at once, in one change set per edit.
#include <QPointer>
#include <QRect>
#include <vector>

#include "core/object/command_item.h"
#include "core/object/selection.h"
#include "dialogs/framework/nested_sheet.h"
#include "dialogs/framework/nested_sheet_page.h"
#include "dialogs/framework/property_sheet.h"
#include "ui/editor_views.h"
#include "ui/model_follower.h"

// The form's questions answered by an element's dialog data.
class VElementFormData : public VIFormDialogData {
 public:
  explicit VElementFormData(VSmartPtr<VDialogData> data) : data_(std::move(data)) {}
  bool IsReadOnly() override { return data_ && data_->IsReadOnly(); }
  bool IsControlReadOnly(int page, int controlId) override {
    return data_ && data_->IsControlReadOnly(page, controlId);
  }
  bool IsControlVisible(int controlId) override { return !data_ || data_->IsControlVisible(-1, controlId); }
  const VSmartPtr<VDialogData>& Data() const { return data_; }

 private:
  VSmartPtr<VDialogData> data_;
};

// Tells its view when the element the view shows changes or goes: the view then fills its sheet
// again (or shows nothing). Work inside a batch waits for the batch's end.
class VShownElementFollower : public VModelEventFollower {
 public:
  using Changed = std::function<void(bool deleted)>;
  explicit VShownElementFollower(Changed changed) : changed_(std::move(changed)) {}
  // The element to watch (null: none).
  void Watch(mr::objsrv::IElement* element);

 protected:
  void OnCreated(mr::objsrv::IElement*) override {}
  void OnDeleted(const QString& key) override;
  void OnChanged(mr::objsrv::IElement* element, bool renamed) override;
  void OnMoved(mr::objsrv::IElement* element) override;
  void OnBatchDone() override;

 private:
  void Note(bool deleted);
  Changed changed_;
  QString key_;
  bool pendingChange_ = false;
  bool pendingDelete_ = false;
};

// A form with a list of sub-elements and a nested sheet for the selected one. The view's own
// dialog data is the element whose sub-elements the list shows; a change in the nested sheet is
// validated and stored with that data at once.
class VMerovanDataNestedPropSheetView : public VMerovanDataView {
  Q_OBJECT
 public:
  static constexpr int kSheetPlaceholder = nested_page::kSheetFrame;
  explicit VMerovanDataNestedPropSheetView(QWidget* parent = nullptr);
  ~VMerovanDataNestedPropSheetView() override;

  // The element data of the view (also what its form's control states follow).
  void SetElementData(const VSmartPtr<VDialogData>& data);
  const VSmartPtr<VDialogData>& GetElementData() const { return elementData_; }

  // Appends a nested sheet that the view owns from then on; its index.
  int AddNestedSheet(VMerovanDataNestedPropSheet* sheet);
  int GetNestedSheetCount() const { return int(sheets_.size()); }
  VMerovanDataNestedPropSheet* GetNestedSheet(int index) const;
  VMerovanDataNestedPropSheet* GetCurrentNestedSheet() const { return GetNestedSheet(current_); }
  int GetCurrentSheetIndex() const { return current_; }
  // Out-of-range indexes become 0. Shows only the current sheet.
  void SetCurrentSheetIndex(int index);
  // Shows the sheet at the index over the dialog data of a sub-element (null: nothing selected,
  // the placeholder sheet). The sheet loads the data from the model; what the model changes of
  // that sub-element later is loaded again.
  void ShowNestedSheet(int index, const VSmartPtr<VDialogData>& data);
  void HideInactiveSheets();
  // Where the sheets go; derived forms put it into their layout.
  QWidget* SheetPlaceholder() const { return placeholder_; }

  void Reinitialize() override;
  void NotifySheet(int first, int second) override {}

  // The selection the commands act on (default: none), the command item for a selection (default
  // none) and the item the "Show in" entries are for.
  virtual void GetSelection(VSelection& selection) {}
  virtual VSmartPtr<VCommandItem> CreateCommandItem(const VSelection& selection) { return nullptr; }
  virtual VSmartPtr<VDataItem> GetSelectedItem() = 0;

  bool OnCmdMsg(int id, int code) override;
  bool CanLeave(int message) override;
  // A nested sheet reports a change: with store set it is validated and stored at once. While
  // the keys of an edit make its text, a refusal of the check waits without a box ("" or a
  // sibling's name on the way to the name typed): the model keeps what was stored last.
  void SetModified(bool modified, bool store) override;
  // Before the user leaves the element: the input whose refusal waited is stored now, or refused
  // with its message and its control focused (false: the user stays).
  bool StoreWaitingInput();

 protected:
  void DoInitialUpdate() override;
  bool OnViewCommand(int id, int code) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void PlaceSheets();
  bool RunItemCommand(unsigned id, int code);
  bool RunShowIn(unsigned id, int code);

  VSmartPtr<VDialogData> elementData_;
  std::vector<VMerovanDataNestedPropSheet*> sheets_;
  QWidget* placeholder_;
  VShownElementFollower follower_;
  int current_ = 0;
  bool routing_ = false;
  bool storing_ = false;
  bool waiting_ = false;  // the keys' input was refused without a box and is not stored
};

// A form that embeds a whole element sheet. The first sheet is the placeholder ("No properties
// available"); the sheet of the view's element comes from CreateItemSheet. The pages store every
// change at once; what the model changes elsewhere is loaded into the sheet again.
class VDlgPropertyView : public VEditorView {
  Q_OBJECT
 public:
  static constexpr int kSheetPlaceholder = 16283;
  // The embedded sheet lies this far left of and above the placeholder, and is this much wider
  // and higher than it, so that its page area lines up with the placeholder.
  static constexpr int kSheetLeft = 8, kSheetTop = 6, kSheetExtraWidth = 16, kSheetExtraHeight = 14;

  explicit VDlgPropertyView(QWidget* parent = nullptr);
  ~VDlgPropertyView() override;

  // Appends a sheet that the view owns from then on; its index.
  int AddSheet(VMerovanDataPropSheet* sheet);
  int GetSheetCount() const { return int(sheets_.size()); }
  VMerovanDataPropSheet* GetSheet(int index) const;
  VMerovanDataPropSheet* GetCurrentSheet() const { return GetSheet(current_); }
  VSmartPtr<VDialogData> GetCurrentSheetData() const;
  int GetCurrentSheetIndex() const { return current_; }
  // Out-of-range indexes become 0. The sheet opens (its data loaded) when it has no window yet.
  void SetCurrentSheetIndex(int index);
  void HideInactiveSheets();
  QWidget* SheetPlaceholder() const { return placeholder_; }

  // Shows the sheet of the item: a new one from CreateItemSheet (the placeholder when there is
  // none or it cannot open). Null shows the placeholder.
  void ShowItem(const VSmartPtr<VDataItem>& item);
  // Reloads the current sheet from the model, unless it is storing what the user typed.
  void RefreshSheet();

  bool IsShowingItem(VDataItem* item) override;
  bool OnCmdMsg(int id, int code) override;
  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;

 protected:
  // The sheet that edits the item (the view owns it), or null when the view has none for it.
  virtual VMerovanDataPropSheet* CreateItemSheet(const VSmartPtr<VDataItem>& item) { return nullptr; }
  void DoInitialUpdate() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool OpenSheet(VMerovanDataPropSheet* sheet);
  void LayoutSheets();
  void Follow();

  std::vector<VMerovanDataPropSheet*> sheets_;
  QWidget* placeholder_;
  VShownElementFollower follower_;
  int current_ = 0;
};
