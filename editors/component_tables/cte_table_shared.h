#pragma once
// What the component type's table views share: reads of the rows' data and the texts of the
// tables.
#include "editors/component_tables/cte_table_views.h"
#include "dialogs/nvblocks/nv_block_descriptor_data.h"
#include "dialogs/nvblocks/nv_ports_assistant.h"
#include "dialogs/nvblocks/nv_block_descriptor_sheet.h"
#include "dialogs/nvblocks/nv_strings.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <set>
#include <tuple>
#include "app/application.h"
#include "core/bo/model_access.h"
#include "core/object/command_item.h"
#include "core/object/data_manager.h"
#include "core/object/dialog_config.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/property_messages.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/calibration_parameter_sheet.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/components/per_instance_memory_sheet.h"
#include "dialogs/framework/dialog_strings.h"
#include "core/object/data_item_kinds.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/runnables/behaviour_dialogs.h"
#include "dialogs/runnables/sent_data_access.h"
#include "dialogs/runnables/runnable_data.h"
#include "dialogs/framework/select_dialog.h"
#include "dialogs/runnables/runnable_sheets.h"
#include "editors/component_type/cte_views.h"
#include "platform/gui/splitter_wnd.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/roles.h"
#include "ui/editor_doc.h"
#include "util/unique_names.h"
#include "util/output_messages.h"
#include "platform/gui/popup_menu.h"
#include "editors/component_tables/cte_table_strings.h"
#include "core/bo/short_names.h"
#include "dialogs/ports/server_runnables.h"
#include "dialogs/runnables/runnable_strings.h"
#include "util/message_box_codes.h"
#include "util/message_box_runner.h"

namespace cte_table_detail {

using mr::com::ComPtr;
using mr::objsrv::IElement;
namespace os = mr::objsrv;
namespace ct = cte_table;

// The splitter's page strip beside the view: it knows the type shown (a prototype's type in the
// structure explorer).
inline VCTEPageStrip* TableStripOf(QWidget* view) {
  auto* splitter = view ? qobject_cast<VSplitterWndEx*>(view->parentWidget()) : nullptr;
  return splitter ? qobject_cast<VCTEPageStrip*>(splitter->GetExistingPane(0)) : nullptr;
}

template <class T>
inline std::vector<VDialogData*> Pointers(const std::vector<VSmartPtr<T>>& list) {
  std::vector<VDialogData*> out;
  for (const auto& e : list) out.push_back(e.Get());
  return out;
}

// The kind of a message item's object, -1 without one.
inline int ItemKind(VDataItem* item) {
  ComPtr<IElement> e = item ? item->GetObject() : nullptr;
  return e ? vmodel::TypeId(e.Get()) : -1;
}

// The component type that holds an element of a table (its nearest owner that is one).
inline ComPtr<IElement> OwningType(IElement* element) {
  ComPtr<IElement> e = element;
  while (e) {
    if (bo::Answers<os::IComponentType>(e.Get())) return e;
    ComPtr<IElement> parent;
    if (FAILED(e->GetParent(&parent))) return nullptr;
    e = parent;
  }
  return nullptr;
}

inline bool SameElement(IElement* a, IElement* b) { return a && b && vmodel::Key(a) == vmodel::Key(b); }

constexpr int kCategoryNode = 19, kElementNode = 20;
constexpr int kImageFilled = 77, kImageEmpty = 78;

// "Select Objects" over the candidates (several, no "none"), then the access mode of the chosen
// inter-runnable variables (else exclusive areas) as the runnables' use of them; false when
// cancelled or nothing is chosen.
inline bool ChooseAccessedObjects(QWidget* parent, const VDataItemSet& candidates, bool variables, VDataItemSet* chosen,
                                  int* use) {
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(false);
  config->SetOffersNone(false);
  VDataItemSelectDlg select(parent, &candidates, config);
  select.SetTitle(QStringLiteral("Select Objects"));
  if (select.DoModal() != IDOK || select.GetResult().empty()) return false;
  if (variables) {
    VSelectIRVAccessModeDlg mode(parent);
    if (mode.DoModal() != IDOK) return false;
    *use = mode.mode;
  } else {
    VSelectEAAccessModeDlg mode(parent);
    if (mode.DoModal() != IDOK) return false;
    *use = VSelectEAAccessModeDlg::UsageOfMode(mode.mode);
  }
  *chosen = select.GetResult();
  return true;
}

inline QAction* AddCommand(QMenu* menu, int id, const QString& text) {
  QAction* a = menu->addAction(text);
  a->setData(id);
  return a;
}

// The selected rows of a table: the generic commands of their elements; the table builds the menu.
class VTableRowsCommandItem : public VCommandItem {
 public:
  using VCommandItem::VCommandItem;
  bool BuildContextMenu(VMenu*) override { return true; }
};

// The component type of a table as the target of the base's paste: it takes copied elements of
// the table's kind, from this component type or any other.
class VTableAdoptCommandItem : public VCommandItem {
 public:
  VTableAdoptCommandItem(const VSmartPtr<VDataItem>& owner, int kind) : VCommandItem(owner, nullptr, nullptr), kind_(kind) {}
  bool BuildContextMenu(VMenu*) override { return true; }
  bool AcceptsChild(const VSelectionEntry& entry) override { return entry.object && entry.object->GetTypeId() == kind_; }
  // Whether the clipboard holds an element the table takes.
  bool HasAdoptable() {
    int sourceFlag = 0;
    VSelection pasted;
    if (!GetDataManager()->ReadSelectionFromClipboard(sourceFlag, pasted)) return false;
    for (const VSelectionEntry& e : pasted)
      if (AcceptsChild(e)) return true;
    return false;
  }

 private:
  int kind_;
};

}  // namespace cte_table_detail
