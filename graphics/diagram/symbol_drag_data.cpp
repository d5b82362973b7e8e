#include "graphics/diagram/symbol_drag_data.h"

#include <algorithm>
#include <new>
#include <set>

#include "graphics/diagram/graphic_model.h"

using mr::canvas::Archive;
using mr::canvas::ArchiveError;
using mr::canvas::Component;

namespace {
// A version of our own ahead of the data, so that a later form is told apart.
constexpr std::int32_t kSymbolDragDataVersion = 1;

void WriteSymbols(Archive& ar, const std::vector<Component*>& symbols) {
  ar.WriteInt32(static_cast<std::int32_t>(symbols.size()));
  for (const Component* c : symbols) ar.WriteObject(c);
}

// The symbols of one list, each once; a part of another symbol is refused.
std::vector<Component*> ReadSymbols(Archive& ar, std::set<Component*>* seen) {
  const std::int32_t n = ar.ReadCount(2);
  std::vector<Component*> out;
  for (std::int32_t i = 0; i < n; ++i)
    if (Component* c = ar.ReadObjectAs<Component>()) {
      if (c->IsOwned() || c->ParentComponent()) throw ArchiveError("a dragged symbol is also a part");
      if (seen->insert(c).second) out.push_back(c);
    }
  return out;
}
}  // namespace

QByteArray WriteSymbolDragData(QPoint press, const std::vector<Component*>& neighbours, const std::vector<Component*>& moved) {
  QByteArray out;
  try {
    Archive ar(&out);
    ar.WriteInt32(kSymbolDragDataVersion);
    ar.WriteInt32(press.x());
    ar.WriteInt32(press.y());
    WriteSymbols(ar, neighbours);
    WriteSymbols(ar, moved);
    ar.Flush();
  } catch (const ArchiveError&) {
    out.clear();
  } catch (const std::bad_alloc&) {
    out.clear();
  }
  return out;
}

VSymbolDragData::~VSymbolDragData() { Clear(); }

void VSymbolDragData::Clear() {
  neighbours_.clear();
  moved_.clear();
  // Connectors first (they hold on to the ports of the symbols they join), then the rest.
  std::vector<mr::canvas::ArchiveObject*> held = std::move(held_);
  held_.clear();
  std::stable_partition(held.begin(), held.end(),
                        [](mr::canvas::ArchiveObject* o) { return dynamic_cast<mr::canvas::LinkComponent*>(o) != nullptr; });
  for (mr::canvas::ArchiveObject* o : held) delete o;
}

bool VSymbolDragData::Take(Component* c) {
  auto it = std::find(held_.begin(), held_.end(), static_cast<mr::canvas::ArchiveObject*>(c));
  if (!c || it == held_.end()) return false;
  held_.erase(it);
  c->SetOwned(false);
  std::erase(neighbours_, c);
  std::erase(moved_, c);
  return true;
}

bool VSymbolDragData::Read(const QByteArray& bytes) {
  Clear();
  InitDiagramModelClasses();
  Archive ar(bytes);
  try {
    if (ar.ReadInt32() != kSymbolDragDataVersion) throw ArchiveError("drag data of another version");
    const int x = ar.ReadInt32();
    press_ = QPoint(x, ar.ReadInt32());
    std::set<Component*> seen;
    neighbours_ = ReadSymbols(ar, &seen);
    moved_ = ReadSymbols(ar, &seen);
    if (ar.Position() != ar.Size()) throw ArchiveError("bytes after the drag data");
  } catch (const ArchiveError&) {
    neighbours_.clear();
    moved_.clear();
    ar.DeleteUnowned();
    return false;
  } catch (const std::bad_alloc&) {
    neighbours_.clear();
    moved_.clear();
    ar.DeleteUnowned();
    return false;
  }
  // The data holds what no part holds; held objects count as owned, so that no diagram takes
  // one unasked.
  for (mr::canvas::ArchiveObject* o : ar.CreatedObjects())
    if (!o->IsOwned()) held_.push_back(o);
  for (mr::canvas::ArchiveObject* o : held_) o->SetOwned(true);
  return true;
}
