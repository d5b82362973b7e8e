#pragma once
// The search for unused model elements that the unused-objects dialog and the workspace
// checker's remover share: top-level elements of the asked kinds that nothing refers to, read
// from the object server's reverse-reference index (no scan of the model per element).
//   port prototype blueprints: unused when no blueprint mapping (or set) names them; locked and
//     read-only blueprints are never listed;
//   port interface mapping sets: unused when nothing refers to any of their mappings (an empty
//     set included);
//   blueprint mapping sets: unused when they hold no mapping and no reference;
//   every other kind: unused when no element refers to it.
// Server failures throw mr::com::ComError.
#include <QList>

#include "core/object/neighbours/other_dialogs.h"
#include "platform/com/comptr.h"
#include "core/object/model_fwd.h"

struct VUnusedSearchOptions {
  // A data type that only data type mapping sets (and their maps) refer to counts as unused.
  bool ignoreMappingReferences = false;
  // Locked and read-only elements of the ordinary kinds are listed too.
  bool includeLocked = true;
  bool includeReadOnly = true;
  // Narrows component types, port interfaces and data types (bits 0: none).
  VUnusedObjectFilter filter{0, false, false};
};

// The unused elements, kinds in the given order, each element once. The search runs under the
// server's write access state and sets it back at its end.
QList<mr::com::ComPtr<mr::objsrv::IElement>> FindUnusedElements(mr::objsrv::IModel* model, const QList<int>& kinds,
                                                               const VUnusedSearchOptions& options);
