#pragma once
// A page that lists sub-elements and shows the selected one in a nested sheet
// beside the list. It owns one nested sheet per kind of sub-element (index 0 is
// the placeholder: nothing selected), keeps them over its frame control 16192
// and shows only the current one, and routes the edit commands, Show In and its
// context menu to the command item of the selection.
//
// A derived page declares the frame in its control table ({16192, VCtl::Frame,
// ...}), adds its sheets with AddSheet, and on a selection change calls
// SelectSheet; its ControlsToData calls CommitCurrentSheet, so that OK and
// Apply of the outer sheet take over the nested input.
#include <QApplication>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <array>
#include <utility>
#include <vector>

#include "core/gui/object/qt_clipboard.h"
#include "core/object/command_item.h"
#include "core/object/menu.h"
#include "dialogs/framework/nested_sheet.h"
#include "platform/gui/popup_menu.h"
#include "platform/gui/wnd_base.h"
#include "ui/editor_views.h"

namespace nested_page {
inline constexpr int kSheetFrame = 16192;

// A button of a list page, in its row under the list.
struct ListButton {
  int id;
  const char* text;
};
// The control table of a list page with the nested sheet of the selection beside it: the list
// (or the frame that holds it) over one row of its buttons, and the sheet's frame beside both.
// A list that takes a share of the spare width (listTakesWidth) spans a column more than its
// buttons, and the frame covers the buttons' row too.
template <std::size_t N>
constexpr std::array<VControlSpec, N + 2> ListBesideSheetControls(int listId, VCtl listKind, const char *listText,
                                                                   const ListButton (&buttons)[N],
                                                                   bool listTakesWidth = false) {
  const int columns = int(N) + (listTakesWidth ? 1 : 0);
  std::array<VControlSpec, N + 2> controls{};
  controls[0] = {listId, listKind, listText, 0, 0, columns, listTakesWidth ? kAnchorStretchX | kAnchorStretchY : kAnchorStretchY};
  controls[1] = {kSheetFrame, VCtl::Frame, "", 0, columns, 1, kAnchorStretchX | kAnchorStretchY, {}, 0, listTakesWidth ? 2 : 1};
  for (std::size_t i = 0; i < N; ++i)
    controls[i + 2] = {buttons[i].id, VCtl::Button, buttons[i].text, 1, int(i), 1, kAnchorMoveY};
  return controls;
}
inline constexpr int kShowInFirst = ::kShowInFirst;
inline constexpr int kShowInLast = ::kShowInLast;
// The commands the page hands to the command item of its selection.
inline constexpr unsigned kRoutedCommands[] = {
    cmd::kCopy, cmd::kPaste, cmd::kDelete, cmd::kAdminData, cmd::kAssignToFunction, cmd::kSelectionProperties};
bool IsRoutedCommand(int id);
// The frame takes the page's spare room; a sheet added to it lies exactly over
// it.
void PrepareFrame(QWidget *page, QWidget *frame);
void PlaceSheet(QWidget *frame, QWidget *sheet);
// True while the view around the widget fills itself for the first time.
bool IsInViewInitialUpdate(const QWidget *w);
// The active page of the property sheet around the page, or null.
const QWidget *ActivePageAround(const QWidget *page);
}  // namespace nested_page

class VAdvancedListCtrl;
class VDialogData;

// The rows of a list of children beside their nested sheet: each row holds its child (a dialog
// data the page's data owns) beside its texts.
namespace child_rows {
// The child of a row (null past the rows).
VDialogData *ChildOf(const VAdvancedListCtrl *list, int row);
// Appends a row for the child, its first column's text given; answers the row.
int Append(VAdvancedListCtrl *list, VDialogData *child, const QString &text);
// Whether the rows hold the children, in their order.
bool HoldInOrder(const VAdvancedListCtrl *list, const std::vector<VDialogData *> &children);
// Whether the rows hold the children, each once, in any order (a sorted list).
bool HoldAll(const VAdvancedListCtrl *list, const std::vector<VDialogData *> &children);
}  // namespace child_rows

template <class Page>
class VMerovanDataNestedPropSheetPropPage : public Page, public VINestedSheetHost {
 public:
  // The arguments of the page base: (dialog data, template id, caption,
  // controls, outer notify parent) on a top-level page, (template id, caption,
  // controls, outer notify parent) on a nested one.
  template <class... Args>
  explicit VMerovanDataNestedPropSheetPropPage(Args &&...args) : Page(std::forward<Args>(args)...) {
    frame_ = this->Control(nested_page::kSheetFrame);
    if (frame_) nested_page::PrepareFrame(this, frame_);
    this->SetControlAnchor(nested_page::kSheetFrame, kAnchorStretchX | kAnchorStretchY);
    AddSheet(new VMerovanDataNestedNoCtxPropSheet);
  }
  ~VMerovanDataNestedPropSheetPropPage() override = default;

  // Adds the sheet of one kind of sub-element; the page owns it. Answers its
  // index.
  int AddSheet(VMerovanDataNestedPropSheet *sheet) {
    sheets_.push_back(sheet);
    CreateSheetWindow(sheet);
    HideInactiveSheets();
    return int(sheets_.size()) - 1;
  }
  int SheetCount() const { return int(sheets_.size()); }
  VMerovanDataNestedPropSheet *Sheet(int index) const {
    return index >= 0 && index < SheetCount() ? sheets_[index] : nullptr;
  }
  int GetCurrentSheetIndex() const { return current_; }
  void SetCurrentSheetIndex(int index) { current_ = Sheet(index) ? index : 0; }
  VMerovanDataNestedPropSheet *GetCurrentNestedSheet() const override { return Sheet(current_); }
  // The page the current nested sheet shows (null for none): where a list page passes the
  // exchanges that do not complete.
  VMerovanDataNestedPropPage *ShownNestedPage() const {
    VMerovanDataNestedPropSheet *s = GetCurrentNestedSheet();
    return s ? dynamic_cast<VMerovanDataNestedPropPage *>(s->GetActivePage()) : nullptr;
  }

  // Shows the sub-element's dialog data in the sheet of its kind (null data:
  // nothing selected).
  void SelectSheet(int index, const VSmartPtr<VDialogData> &data) {
    if (!data || !Sheet(index)) {
      if (VMerovanDataNestedPropSheet *s = GetCurrentNestedSheet()) s->SetDlgData(nullptr);
      current_ = 0;
      HideInactiveSheets();
      return;
    }
    if (index != current_)
      if (VMerovanDataNestedPropSheet *old = GetCurrentNestedSheet()) old->SetDlgData(nullptr);
    Sheet(index)->SetDlgData(data);
    current_ = index;
    Sheet(index)->UpdatePages();
    HideInactiveSheets();
  }
  // Shows the sub-element in the sheet of its kind, rebuilt in one paint; false when that sheet
  // shows it already.
  bool ShowSubElement(int index, const VSmartPtr<VDialogData> &data) {
    VMerovanDataNestedPropSheet *s = Sheet(index);
    if (!s || (GetCurrentNestedSheet() == s && s->GetDlgData().Get() == data.Get())) return false;
    s->setUpdatesEnabled(false);
    SelectSheet(index, data);
    s->setUpdatesEnabled(true);
    s->update();
    return true;
  }
  // Takes the input of the current nested sheet into its dialog data; false
  // keeps the user here. OK or Apply may have pulled this page from behind
  // another one: on a refusal it comes to the front with the control that
  // refused (the nested sheet focused it).
  bool CommitCurrentSheet() {
    VMerovanDataNestedPropSheet *s = GetCurrentNestedSheet();
    if (!s || !s->GetDlgData() || s->CommitAndValidate()) return true;
    if constexpr (requires { this->GetSheet(); }) {
      // This page, not another one that holds a control of the same id.
      if (auto *sheet = this->GetSheet()) sheet->ActivatePage(this, s->focusWidget());
    } else if (auto *sheet = this->GetNestedSheet()) {
      sheet->ActivateControl(ControlId(s->focusWidget()));
    }
    return false;
  }

  void Refresh() override {
    if (VMerovanDataNestedPropSheet *s = GetCurrentNestedSheet()) s->SetDlgData(nullptr);
    current_ = 0;
    Page::Refresh();
    if (VMerovanDataNestedPropSheet *s = GetCurrentNestedSheet()) s->UpdatePages();
    HideInactiveSheets();
  }

  bool CreateSheetWindow(VMerovanDataNestedPropSheet *sheet) {
    if (!sheet) return false;
    // Without the frame the page has no place for sheets: they stay hidden (and
    // owned by it).
    nested_page::PlaceSheet(frame_ ? frame_ : this, sheet);
    if (!frame_) sheet->hide();
    return frame_ != nullptr;
  }
  // Every sheet lies over the frame; the layout of the frame keeps them there
  // when it resizes.
  void LayoutSheets() {
    if (!frame_) return;
    for (VMerovanDataNestedPropSheet *s : sheets_) s->setGeometry(frame_->rect());
  }
  void HideInactiveSheets() {
    for (int i = 0; i < SheetCount(); ++i)
      if (i != current_) sheets_[i]->hide();
    if (VMerovanDataNestedPropSheet *s = GetCurrentNestedSheet(); s && frame_) s->show();
    LayoutSheets();
  }
  bool IsViewInitialUpdate() const { return nested_page::IsInViewInitialUpdate(this); }

  // The selected sub-elements, their command item and the object of the Show In
  // menu.
  virtual void GetSelection(VSelection &selection) {}
  virtual VSmartPtr<VCommandItem> CreateCommandItem(const VSelection &selection) { return nullptr; }
  virtual VSmartPtr<VDataItem> GetShowInItem() { return nullptr; }

  bool OnCmdMsg(int id, int code) override {
    if (routing_) return false;
    // With the focus in the current nested sheet, its active page gets the
    // command first.
    VMerovanDataNestedPropSheet *current = GetCurrentNestedSheet();
    QWidget *w = QApplication::focusWidget();
    while (w && w != this && w != current) w = w->parentWidget();
    if (w && w == current) {
      const bool saved = std::exchange(routing_, true);
      const bool handled = current->OnCmdMsg(id, code);
      routing_ = saved;
      if (handled) return true;
    }
    const bool saved = std::exchange(routing_, true);
    const bool handled = code == 0 ? OnCommand(id) : OnUpdateCommand(id);
    routing_ = saved;
    return handled;
  }

 protected:
  // The command: true when the command item carried it out (or there is nothing
  // to do it on).
  bool OnCommand(int id) {
    if (id >= nested_page::kShowInFirst && id <= nested_page::kShowInLast) return ShowIn(id);
    if (!nested_page::IsRoutedCommand(id)) return false;
    if (!this->GetDlgData()) return true;
    VSelection selection;
    GetSelection(selection);
    VSmartPtr<VCommandItem> item = CreateCommandItem(selection);
    if (!item || !item->IsEnabled(unsigned(id))) return false;
    return item->Execute(unsigned(id), nullptr);
  }
  // The update query: true when the command is enabled here.
  bool OnUpdateCommand(int id) {
    if (id >= nested_page::kShowInFirst && id <= nested_page::kShowInLast) return bool(GetShowInItem());
    if (!nested_page::IsRoutedCommand(id)) return false;
    if (nested_page::ActivePageAround(this) != this || !this->GetDlgData()) return false;
    VSelection selection;
    GetSelection(selection);
    VSmartPtr<VCommandItem> item = CreateCommandItem(selection);
    return item && item->IsEnabled(unsigned(id));
  }
  bool ShowIn(int id) {
    VSmartPtr<VDataItem> target = GetShowInItem();
    if (!target) return false;
    VSmartPtr<VCommandItem> item = CreateCommandItem(VSelection());
    if (!item) return false;
    return item->ShowIn(int(item->GetShowInSource()), unsigned(id), target, nullptr);
  }

  void contextMenuEvent(QContextMenuEvent *event) override {
    event->accept();
    // Without a command item there is no menu.
    VSmartPtr<VCommandItem> item = CreateCommandItem(VSelection());
    RunCommandItemMenu(this, item.Get(), item ? GetShowInItem() : VSmartPtr<VDataItem>(), event->globalPos(),
                       [this](int id, int code) { return OnCmdMsg(id, code); });
  }

  // Copy, paste and delete that no control of the page took go to the
  // selection's command item.
  void keyPressEvent(QKeyEvent *event) override {
    int id = 0;
    if (event->matches(QKeySequence::Copy))
      id = int(cmd::kCopy);
    else if (event->matches(QKeySequence::Paste))
      id = int(cmd::kPaste);
    else if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier)
      id = int(cmd::kDelete);
    if (id && OnCmdMsg(id, -1) && OnCmdMsg(id, 0)) {
      event->accept();
      return;
    }
    Page::keyPressEvent(event);
  }

 private:
  QWidget *frame_ = nullptr;
  std::vector<VMerovanDataNestedPropSheet *> sheets_;
  int current_ = 0;
  bool routing_ = false;
};
