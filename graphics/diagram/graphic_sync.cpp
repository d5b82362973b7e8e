// A diagram brought into step with the design objects it shows: symbols bound again by key,
// symbols made and placed for new design objects, symbols of objects that are gone removed, the
// drawing order renumbered; the older key forms of connections; the delete consent.
#include <algorithm>
#include <initializer_list>
#include <unordered_set>
#include <utility>

#include "graphics/diagram/design_blocks.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/port_layout.h"
#include "graphics/diagram/symbol_drag_data.h"

using namespace mr::canvas;

namespace {

// The owner's one design block of a single-block diagram (the owner itself when it lists none).
VSmartPtr<VBlock> SingleDesignBlockOf(VBlock* owner) {
  std::vector<VSmartPtr<VBlock>> blocks;
  owner->GetDesignBlocks(&blocks);
  return blocks.empty() ? VSmartPtr<VBlock>(owner) : blocks.front();
}

// The side a port without one of its own takes after its design port's class: left for 1.
int SideOfClass(const VObject* design) { return design->GetPortClass() == 1 ? 0 : 1; }

// The parts of a key between "_" characters, split at the first four only.
QStringList GsKeyParts(const QString& key) {
  // A key gives one to five parts, and the last keeps what underscores remain: "a_b_c_d_e_f"
  // becomes a, b, c, d and "e_f". A key without an underscore comes back whole as one part.
  QStringList parts;
  int from = 0;
  for (int i = 0; i < 4; ++i) {
    const int at = key.indexOf(u'_', from);
    if (at < 0) break;
    parts << key.mid(from, at - from);
    from = at + 1;
  }
  parts << key.mid(from);
  return parts;
}

// The positions count from 1, and none may exceed the number of parts, so callers check the size
// first. The order {3, 1, 2, 4} makes "c_a_b_d" of a, b, c, d.
QString GsJoin(const QStringList& parts, std::initializer_list<int> order) {
  QStringList picked;
  for (int i : order) picked << parts[i - 1];
  return picked.join(u'_');
}

}  // namespace

void VGraphicModel::Update(int kind, const QString& oldKey, const QString& newKey) {
  // The owner's permission is taken over before a symbol is touched, because adding and removing
  // symbols treats the modified flag differently on a read-only diagram.
  if (owner_) SetReadOnly(owner_->IsDiagramReadOnly() != 0);
  if (kind == kUpdateOwnerOnly) {
    // The lookup goes by the old key, and a key without component changes nothing but still ends
    // in the notice to the views.
    if (!oldKey.isEmpty() || !newKey.isEmpty()) {
      if (auto c = components_.Find(oldKey)) c->ApplyOwner(owner_.Get());
    } else {
      for (const auto& [key, c] : components_.All()) c->ApplyOwner(owner_.Get());
    }
  } else {
    SynchroniseWithDesign();
  }
  NotifyObservers(0);
}

void VGraphicModel::FollowDesign(int kind) {
  // Both flags are noted first because Update overwrites the permission from the owner and the
  // synchronisation may mark the model modified.
  const bool readOnly = IsReadOnly();
  const bool modified = IsModified() != 0;
  Update(kind, {}, {});
  SetReadOnly(readOnly);
  // A symbol that took the new key of its renamed element is stored under it with the next save.
  SetModified(modified || (std::exchange(rekeyed_, false) && !readOnly));
}

int VGraphicModel::SynchroniseWithDesign() {
  // Without an owner there is nothing to compare with, and the symbols keep their present state.
  if (!owner_) return 0;
  // A sheet that tells what changed since the last synchronisation: only that is compared.
  std::vector<std::pair<int, QString>> changes;
  // The short way needs an earlier synchronisation (a revision other than 0), a sheet rather than
  // a single block, a diagram of the current version, and an owner that can still list its changes
  // since that revision. If one of these fails, everything is compared by key below.
  if (syncedRevision_ != 0 && !owner_->IsSingleBlockOwner() && versions_.IsCurrent() &&
      owner_->GetChangesSince(syncedRevision_, &changes)) {
    ApplyDesignChanges(changes);
    syncedRevision_ = owner_->GetContentRevision();
    return 1;
  }
  // This has to run before the design objects are cleared further down: a rename is recognised by
  // the object a symbol is still bound to.
  if (!owner_->IsSingleBlockOwner() && versions_.IsCurrent()) RekeyRenamedSymbols();
  // The revision is noted before the comparison starts, so that whatever raises it while the
  // symbols are being bound counts as a later change for the next synchronisation.
  syncedRevision_ = owner_->GetContentRevision();
  // From here on a symbol shows a design object again only if one of the steps below binds it, so
  // no binding from the last run survives unnoticed.
  for (const auto& [key, c] : components_.All()) c->ClearDesignObject();
  if (versions_.MigrateDiagram(this)) SetModified(true);
  if (owner_->IsSingleBlockOwner()) {
    const VSmartPtr<VBlock> design = SingleDesignBlockOf(owner_.Get());
    const VGraphicComponentMap& blocks = components_.Blocks();
    if (blocks.size() == 1) {
      VIGraphicComponent* block = blocks.begin()->second.Get();
      // The diagram's one block is refreshed only under the owner's own key. A block standing
      // under another key is left as it is.
      if (block->GetKey() == owner_->GetKeyText()) {
        static_cast<VGraphicBlock*>(block)->BindAndRefresh(design.Get());
        SyncPorts(block);
      }
    } else if (const VSmartPtr<VIGraphicComponent> made = AddDesignBlock(design.Get())) {
      made->MoveTo(QPoint(50, 50));
      FitNewBlock(made.Get());
      if (!placement_ || placement_->StoresNewSingleBlock()) Save();
    }
  } else {
    // The order matters: connectors look up their two end ports in the register, so the blocks
    // with their ports and the delegation ports have to be there first.
    SyncBlocks();
    SyncPorts(nullptr);
    SyncConnections();
  }
  // The upgrade also runs on a read-only diagram, since the permission is tested after it. Only
  // the mark for saving is withheld there.
  if (!versions_.IsCurrent() && versions_.UpgradeComponents(this) && !IsReadOnly()) SetModified(true);
  // The list is swapped for an empty one before the loop, so the plain pointers in it are used
  // once and do not wait for the next synchronisation.
  if (alignNewPorts_)
    for (VInterfaceComponent* p : std::exchange(newPorts_, {})) AlignDelegationPorts(p);
  RenumberDrawingOrder();
  return 1;
}

namespace {
// A component that goes lets go of its design object, and so do the components that go with it
// (a block's ports, the connectors at them), none of which may take anything out of the design.
void ReleaseWithChildren(VIGraphicComponent* c) {
  std::vector<VSmartPtr<VIGraphicComponent>> related;
  c->CollectChildren(&related);
  for (const auto& r : related) r->ClearDesignObject();
  c->ClearDesignObject();
}
}  // namespace

void VGraphicModel::RekeyRenamedSymbols() {
  // Each symbol still bound to what it showed whose key the owner shows no more, beside the
  // object the owner now shows for the same model element under another key: a rename.
  std::vector<std::pair<int, QString>> renamed;
  const auto pair = [&](int category, const std::vector<VSmartPtr<VObject>>& designs, const VGraphicComponentMap& shown) {
    // The keys the sheet shows now. A symbol standing under one of them is no candidate for a
    // rename, since its key is still in use.
    std::unordered_set<QString, VGraphicKeyHash> keys;
    for (const auto& d : designs) keys.insert(d->GetKeyText());
    for (const auto& d : designs) {
      const QString now = d->GetKeyText();
      // Passed over when a symbol already has the new key, or when the owner answers the key with
      // another object, as with two objects sharing one key.
      if (shown.Find(now) || owner_->FindDesignObject(category, now).Get() != d.Get()) continue;
      for (const auto& [key, c] : shown) {
        // A port that belongs to a block is left out here, because the ports of a block are
        // compared in SyncPorts.
        if (keys.count(key) || (category == 1 && !IsFreeInterface(c.Get()))) continue;
        const VSmartPtr<VObject> bound = c->GetBoundObject();
        if (!bound || !d->IsSameModelObject(bound.Get())) continue;
        // The old and the new key are both reported. In ApplyDesignChanges the old one then has a
        // symbol but no design object, the new one a design object but no symbol, and the two are
        // matched there as one renamed element.
        renamed.emplace_back(category, key);
        renamed.emplace_back(category, now);
        break;
      }
    }
  };
  std::vector<VSmartPtr<VBlock>> blocks;
  owner_->GetDesignBlocks(&blocks);
  pair(0, std::vector<VSmartPtr<VObject>>(blocks.begin(), blocks.end()), components_.Blocks());
  std::vector<VSmartPtr<VObject>> ports, connections;
  owner_->CollectDesignPorts(&ports);
  pair(1, ports, components_.FreeInterfaces());
  owner_->CollectDesignConnections(&connections);
  pair(2, connections, components_.Connections());
  // The renames are applied after all three lists have been searched, because applying them
  // changes the very registers the search walks through.
  if (!renamed.empty()) ApplyDesignChanges(renamed);
}

// For each kind the keys are sorted into symbols to bind again, symbols that are gone and design
// objects that came. Gone and came are then matched as renames, and what remains is removed or
// made. The symbols must still hold their earlier design objects when this is called.
void VGraphicModel::ApplyDesignChanges(const std::vector<std::pair<int, QString>>& changes) {
  if (changes.empty()) return;
  // Each key once, blocks first, then ports, then connections (whose ends must be there).
  std::vector<QString> keys[3];
  std::unordered_set<QString, VGraphicKeyHash> seen[3];
  // A category outside 0 to 2 is ignored, and a key reported several times is handled once, at the
  // place of its first report.
  for (const auto& [category, key] : changes)
    if (category >= 0 && category < 3 && seen[category].insert(key).second) keys[category].push_back(key);
  for (int category = 0; category < 3; ++category) {
    // What the sheet shows now under each key, against the symbol registered under it.
    struct Came {
      QString key;
      VSmartPtr<VObject> design;
    };
    std::vector<Came> came;
    std::vector<std::pair<QString, VSmartPtr<VIGraphicComponent>>> gone;
    for (const QString& key : keys[category]) {
      const VSmartPtr<VObject> design = owner_->FindDesignObject(category, key);
      QString foundKey = key;
      VSmartPtr<VIGraphicComponent> c;
      if (category == 0) c = components_.Blocks().Find(key);
      else if (category == 1) c = components_.FreeInterfaces().Find(key);
      else c = FindGraphicComponentByKey(key, &foundKey);
      // A component of the wrong sort under the key counts as no symbol: a block's own port where
      // a delegation port is wanted, or something other than a connector for a connection.
      if (c && ((category == 1 && !IsFreeInterface(c.Get())) || (category == 2 && c->GetKind() != 2))) c = nullptr;
      auto* link = category == 2 && c ? static_cast<VGraphicConnection*>(c.Get()) : nullptr;
      // A connector that has lost an end port cannot simply be bound again. It is listed as gone,
      // and its design connection, if there still is one, as come.
      if (link && (!link->GetFirstEndPort() || !link->GetSecondEndPort())) {
        gone.emplace_back(foundKey, c);
        c = nullptr;
      }
      // Symbol and object both there: bind again. Only the symbol: gone. Only the object: came.
      // Neither, as for an element made and removed between two synchronisations: nothing to do.
      if (c && design) Rebind(c.Get(), design.Get());
      else if (c) gone.emplace_back(foundKey, c);
      else if (design) came.push_back({key, design});
    }
    // A renamed element keeps its symbol, which takes its new key.
    for (auto it = came.begin(); it != came.end();) {
      // The match goes by the model element, not by the key, because the key is just what a rename
      // changes. An unbound symbol matches nothing.
      const auto same = std::find_if(gone.begin(), gone.end(), [&](const auto& g) {
        const VSmartPtr<VObject> bound = g.second->GetBoundObject();
        return bound && it->design->IsSameModelObject(bound.Get());
      });
      if (same == gone.end()) {
        ++it;
        continue;
      }
      // The register is keyed, so the symbol leaves it under the old key before the binding
      // changes that key, and enters again afterwards.
      components_.RemoveByKey(same->first);
      Rebind(same->second.Get(), it->design.Get());
      components_.Add(same->second);
      rekeyed_ = true;
      gone.erase(same);
      it = came.erase(it);
    }
    VGraphicComponentMap stale;
    for (const auto& [key, c] : gone) {
      ReleaseWithChildren(c.Get());
      stale.Insert(key, c);
    }
    RemoveStaleComponents(stale);
    std::vector<VSmartPtr<VIGraphicComponent>> made;
    for (const Came& c : came) {
      if (category == 0) {
        auto* design = dynamic_cast<VBlock*>(c.design.Get());
        if (VSmartPtr<VIGraphicComponent> block = design ? AddDesignBlock(design) : nullptr) {
          // A block whose design object has a stored interface diagram keeps the size it was built
          // with; the others are sized to their port labels.
          if (design->HasStoredInterfaceDiagram() != 1) FitNewBlock(block.Get());
          made.push_back(std::move(block));
        }
      } else if (category == 1) {
        if (VSmartPtr<VIGraphicComponent> port = AddDesignPort(c.design.Get(), nullptr)) {
          port->RefreshAppearance();
          made.push_back(std::move(port));
        }
      } else if (!AdoptDrawnConnection(c.design.Get())) {
        AddDesignConnection(c.design.Get());
        // The drawing order is not renumbered on this way. RenumberDrawingOrder counts from 0
        // upwards, so -1 puts the new connector beneath the symbols it numbered.
        if (Component* link = FindSymbol(c.key)) link->setZValue(-1);  // below what it joins
      }
    }
    // Placing waits until the whole group is made, since the cascade and the spread both depend on
    // how many new symbols there are.
    if (category == 0) PlaceMadeBlocks(made);
    if (category == 1) PlaceMadePorts(nullptr, made);
  }
}

// Binds one existing component by its kind: 0 a block together with its ports, 1 a port, 2 a
// connector. The symbol itself is kept, and with it its place on the diagram.
void VGraphicModel::Rebind(VIGraphicComponent* c, VObject* design) {
  switch (c->GetKind()) {
    case 0:
      static_cast<VGraphicBlock*>(c)->BindAndRefresh(design);
      SyncPorts(c);
      // The bounds are dropped after the ports are done, as ports may have been added to or
      // removed from the block by then.
      c->GetSymbol()->InvalidateBounds();
      break;
    case 1: {
      auto* p = static_cast<VGraphicInterface*>(c);
      const int placed = p->GetPortSide();
      // The side the symbol stands on wins over the design port's class and is written to the
      // design port before binding. With -1, no side yet, class 1 gives 0 (left) and another class
      // gives 1 (right).
      design->SetStoredSide(placed == -1 ? SideOfClass(design) : placed);
      p->BindPort(design);
      break;
    }
    case 2:
      static_cast<VGraphicConnection*>(c)->BindConnection(design);
      c->UpdateSymbol(this);
      break;
    default: break;
  }
}

bool VGraphicModel::AdoptDrawnConnection(VObject* design) {
  // A connector the view drew for the design connection before the sheet showed it.
  const VSmartPtr<VIGraphicComponent> source = components_.Find(design->GetSourceKey());
  // Without a port symbol at the source there are no connectors to search, and the caller goes on
  // to make one.
  auto* port = source ? dynamic_cast<VInterfaceComponent*>(source->GetSymbol()) : nullptr;
  if (!port) return false;
  const VSmartPtr<VIGraphicComponent> target = components_.Find(design->GetTargetKey());
  for (VConnectionComponent* link : port->ConnectionsOfPort()) {
    // Drawn for this design connection, or for an earlier reading of it; or drawn between its
    // two ends without a connection of its own yet.
    auto* drawnFor = static_cast<VObject*>(link->GetClient());
    const bool same = drawnFor == design || (drawnFor && design->IsSameModelObject(drawnFor));
    const bool betweenEnds = target && ((link->FirstEndPortSymbol() == port && link->SecondEndPortSymbol() == target->GetSymbol()) ||
                                        (link->SecondEndPortSymbol() == port && link->FirstEndPortSymbol() == target->GetSymbol()));
    // A connector that merely joins the right two ports is taken if nothing is registered under
    // its key. Otherwise it already stands for a registered connection and is left to that.
    if (!same && !(betweenEnds && !components_.Find(link->GetKey()))) continue;
    VGraphicConnection connection(link);
    // Out of the register first, since the binding and the update may change the key. The local
    // wrapper serves for this work alone; the register gets a wrapper of its own on the heap that
    // can outlive the call.
    components_.Remove(&connection);
    if (drawnFor != design) connection.BindConnection(design);
    connection.UpdateSymbol(this);
    components_.Add(VSmartPtr<VIGraphicComponent>(new VGraphicConnection(link)));
    return true;
  }
  return false;
}

void VGraphicModel::SyncBlocks() {
  std::vector<VSmartPtr<VBlock>> designs;
  owner_->GetDesignBlocks(&designs);
  // The blocks not met again by key are stale.
  VGraphicComponentMap left;
  // A working copy: blocks are struck from it as they are met, while the register itself stays
  // whole for the lookups made meanwhile.
  components_.CopyBlocks(&left);
  std::vector<VBlock*> fresh;
  for (const auto& design : designs) {
    const VSmartPtr<VIGraphicComponent> block = left.Find(design->GetKeyText());
    if (!block) {
      fresh.push_back(design.Get());
      continue;
    }
    static_cast<VGraphicBlock*>(block.Get())->BindAndRefresh(design.Get());
    SyncPorts(block.Get());
    block->GetSymbol()->InvalidateBounds();
    // Struck off under the design block's key, so what is left at the end of the loop are the
    // blocks no design block asked for.
    left.Erase(design->GetKeyText());
  }
  RemoveStaleComponents(left);
  std::vector<VSmartPtr<VIGraphicComponent>> made;
  for (VBlock* design : fresh) {
    VSmartPtr<VIGraphicComponent> block = AddDesignBlock(design);
    if (!block) continue;
    if (design->HasStoredInterfaceDiagram() != 1) FitNewBlock(block.Get());
    made.push_back(std::move(block));
  }
  PlaceMadeBlocks(made);
}

void VGraphicModel::PlaceMadePorts(VIGraphicComponent* block, const std::vector<VSmartPtr<VIGraphicComponent>>& ports) {
  // An editor's own placement is asked first, and the standard spread follows when there is none
  // or it declines. A null block means the delegation ports of the sheet.
  if (ports.empty()) return;
  const bool placed = placement_ && (block ? placement_->PlaceNewBlockPorts(this, block, ports) : placement_->PlaceNewPorts(this, ports));
  if (!placed) PlaceNewPorts(block, ports);
}

void VGraphicModel::PlaceMadeBlocks(const std::vector<VSmartPtr<VIGraphicComponent>>& blocks) {
  if (blocks.empty()) return;
  if (!placement_ || !placement_->PlaceNewBlocks(this, blocks)) CascadeNewBlocks(blocks);
}

// Design ports are matched to symbols first by key and then by model element. The symbols left
// over are removed before new ones are made for the design ports left over, and the new ones are
// placed last, as a group.
void VGraphicModel::SyncPorts(VIGraphicComponent* block) {
  std::vector<VSmartPtr<VObject>> designs;
  VGraphicComponentMap left;
  if (block) {
    // The block has to be bound before the call. Without a design object the list stays empty, and
    // the block's port symbols then count as stale.
    if (const VSmartPtr<VObject> design = block->GetBoundObject()) design->CollectDesignPorts(&designs);
    // In the block's port order (a key met twice keeps its first port).
    for (VInterfaceComponent* p : static_cast<VBlockComponent*>(block->GetSymbol())->PortSet())
      left.Insert(p->GetKey(), VSmartPtr<VIGraphicComponent>(new VGraphicInterface(p)));
  } else {
    owner_->CollectDesignPorts(&designs);
    for (const auto& [key, port] : components_.FreeInterfaces())
      if (IsFreeInterface(port.Get())) left.Insert(key, port);
  }
  std::vector<VObject*> fresh;
  for (const auto& design : designs) {
    const QString key = design->GetKeyText();
    const VSmartPtr<VIGraphicComponent> found = left.Find(key);
    if (!found) {
      fresh.push_back(design.Get());
      continue;
    }
    auto* port = static_cast<VGraphicInterface*>(found.Get());
    // As in Rebind, the side the port already has is kept, so a synchronisation does not push a
    // port moved by the user back to the side of its class.
    const int placed = port->GetPortSide();
    design->SetStoredSide(placed == -1 ? SideOfClass(design.Get()) : placed);
    port->BindPort(design.Get());
    if (block && port->Port()->OwningBlock() != block->GetSymbol()) {
      static_cast<VGraphicComponent*>(block)->AddPort(port);
      port->Port()->Translate(1, 0);
    }
    left.Erase(key);
  }
  // A renamed port (still bound to what it showed) keeps its symbol and takes the new key.
  for (auto it = fresh.begin(); it != fresh.end();) {
    const auto same = std::find_if(left.begin(), left.end(), [&](const auto& e) {
      const VSmartPtr<VObject> bound = e.second->GetBoundObject();
      return bound && (*it)->IsSameModelObject(bound.Get());
    });
    if (same == left.end()) {
      ++it;
      continue;
    }
    // The component and the old key are copied out first, because erasing the entry makes the
    // iterator invalid while both are still needed.
    const VSmartPtr<VIGraphicComponent> port = same->second;
    const QString oldKey = same->first;
    left.Erase(oldKey);
    components_.RemoveByKey(oldKey);
    Rebind(port.Get(), *it);
    components_.Add(port);
    it = fresh.erase(it);
  }
  RemoveStaleComponents(left);
  // Every run starts the list afresh, also the run for a block, which adds nothing to it. In a
  // whole synchronisation the run for the sheet follows those of the blocks, so its new ports are
  // still listed when they are to be aligned.
  newPorts_.clear();
  std::vector<VSmartPtr<VIGraphicComponent>> made;
  for (VObject* design : fresh) {
    VSmartPtr<VIGraphicComponent> port = AddDesignPort(design, block);
    if (!port) continue;
    port->RefreshAppearance();
    // Only delegation ports are noted for alignment; a block's ports stay where the placement puts
    // them.
    if (alignNewPorts_ && !block) newPorts_.push_back(static_cast<VGraphicInterface*>(port.Get())->Port());
    made.push_back(std::move(port));
  }
  PlaceMadePorts(block, made);
  if (block && !static_cast<VGraphicComponent*>(block)->HasEmbeddedPorts()) RemoveStrayPortShapes(block);
}

void VGraphicModel::SyncConnections() {
  std::vector<VSmartPtr<VObject>> designs;
  owner_->CollectDesignConnections(&designs);
  // The colours of the sheet's connectors from one check of them all.
  const VConnectorCheckScope checked(designs);
  VGraphicComponentMap left;
  components_.CopyConnections(&left);
  std::vector<VObject*> fresh;
  for (const auto& design : designs) {
    const QString key = design->GetKeyText();
    QString foundKey;
    // This lookup may turn a connector round and register it anew, which the copy made above does
    // not see. The key it was found under is therefore kept.
    const VSmartPtr<VIGraphicComponent> found = FindGraphicComponentByKey(key, &foundKey);
    auto* connection = found && found->GetKind() == 2 ? static_cast<VGraphicConnection*>(found.Get()) : nullptr;
    // A connector without both end ports is not struck from the copy, so it is removed as stale
    // before its design connection gets another one.
    if (!connection || !connection->GetFirstEndPort() || !connection->GetSecondEndPort()) {
      fresh.push_back(design.Get());
      continue;
    }
    connection->BindConnection(design.Get());
    connection->UpdateSymbol(this);
    // The copy may still hold a turned connector under its older key, so that key is tried first
    // and the design connection's own key after it.
    if (left.Erase(foundKey) != 1) left.Erase(key);
  }
  RemoveStaleComponents(left);
  for (VObject* design : fresh)
    if (!AdoptDrawnConnection(design)) AddDesignConnection(design);
}

VSmartPtr<VIGraphicComponent> VGraphicModel::FindGraphicComponentByKey(const QString& key, QString* foundKey) {
  if (foundKey) foundKey->clear();
  if (VSmartPtr<VIGraphicComponent> c = components_.Find(key)) {
    if (foundKey) *foundKey = key;
    return c;
  }
  const QStringList p = GsKeyParts(key);
  QStringList candidates;
  if (p.size() >= 5) {
    // Two ends of two parts each change places while the rest stays last: "a_b_c_d_e" is looked
    // for as "c_d_a_b_e".
    candidates << GsJoin(p, {3, 4, 1, 2, 5});
  } else if (p.size() == 4) {
    // With four parts one end has one part and the other has two, and the key does not tell which.
    // Both readings are tried: "a_b_c_d" as "c_a_b_d" and as "b_c_a_d".
    candidates << GsJoin(p, {3, 1, 2, 4}) << GsJoin(p, {2, 3, 1, 4});
  } else if (p.size() == 3) {
    // Two ends of one part each: "a_b_c" is looked for as "b_a_c". Shorter keys have no other
    // order to try.
    candidates << GsJoin(p, {2, 1, 3});
  }
  for (const QString& candidate : candidates) {
    // Only a connector can have been stored the other way round.
    const VSmartPtr<VIGraphicComponent> c = components_.Connections().Find(candidate);
    if (!c) continue;
    // Taken out under the older key while that is still known; turning the connector round gives
    // it another one.
    components_.RemoveByKey(candidate);
    auto* connection = static_cast<VGraphicConnection*>(c.Get());
    connection->ReverseConnection();
    connection->SetKey(connection->GetKey());
    components_.Add(c);
    if (foundKey) *foundKey = candidate;
    return c;
  }
  return nullptr;
}

VSmartPtr<VIGraphicComponent> VGraphicModel::AddDesignBlock(VBlock* design) {
  VSmartPtr<VIGraphicComponent> block = design ? CreateGraphicBlock(design) : nullptr;
  if (!block) return nullptr;
  auto* symbol = static_cast<VBlockComponent*>(block->GetSymbol());
  int w = 0, h = 0;
  design->GetStoredSize(&w, &h);
  if (w != 0 && h != 0) {
    std::vector<VSmartPtr<VObject>> ports;
    design->CollectDesignPorts(&ports);
    const QRect r = symbol->Bounds();
    // The stored size is applied to a block with exactly one design port. A symbol of 100 by 60
    // with a stored size of 300 by 120 is scaled by 3 across and 2 down, about its top left
    // corner. An empty symbol is skipped, which also avoids a division by zero.
    if (ports.size() == 1 && r.width() > 0 && r.height() > 0)
      symbol->ScaleAbout(double(w) / r.width(), double(h) / r.height(), QPointF(r.topLeft()));
  }
  // The migration gives ports their present keys, so it has to come before SyncPorts compares
  // keys. Otherwise ports under old keys would be taken for stale ones.
  if (versions_.MigrateBlock(block.Get(), this)) SetModified(true);
  // The ports stand beside the block on the diagram (unless the block holds them as parts).
  if (!symbol->PortsAreChildren())
    for (VInterfaceComponent* p : std::vector<VInterfaceComponent*>(symbol->PortSet())) AppendSymbol(p);
  AppendSymbol(symbol);
  // The block and its ports are on the diagram by now. That is needed, because the removal of
  // stale ports passes over symbols that are not on this diagram.
  SyncPorts(block.Get());
  versions_.UpgradeBlock(block.Get());
  block->RefreshAppearance();
  symbol->InvalidateBounds();
  return block;
}

VSmartPtr<VIGraphicComponent> VGraphicModel::AddDesignPort(VObject* design, VIGraphicComponent* block) {
  if (!design) return nullptr;
  // The placement is asked for ports of a block only. A delegation port, or an answer other than 0
  // or 1, takes the side of the design port's class.
  const int chosen = block && placement_ ? placement_->SideOfNewBlockPort(design) : -1;
  design->SetStoredSide(chosen == 0 || chosen == 1 ? chosen : SideOfClass(design));
  VSmartPtr<VIGraphicComponent> port = CreateGraphicPort(design);
  if (!port) return nullptr;
  // The port joins its block before it goes onto the diagram, so that it already has its owner
  // when the diagram takes it in.
  if (block) static_cast<VGraphicComponent*>(block)->AddPort(port.Get());
  port->ApplyOwner(owner_.Get());
  AppendSymbol(port->GetSymbol());
  port->GetSymbol()->InvalidateBounds();
  return port;
}

void VGraphicModel::AddDesignConnection(VObject* design) {
  const VSmartPtr<VIGraphicComponent> source = components_.Find(design->GetSourceKey());
  const VSmartPtr<VIGraphicComponent> target = components_.Find(design->GetTargetKey());
  auto* a = source ? dynamic_cast<VInterfaceComponent*>(source->GetSymbol()) : nullptr;
  auto* b = target ? dynamic_cast<VInterfaceComponent*>(target->GetSymbol()) : nullptr;
  if (!a || !b) return;
  const VSmartPtr<VIGraphicComponent> connection = CreateGraphicConnection(design);
  auto* link = static_cast<VConnectionComponent*>(connection->GetSymbol());
  link->SetRoutingStyle(routingStyle_);
  // The key comes first: the diagram registers the connector under it.
  connection->UpdateSymbol(this);
  AppendSymbol(link);
  link->Connect(a, b);
  link->Reroute();
  // One is added each way because a QRect ends one short of its width: a canvas 1000 wide gives a
  // rectangle whose right edge is 1000, so a route may run along the border. An empty canvas sets
  // no limit.
  if (!CanvasSize().isEmpty()) link->ClampRoute(QRect(QPoint(0, 0), CanvasSize() + QSize(1, 1)));
  link->InvalidateBounds();
}

VSmartPtr<VIGraphicComponent> VGraphicModel::AdoptDrawnBlock(VSymbolDragData* data, VBlockComponent* block,
                                                             VBlock* design, QPoint offset) {
  // Taking the block out of the data is the last test, so a missing argument leaves the data
  // untouched.
  if (!data || !block || !design || !data->Take(block)) return nullptr;
  std::vector<VSmartPtr<VObject>> designPorts;
  design->CollectDesignPorts(&designPorts);
  std::unordered_set<QString> keys;
  for (const auto& p : designPorts) keys.insert(p->GetKeyText());
  std::vector<VInterfaceComponent*> ports;
  // The loop runs over a copy, because RemovePort changes the block's own set of ports.
  for (VInterfaceComponent* p : std::vector<VInterfaceComponent*>(block->PortSet())) {
    // A port held as a part comes with its block; one beside it is a symbol of the data.
    const bool taken = block->PortsAreChildren() || data->Take(p);
    if (taken && keys.count(p->GetKey())) ports.push_back(p);
    else if (!block->PortsAreChildren()) block->RemovePort(p);
  }
  // The symbols take this diagram's numbers; the block's translation moves its ports along.
  block->SetId(0);
  for (VInterfaceComponent* p : ports) p->SetId(0);
  block->Translate(offset.x(), offset.y());
  if (!block->PortsAreChildren())
    for (VInterfaceComponent* p : ports) AppendSymbol(p);
  AppendSymbol(block);
  // Another symbol may be registered under the same key. The component found counts only if it
  // shows this very block; otherwise one is made for it.
  VSmartPtr<VIGraphicComponent> c = components_.Find(block->GetKey());
  if (!c || c->GetSymbol() != block) c = CreateGraphicComponentForSymbol(block);
  // This also runs SyncPorts for the block, which binds the ports brought along and makes and
  // places symbols for design ports that have none.
  Rebind(c.Get(), design);
  c->RefreshAppearance();
  block->InvalidateBounds();
  GrowCanvasFor(c.Get());
  return c;
}

int VGraphicModel::AdoptDrawnConnections(VSymbolDragData* data, QPoint offset) {
  if (!data || !owner_) return 0;
  std::vector<VSmartPtr<VObject>> designs;
  owner_->CollectDesignConnections(&designs);
  int taken = 0;
  // A copy again, since taking a connector changes the list of the data.
  for (Component* c : std::vector<Component*>(data->Moved())) {
    auto* link = dynamic_cast<VConnectionComponent*>(c);
    VInterfaceComponent* a = link ? link->FirstEndPortSymbol() : nullptr;
    VInterfaceComponent* b = link ? link->SecondEndPortSymbol() : nullptr;
    // Both end ports must already be on this diagram, so the blocks have to be adopted before
    // their connectors.
    if (!a || !b || a->Model() != this || b->Model() != this) continue;
    const std::vector<VConnectionComponent*> atA = a->ConnectionsOfPort();
    // Looks for another connector on this diagram between the same two ports. Those listed already
    // end at the first port, so it is enough to test either end for the second.
    const bool drawn = std::any_of(atA.begin(), atA.end(), [&](VConnectionComponent* l) {
      return l != link && l->Model() == this && (l->FirstEndPortSymbol() == b || l->SecondEndPortSymbol() == b);
    });
    VObject* design = nullptr;
    bool reversed = false;
    // If the two ports are joined here already, the search runs over an empty list and finds no
    // design connection.
    for (const auto& d : drawn ? std::vector<VSmartPtr<VObject>>() : designs) {
      if (d->GetSourceKey() == a->GetKey() && d->GetTargetKey() == b->GetKey()) design = d.Get();
      else if (d->GetSourceKey() == b->GetKey() && d->GetTargetKey() == a->GetKey()) design = d.Get(), reversed = true;
      if (design) break;
    }
    // Already drawn here, or joined by no design connection: the connector stays with the data.
    if (!design || !data->Take(link)) continue;
    link->SetId(0);
    // A connector's own move follows its ports; here the whole route moves with them.
    link->SetVertices(link->Vertices().translated(offset));
    VGraphicConnection connection(link);
    connection.BindConnection(design);
    // The connector was drawn from a to b while the design connection runs from b to a. It is
    // turned round before its key is set, so that key and direction agree.
    if (reversed) connection.ReverseConnection();
    // The key comes first: the diagram registers the connector under it.
    connection.UpdateSymbol(this);
    AppendSymbol(link);
    link->InvalidateBounds();
    ++taken;
  }
  return taken;
}

void VGraphicModel::RemoveStaleComponents(const VGraphicComponentMap& stale) {
  for (const auto& [key, c] : stale) {
    std::vector<VSmartPtr<VIGraphicComponent>> related;
    c->CollectChildren(&related);
    // Connectors before the ports they end on.
    std::stable_partition(related.begin(), related.end(), [](const auto& r) { return r->GetKind() == 2; });
    // The component itself goes last, after the connectors and ports that depend on it.
    related.push_back(c);
    for (const auto& r : related) {
      Component* symbol = r->GetSymbol();
      // Symbols that have already left this diagram are passed over, and so are those whose
      // component does not consent to go.
      if (!symbol || symbol->Model() != this || !r->RemoveFromDesign(this)) continue;
      // A port held as a block's part goes with its block.
      if (IndexOf(symbol) >= 0) RemoveSymbol(symbol);
    }
  }
}

void VGraphicModel::FitNewBlock(VIGraphicComponent* block) {
  // A template's size is no size for a new block: it takes what its port labels need (growing
  // or shrinking), so that a few prototypes stand whole in the first view.
  SizeBlockToPortLabels(static_cast<VBlockComponent*>(block->GetSymbol()));
  if (GrowCanvasFor(block)) block->MoveTo(QPoint(50, 50));
}

void VGraphicModel::CascadeNewBlocks(const std::vector<VSmartPtr<VIGraphicComponent>>& blocks) {
  QRect united;
  for (const auto& b : blocks) united |= b->GetSymbol()->Bounds();
  const int n = static_cast<int>(blocks.size());
  // The margin covers the longest shift and 200 more. Three blocks have a margin of 350 and move
  // by 50, 100 and 150, so symbols that together cover 200 by 100 ask for a canvas of 550 by 450.
  const int margin = 50 * n + 200;
  const QSize want(united.width() + margin, united.height() + margin);
  const QSize canvas = CanvasSize();
  // Width and height grow separately and neither shrinks: a canvas of 1000 by 400 asked for 550 by
  // 450 becomes 1000 by 450. This is done before the blocks move into the new room.
  if (want.width() > canvas.width() || want.height() > canvas.height()) SetCanvasSize(canvas.expandedTo(want));
  for (int k = 1; k <= n; ++k) blocks[static_cast<std::size_t>(k - 1)]->GetSymbol()->Translate(50 * k, 50 * k);
}

void VGraphicModel::PlaceNewPorts(VIGraphicComponent* block, const std::vector<VSmartPtr<VIGraphicComponent>>& ports) {
  if (ports.empty()) return;
  const QRect r = block ? block->GetBounds() : QRect(0, 0, 1000, 1000);
  std::vector<VInterfaceComponent*> sides[2];
  for (const auto& p : ports) {
    const int side = p->GetKind() == 1 ? static_cast<VGraphicInterface*>(p.Get())->GetPortSide() : -1;
    // A component that is no port, or a port without a side, stays where it was made.
    if (side != 0 && side != 1) continue;
    auto* symbol = static_cast<VInterfaceComponent*>(p->GetSymbol());
    const QString name = symbol->GetName().toUpper();
    auto& list = sides[side];
    // Inserting before the first greater name keeps the list sorted without regard to case, and
    // equal names stay in the order they came.
    const auto at = std::find_if(list.begin(), list.end(), [&](VInterfaceComponent* q) { return q->GetName().toUpper() > name; });
    list.insert(at, symbol);
  }
  for (int side = 0; side < 2; ++side) {
    const auto& list = sides[side];
    const int n = static_cast<int>(list.size());
    if (n == 0) continue;
    // The side is divided into one part more than there are new ports, which leaves room at both
    // ends. From 100 to 500 with three ports the step is 100, and the ports attach at 200, 300 and
    // 400.
    const int step = (LayoutBottom(r) - r.top()) / (n + 1);
    for (int i = n - 1; i >= 0; --i) {
      VInterfaceComponent* p = list[static_cast<std::size_t>(i)];
      const QPoint a = p->AttachPoint();
      const QRect before = p->Bounds();
      // Delegation ports are stacked by their own height plus 2, beginning three rows down. For
      // ports 18 high the rows are 20 apart, so the first stands at 60 and the second at 80.
      const int gap = before.height() + 2;
      QPoint by;
      // The shift is the wanted place less the present one, so the attach point, not the corner of
      // the symbol, lands on the block's edge.
      if (block) by = QPoint((side == 0 ? r.left() : LayoutRight(r)) - a.x(), r.top() + (i + 1) * step - a.y());
      else if (side == 0) by = QPoint(0, r.top() + (i + 3) * gap - before.top());
      else by = QPoint(LayoutRight(r) - before.width() - a.x(), r.top() + (i + 3) * gap - a.y());
      p->Translate(by.x(), by.y());
      p->RerouteConnections();
    }
  }
}

void VGraphicModel::RemoveStrayPortShapes(VIGraphicComponent* block) {
  auto* b = static_cast<VBlockComponent*>(block->GetSymbol());
  const std::vector<VInterfaceComponent*>& set = b->PortSet();
  // The strays are collected first, because detaching a child changes the list being searched. A
  // stray is a port shape among the block's parts that has no client and is missing from its set
  // of ports.
  std::vector<Component*> stray;
  for (Component* c : b->Children())
    if (auto* p = dynamic_cast<VInterfaceComponent*>(c); p && !p->GetClient() && std::find(set.begin(), set.end(), p) == set.end())
      stray.push_back(p);
  for (Component* c : stray) {
    // Detached before it is deleted, so the block keeps no pointer to the deleted shape.
    b->DetachChild(c);
    delete c;
  }
}

void VGraphicModel::RenumberDrawingOrder() {
  // Connectors lowest, then each block with its ports, then the ports again (a block's port gets
  // the higher of its two numbers): what is drawn later covers what was drawn before.
  double z = 0;
  // With two connectors and one block with two ports beside it, the connectors get 0 and 1, the
  // block 2 and its ports 3 and 4. The last loop then lifts those ports to 5 and 6.
  for (const auto& [key, c] : components_.Connections()) c->GetSymbol()->setZValue(z++);
  for (const auto& [key, c] : components_.Blocks()) {
    auto* b = static_cast<VBlockComponent*>(c->GetSymbol());
    b->setZValue(z++);
    for (VInterfaceComponent* p : b->PortSet())
      if (!b->PortsAreChildren()) p->setZValue(z++);
  }
  // A port inside a parent symbol gets no number here; it is drawn as a part of that parent.
  for (const auto& [key, c] : components_.Ports())
    if (Component* s = c->GetSymbol(); s && !s->ParentComponent()) s->setZValue(z++);
}

// ---- delete consent ----

int VGraphicModel::CanDeleteConnection(VIGraphicComponent* c) {
  // A connector is not refused, and nothing is taken out of the design at this point; the
  // connector merely lets go of its design object.
  if (c) c->ClearDesignObject();
  return 1;
}

int VGraphicModel::CanDeleteBlock(VIGraphicComponent* c) {
  // Without an owner there is no design to ask, so the symbol may go.
  if (!owner_ || !c) return 1;
  const VSmartPtr<VObject> design = c->GetBoundObject();
  if (!design) {
    c->ClearDesignObject();
    return 1;
  }
  // The block that stands for the owner itself must stay, as on a diagram of a single block.
  if (design->GetKeyText() == owner_->GetKeyText()) return 0;
  // The design is asked before the symbol lets go. After a refusal the block is still bound and
  // the diagram unchanged.
  if (!owner_->RemoveDesignChild(design.Get())) return 0;
  c->ClearDesignObject();
  return 1;
}

int VGraphicModel::CanDeletePort(VIGraphicComponent* c) {
  auto* port = c && c->GetKind() == 1 ? static_cast<VGraphicInterface*>(c) : nullptr;
  if (!port) return 1;
  VInterfaceComponent* p = port->Port();
  VBlockComponent* owning = p->OwningBlock();
  auto* parent = dynamic_cast<VBlockComponent*>(p->ParentComponent());
  const VSmartPtr<VObject> design = port->GetBoundObject();
  if (!design) {
    port->ClearDesignObject();
    // A port without design object has nothing to remove from the design, but it still has to
    // leave its block's set of ports.
    if (owning) owning->RemovePort(p);
    return 1;
  }
  if (owning || parent) {
    // The owning block comes first, and the parent symbol stands in for a port that is a part
    // without an owning block. Either way the design port is removed from that block's design
    // object, not from the sheet.
    VBlockComponent* holder = owning ? owning : parent;
    const VSmartPtr<VObject> block = VGraphicBlock(holder).GetDesignObject();
    if (!block || !block->RemoveDesignChild(design.Get())) return 0;
    port->ClearDesignObject();
    holder->RemovePort(p);
    // A port that is a part of its block stays with the block's symbol.
    return owning ? 1 : 0;
  }
  if (!owner_) return 1;
  // A port on no block is a delegation port and belongs to the sheet's owner, which may refuse.
  if (!owner_->RemoveDesignChild(design.Get())) return 0;
  port->ClearDesignObject();
  return 1;
}

// ---- the library default of a block's symbol ----

bool VGraphicModel::FillSymbolImage(VIGraphicComponent* block, VGraphicModel* stored) {
  auto* b = block ? dynamic_cast<VBlockComponent*>(block->GetSymbol()) : nullptr;
  const VSmartPtr<VBlock> design = block ? block->GetBoundObject().DynamicCast<VBlock>() : nullptr;
  if (!b || !design) return false;
  b->InvalidateBounds();
  const QString typeKey = design->GetTypeKey(), ownKey = design->GetKeyText();
  const VSmartPtr<VIGraphicComponent> fresh = CreateGraphicBlockFromTemplate(design.Get());
  auto* n = fresh ? static_cast<VBlockComponent*>(fresh->GetSymbol()) : nullptr;
  if (!n) return false;
  // The picture takes the size of the block together with its header. If that is 240 by 120 and
  // the template is 120 by 60, the template is scaled by 2 both ways.
  const QRect u = block->GetBounds() | static_cast<VGraphicComponent*>(block)->GetHeaderRect();
  const QRect now = n->Bounds();
  if (now.width() > 0 && now.height() > 0 && u.width() > 0 && u.height() > 0)
    n->ScaleAbout(double(u.width()) / now.width(), double(u.height()) / now.height(), QPointF(now.topLeft()));
  // The copy is first laid exactly over the original, so the ports below can be put at the places
  // of their originals without conversion.
  n->MoveTo(b->Bounds().topLeft());
  // The block is stored under the key of its type, or under the present symbol's key when the type
  // has none.
  n->SetKey(typeKey.isEmpty() ? b->GetKey() : typeKey);
  stored->AppendSymbol(n);
  const QString suffix = QLatin1Char('_') + ownKey;
  for (VInterfaceComponent* p : std::vector<VInterfaceComponent*>(b->PortSet())) {
    const VSmartPtr<VObject> portDesign = VGraphicInterface(p).GetDesignObject();
    const VSmartPtr<VIGraphicComponent> copy = portDesign ? CreateGraphicPort(portDesign.Get()) : nullptr;
    // A port without design object, or one for which no symbol can be made, is left out of the
    // picture.
    if (!copy) continue;
    auto* q = static_cast<VInterfaceComponent*>(copy->GetSymbol());
    n->AddPort(q);
    const QRect at = p->Bounds();
    q->Translate(at.left() - q->Bounds().left(), at.top() - q->Bounds().top());
    static_cast<VGraphicInterface*>(copy.Get())->BindPort(portDesign.Get());
    // The type's diagram names its ports without the prototype.
    if (!ownKey.isEmpty()) q->SetName(q->GetName().remove(suffix));
    copy->ClearDesignObject();
    stored->AppendSymbol(q);
  }
  stored->GrowCanvasFor(fresh.Get());
  // The move to the usual corner comes last, once the ports belong to the block and can move along
  // with it.
  n->MoveTo(QPoint(50, 50));
  // The copy lets go of the design block, which stays bound to the symbol on this diagram.
  fresh->ClearDesignObject();
  return true;
}

bool VGraphicModel::StoreSymbolAsTypeDefault(VIGraphicComponent* block) {
  const VSmartPtr<VBlock> design = block ? block->GetBoundObject().DynamicCast<VBlock>() : nullptr;
  VGraphicModel stored;
  if (!design || !FillSymbolImage(block, &stored)) return false;
  auto* b = static_cast<VBlockComponent*>(block->GetSymbol());
  // Both factors are kept so that they can be put back. They become 1 before saving, as the
  // picture already has the scaled size, and stay 1 only if the save succeeds.
  const float scaleX = b->storedScaleX, scaleY = b->storedScaleY;
  b->storedScaleX = b->storedScaleY = 1.f;
  if (stored.Save(design.Get()) == 1) return true;
  // A type whose diagram could not be written keeps the block as it was.
  b->storedScaleX = scaleX;
  b->storedScaleY = scaleY;
  return false;
}

QByteArray VGraphicModel::BlockSymbolImage(VIGraphicComponent* block) {
  VGraphicModel stored;
  if (!block || !block->HasDesignObject() || block->GetKind() != 0 || !FillSymbolImage(block, &stored)) return {};
  QByteArray bytes;
  stored.Serialize(&bytes, nullptr);
  // The load state tells whether the writing came to its end; in another state the bytes are
  // dropped and the picture is empty.
  return stored.GetLoadState() == kLoadSaved ? bytes : QByteArray();
}

bool VGraphicModel::SaveBlockSymbolAsTypeDefault(VIGraphicComponent* c) {
  if (!c || !c->HasDesignObject() || c->GetKind() != 0) return false;
  return StoreSymbolAsTypeDefault(c);
}

bool VGraphicModel::ReplaceBlockSymbolWithTypeDefault(VIGraphicComponent* c) { return RebuildBlock(c, nullptr); }

bool VGraphicModel::RebuildBlockFromImage(VIGraphicComponent* c, const QByteArray& image) {
  // An empty picture is refused here, because for RebuildBlock no picture at all (null) means the
  // type's own diagram.
  return !image.isEmpty() && RebuildBlock(c, &image);
}

bool VGraphicModel::RebuildBlock(VIGraphicComponent* c, const QByteArray* image) {
  if (!c || !c->HasDesignObject() || c->GetKind() != 0) return false;
  const VSmartPtr<VBlock> design = c->GetBoundObject().DynamicCast<VBlock>();
  auto* b = static_cast<VBlockComponent*>(c->GetSymbol());
  if (design) b->Rebuild(this, design.Get(), image);
  // The rebuilt block has its ports compared with the design again, so design ports the picture
  // lacks get a symbol and surplus ones go.
  SyncPorts(c);
  c->ApplyOwner(nullptr);
  NotifyObservers(0);
  return true;
}
