#pragma once
// The load of a dialog data over one model element that it reads in a role of its own (a unit, a
// base type, a data type's category content): the same opening for every such kind.
#include "core/object/workspace_access.h"
#include "dialogs/framework/dialog_data.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

// The data's element when it answers the role Face; null without an element and for an element
// of another kind.
template <class Face>
VDialogData::ElementPtr ElementAnswering(const VDialogData& data) {
  if (!data.HasElement()) return nullptr;
  return data.GetElement().template As<Face>() ? data.GetElement() : nullptr;
}

// The base load (name, description, package) under a read of the workspace; then, when the data
// has an element, `read` over what `source` gives of it (the element in its role, its detail).
// True without an element, false when the source gives nothing, else what `read` answers.
template <class Source, class Read>
bool LoadFromElement(VDialogData& data, bool complete, Source source, Read read) {
  VWspReadAccess access;
  data.VDialogData::Load(complete);
  if (!data.HasElement()) return true;
  const auto element = source();
  return element && read(element.Get());
}
