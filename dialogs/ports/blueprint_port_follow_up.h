#pragma once
// What a paste or drop owes the blueprints it brings: a port made from a port prototype
// blueprint, or copied from a port derived from one, is recorded as derived from that blueprint
// in the workspace's default blueprint mapping set. Without a writable default set such a paste
// or drop is refused before anything changes (message 7090). The diagrams' symbols, the port
// lists and the diagram pages' own drops all go through these functions.
#include <vector>

#include "core/object/command_item.h"
#include "dialogs/ports/port_strings.h"
#include "platform/com/comptr.h"

namespace mr::objsrv {
class IElement;
}

namespace blueprint_follow_up {

inline constexpr int kNoWritableMappingSet = port_text::kNoDefaultBlueprintMappingSet;

// The blueprint a port was made from: that of its first blueprint mapping whose blueprint is a
// port prototype blueprint; null when there is none. *foreign is set when the port's blueprint
// information holds an entry that is no blueprint mapping.
mr::com::ComPtr<mr::objsrv::IElement> PortBlueprintOf(mr::objsrv::IElement* port, bool* foreign = nullptr);

// Whether a paste or drop of the sources, in order, may go on: true when none is a port
// prototype blueprint or a port derived from one, or when the default set is writable; else
// message 7090 (once) and false. A port whose blueprint information holds an entry that is no
// blueprint mapping refuses it without a message.
bool ApproveSources(const std::vector<mr::com::ComPtr<mr::objsrv::IElement>>& sources);
bool ApproveSources(const VDataItemList& sources);

// The mapping of a new port in the default set to the blueprint it comes from: the source
// itself when it is a port prototype blueprint, else the blueprint the source port was made
// from. Null when there is nothing to map, no writable default set, or the set makes none.
mr::com::ComPtr<mr::objsrv::IElement> MapNewPort(mr::objsrv::IElement* source, mr::objsrv::IElement* port);

// Where the ports of a paste or drop onto a diagram symbol go, for their direction.
enum class Place {
  kOwnPort,         // the composition's own port (the structure frame, a drop on its sheet)
  kPrototypeType,   // the type of a component prototype (its block)
  kEditedType,      // the type the port diagram shows
};

// The check of a paste or drop onto a diagram symbol, after the symbol's own: the sources are
// the first group of the first of the objects dropped in a context, the objects pasted in a
// context and the objects copied under the target that has any.
bool ApprovePending(const VCommandItem::PendingChanges& pending);

// The follow-up of a paste or drop onto a diagram symbol, in one change set: each port made in a
// context gets the direction of the place (and of Ctrl, as the paste or drop holds it), and each
// new port made from a blueprint, or copied from a port made from one, its mapping in the
// default set, added to the operation's create message. True.
bool FinishPending(const VCommandItem::PendingChanges& pending, Place place, VCreateNotifyMessage* created,
                   bool ctrlDown);

// The same for one port made from a dropped source (an interface or a blueprint) at the place:
// its direction by the place and the key, and its mapping. Runs inside the caller's change set;
// the mapping made, or null.
mr::com::ComPtr<mr::objsrv::IElement> FollowUpDroppedPort(mr::objsrv::IElement* source, mr::objsrv::IElement* port,
                                                         Place place, bool ctrlDown);

// Whether the paste or drop the item runs holds Ctrl (a paste by Ctrl+V, a drop with Ctrl): by the
// keys given with it, else by the input being handled (the last input event's keys, not the
// keyboard's at this moment).
bool CtrlOf(const VCommandItem& item);

}  // namespace blueprint_follow_up
