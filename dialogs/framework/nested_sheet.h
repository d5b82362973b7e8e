#pragma once
// Property sheets inside a page: a sub-element of the element a dialog edits (a
// runnable, a record element, a scale) is shown in a child sheet beside the
// list that selects it. The child sheet has no OK or Apply of its own and never
// stores: its pages move their values into its dialog data, it validates that
// data and reports every change to the page that owns it, whose sheet stores
// everything in its one change set (so its Cancel also reverts what the child
// changed). The placeholders show "No properties available" while nothing is
// selected.
#include <QString>
#include <span>
#include <utility>
#include <vector>

#include "dialogs/framework/property_sheet.h"

class QLineEdit;
class QPlainTextEdit;
class VMerovanDataNestedPropSheet;

// Gives the page's spare room to the row of the control (a field or frame that
// fills the page).
void StretchControlRow(QWidget *page, QWidget *control);

// A page that hosts nested sheets (one per kind of sub-element it lists); the
// nested sheet reaches the sheet shown for the current selection through it.
class VINestedSheetHost {
 public:
  virtual ~VINestedSheetHost() = default;
  virtual VMerovanDataNestedPropSheet *GetCurrentNestedSheet() const = 0;
  // Command routing: true when handled; code 0 is the command, -1 its update
  // query.
  virtual bool OnCmdMsg(int id, int code) = 0;
};

// Base of every page shown in a nested sheet. The sheet gives it its dialog
// data.
class VMerovanDataNestedPropPage : public VDataPageBase {
  Q_OBJECT
 public:
  VMerovanDataNestedPropPage(int templateId, const QString &caption, std::span<const VControlSpec> controls,
                             VNotifyParent *outerNotifyParent = nullptr);
  ~VMerovanDataNestedPropPage() override;

  void SetDlgData(const VSmartPtr<VDialogData> &data) { data_ = data; }
  VMerovanDataNestedPropSheet *GetNestedSheet() const { return sheet_; }
  void SetNestedSheet(VMerovanDataNestedPropSheet *sheet) { sheet_ = sheet; }
  // The modal element sheet of the outer notify parent, or null.
  VMerovanDataPropSheet *GetOuterSheet() const;
  // The page's index in its nested sheet (0 outside one).
  int PageIndex() const override;

  bool HasControl(int id) const { return Control(id) != nullptr; }
  void FocusControl(int id);

  // Takes the controls' values over into the dialog data (when the data wants
  // its pages committed); false keeps the user on the page. Pages must accept
  // having no dialog data.
  virtual bool CommitData();
  virtual bool ApplyIfModified();
  // Before the page leaves its sheet; pages with windows of their own release
  // them here.
  virtual bool ReleaseControls() { return true; }
  // Another page of the sheet changed data that this page shows too.
  virtual bool SyncFromSiblings() { return true; }
  virtual bool IsOwnerModified() const;
  void UpdateControlStates() override;
  // Once, before the first DataToControls.
  virtual void OnInitPage() {}
  virtual void Refresh();
  void ShowHideControls();

  // The first display: control states and tool tips, then the values.
  void InitPage();

  bool OnSetActive() override;
  bool OnKillActive() override;
  void SetModified(bool modified, bool applyNow) override;

  // The reference groups' select, as on a top-level page; their sheets open
  // modal over the outer sheet.
  bool SelectReference(int editId) override;

 protected:
  bool event(QEvent *event) override;
  bool IsRebuilding() const;
  void Fill(bool complete);
  QWidget *ReferenceSheetParent() override;
  void KeepUserOn(QWidget *control, int id) override { FocusControl(id); }

 private:
  VNotifyParent *outer_;
  VMerovanDataNestedPropSheet *sheet_ = nullptr;
};

// A placeholder page over either page base: it shows no data, so it moves none.
template <class Page>
class VNoDataPage : public Page {
 public:
  using Page::Page;
  bool DataToControls(bool) override { return true; }
  bool ControlsToData(bool) override { return true; }
};

// The placeholder page of nested sheets: "No properties available".
class VMerovanDataNestedNoCtxPropPage : public VNoDataPage<VMerovanDataNestedPropPage> {
  Q_OBJECT
 public:
  explicit VMerovanDataNestedNoCtxPropPage(VNotifyParent *outerNotifyParent = nullptr);
};

// A child sheet bound to one dialog data that its owner exchanges when its
// selection changes.
class VMerovanDataNestedPropSheet : public VResizePropSheet, public VIWndBaseImpl {
  Q_OBJECT
 public:
  // owner: the page that hosts the sheet (changes are reported to it); may be
  // null.
  explicit VMerovanDataNestedPropSheet(VNotifyParent *owner = nullptr, QWidget *parent = nullptr);
  ~VMerovanDataNestedPropSheet() override;

  // Adds a page that the sheet owns from then on (also while it is not shown).
  void AddNestedPage(VMerovanDataNestedPropPage *page);
  VMerovanDataNestedPropPage *NestedPage(int index) const;

  const VSmartPtr<VDialogData> &GetDlgData() const { return data_; }
  // The data as its own type (null for a data of another type).
  template <class T>
  T *DataAs() const {
    return dynamic_cast<T *>(data_.Get());
  }
  // Gives the sheet and its pages another dialog data (null: nothing selected,
  // which also clears the sheets nested further in). The pages are not rebuilt:
  // callers follow with UpdatePages.
  void SetDlgData(const VSmartPtr<VDialogData> &data);
  virtual void UpdatePages();
  // Pulls every page into the dialog data and validates it; false when a page
  // refused or the data is invalid (the failing control is then shown and
  // focused).
  virtual bool CommitAndValidate();
  virtual bool SyncOtherPages(VMerovanDataNestedPropPage *except);
  virtual void NotifyParentModified(bool apply);
  virtual bool IsParentModified() const;
  // Takes every page out (derived sheets add the pages that fit the dialog data
  // again).
  virtual bool RemoveAllPages();
  // Loads the dialog data again (when asked) and rebuilds the pages.
  void Reload(bool reloadData);
  bool ActivateControl(int controlId);
  bool IsModelessContext() const;
  void ReleasePageControls();
  bool OnCmdMsg(int id, int code) override;

  VNotifyParent *GetOwner() const { return owner_; }
  bool IsRebuilding() const { return rebuilding_; }
  bool IsValidating() const { return validating_; }
  void SetValidating(bool on) { validating_ = on; }
  // Derived sheets of views that broadcast property notifications switch this
  // on.
  void SetNotifyProperties(bool on) { notifyProperties_ = on; }
  const VSmartPtr<VPropertyNotifyMessage> &GetPropertyNotification() const { return notification_; }

 public slots:
  // Escape inside an embedded sheet does not close it.
  void reject() override {}

 protected:
  VMerovanDataNestedNoCtxPropPage *PlaceholderPage() const { return placeholder_; }
  void keyPressEvent(QKeyEvent *event) override;

 private:
  VSmartPtr<VPropertyNotifyMessage> notification_;
  VSmartPtr<VDialogData> data_;
  VNotifyParent *owner_;
  VMerovanDataNestedNoCtxPropPage *placeholder_;
  std::vector<VMerovanDataNestedPropPage *> owned_;
  int savedActive_ = 0;
  bool notifyProperties_ = false;
  bool rebuilding_ = false;
  bool validating_ = false;
  bool routing_ = false;
};

// The nested sheet without dialog data: always its one placeholder page.
class VMerovanDataNestedNoCtxPropSheet : public VMerovanDataNestedPropSheet {
  Q_OBJECT
 public:
  explicit VMerovanDataNestedNoCtxPropSheet(QWidget *parent = nullptr);
  bool RemoveAllPages() override;
};

// The placeholder page of top-level sheets.
class VMerovanDataNoCtxPropPage : public VNoDataPage<VMerovanDataPropPage> {
  Q_OBJECT
 public:
  explicit VMerovanDataNoCtxPropPage(VNotifyParent *notifyParent = nullptr);
};

// A top-level sheet without dialog data and its one placeholder page (what a
// property view shows while nothing is selected).
class VMerovanDataNoCtxPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  VMerovanDataNoCtxPropSheet();
};

// A nested sheet whose pages are made once and added again after each RemoveAllPages (the sheets
// beside a list of an owner's children): the shown child's pages, its property changes reported
// to the owner that hosts the sheet. The derived sheet makes the pages in its constructor and
// hands them over in their order (SetPages); Shows leaves out a page the current data lacks.
class VFixedPagesNestedSheet : public VMerovanDataNestedPropSheet {
 public:
  explicit VFixedPagesNestedSheet(VNotifyParent *owner) : VMerovanDataNestedPropSheet(owner) { SetNotifyProperties(true); }
  bool RemoveAllPages() override {
    VMerovanDataNestedPropSheet::RemoveAllPages();
    AddPages();
    return true;
  }

 protected:
  void SetPages(std::vector<VMerovanDataNestedPropPage *> pages) {
    pages_ = std::move(pages);
    AddPages();
  }
  // Whether the page shows for the data now shown (every page by default).
  virtual bool Shows(const VMerovanDataNestedPropPage *) const { return true; }

 private:
  void AddPages() {
    for (VMerovanDataNestedPropPage *page : pages_)
      if (Shows(page)) AddNestedPage(page);
  }
  std::vector<VMerovanDataNestedPropPage *> pages_;
};
