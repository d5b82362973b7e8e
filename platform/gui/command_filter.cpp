/*
 * Decides whether a command id is currently held back. The id sets are filled once, when the
 * single list is first asked for, and stay fixed; SetActive only flips their switches, and
 * IsCommandFiltered looks an id up in the sets switched on.
 */
#include "platform/gui/command_filter.h"

namespace {
// Help and information.
constexpr int kGroupA[] = {57670, 32820, 57664, 57669, 57671};
// Window arrangement and docking modes.
constexpr int kGroupB[] = {57648, 57650, 57651, 57649, 32772, 32771, 32773};
// Tool bars, status bar and panes.
constexpr int kGroupC[] = {59392, 59399, 59400, 59401, 59402, 59393, 32792, 32793, 32794};
}  // namespace

VCommandFilterList::VCommandFilterList() {
  for (int id : kGroupA) sets_[0].ids.insert(id), sets_[1].ids.insert(id);
  for (int id : kGroupB) sets_[0].ids.insert(id), sets_[1].ids.insert(id);
  for (int id : kGroupC) sets_[0].ids.insert(id);
}

void VCommandFilterList::SetActive(int mask) {
  sets_[0].on = (mask & 1) != 0;
  sets_[1].on = (mask & 2) != 0;
  anyOn_ = sets_[0].on || sets_[1].on;
}

bool VCommandFilterList::IsBlocked(int commandId) const {
  // With both switches off no set is searched. With mask 2 only set 1 is, so 57670 is blocked
  // while 59392 passes.
  if (!anyOn_) return false;
  for (const Set& s : sets_)
    if (s.on && s.ids.contains(commandId)) return true;
  return false;
}

VCommandFilterList& GetCommandFilters() {
  static VCommandFilterList list;
  return list;
}

bool IsCommandFiltered(int commandId, int notifyCode) {
  return (notifyCode == 0 || notifyCode == -1) && GetCommandFilters().IsBlocked(commandId);
}
