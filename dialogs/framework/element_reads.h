#pragma once
// Reads of model elements that the dialog data of many kinds make alike.
#include <initializer_list>
#include <vector>

#include <QString>
#include <QVariant>

#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

// The element a reference of the holder names: none when the holder leaves the reference out,
// and for the results of `alsoNone` (a property the holder's kind lacks, a reference the
// workspace cannot resolve); any other failure raises.
mr::com::ComPtr<mr::objsrv::IElement> ReferenceOrNone(mr::objsrv::IElement* holder, mr::objsrv::Prop p,
                                                       std::initializer_list<HRESULT> alsoNone = {});
// Whether both name the same model object (both none too).
bool SameElementObject(mr::objsrv::IElement* a, mr::objsrv::IElement* b);
// A property's value as the element holds it (null when it leaves it out); a failed read raises.
QVariant ReadPropertyValue(mr::objsrv::IElement* e, mr::objsrv::Prop p);
// The element's short name (empty for none); a failed read raises.
QString ElementShortName(mr::objsrv::IElement* e);
// The workspace's elements of a kind, none without a workspace; the caller holds its read access.
std::vector<mr::com::ComPtr<mr::objsrv::IElement>> WorkspaceElementsOfKind(int kind);

// The elements of a collection in its order (none for no collection), empty entries passed over;
// a failure to read it raises.
std::vector<mr::com::ComPtr<mr::objsrv::IElement>> ReadElements(mr::objsrv::ICollection* collection);
