#pragma once
// What an entry of the object usage trees stands for: the element of a kind a user opens (a
// signal, constant, port interface, component type, port prototype, component prototype, ECU
// project or mode declaration group) that holds the entry, and the go-to that takes the user to
// the place of the use: the editor concerned opens where there is one, and the select-items
// notifications bring the used element into view and select the entry's element.
#include <memory>

#include "core/object/command_item.h"
#include "core/object/data_item.h"
#include "core/object/menu.h"
#include "core/object/notify_message.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

class VCommandItemObjectUsage {
 public:
  // The item of an entry: the element itself when its kind has an item, else its nearest parent
  // of such a kind; null when there is none (the dialog then offers no go-to for the entry).
  static std::unique_ptr<VCommandItemObjectUsage> Create(mr::objsrv::IElement* object);

  int Kind() const { return kind_; }
  mr::com::ComPtr<mr::objsrv::IElement> Element() const { return element_; }
  // The element whose usage the tree shows (the tree's root).
  void SetUsedObject(mr::objsrv::IElement* used);
  // Whether the go-to takes the user anywhere for this entry.
  bool CanShowUsage() const;
  // The go-to: opens the editor concerned and sends the select-items notifications.
  void ShowUsage();
  // The entry's element's own command item (the library's for its kind), whose menu the entry
  // offers; null when the kind has none.
  VSmartPtr<VCommandItem> ElementItem() const;
  // Keeps of an element item's menu what the usage dialog offers, which only reads: open,
  // object usage, connector tracing, the XML exports and the properties.
  static void KeepUsageCommands(VMenu* menu);

  // Broadcasts the activate-tab and the select-items notification of the target, the entry's
  // element added to the latter.
  void NavigateTo(const VTabInfo& target);

 private:
  VCommandItemObjectUsage(int kind, mr::com::ComPtr<mr::objsrv::IElement> element);
  bool IsTopLevel() const;
  void ShowPrototypeUsage();
  int kind_;
  mr::com::ComPtr<mr::objsrv::IElement> element_;
  VSmartPtr<VDataItem> item_;
  VSmartPtr<VDataItem> used_;
};
