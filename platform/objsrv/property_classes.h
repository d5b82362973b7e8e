#pragma once
// The classes of properties the model reads and writes, by where their schema row places the
// value: each class is one row of the property table (model_props.cpp), and a value held as
// text is read and written by the row of its stored form. Not for callers outside platform/objsrv.
#include <cstdint>

#include <QVariant>

#include "platform/objsrv/model.h"
#include "platform/objsrv/properties.h"
#include "platform/objsrv/schema.h"

namespace mr::objsrv {

enum class PropertyClass : std::uint8_t {
  kComputed,   // "#computed": worked out from the element's form, sub-kind or other elements
  kAbsent,     // "#none": this form of the element has no place for it
  kPosition,   // "#position": the element's place among its siblings, read only
  kToolValue,  // "#tool:<key>": the tool's own data in the element's ADMIN-DATA
  kReference,  // a reference element at the path (written with SetRefTarget)
  kPresence,   // "#present:<path>": a flag that is the element at the path being there
  kStored,     // the text of the element (or its attribute) at the path
  Count_,      // a path of a form no row reads
};

// How a value held as text reads and writes, by its type and its schema row.
enum class StoredForm : std::uint8_t {
  kText,      // the text as it stands
  kNumber,    // an integer (decimal, or hexadecimal and octal as C writes them)
  kEnum,      // the index of the text among the row's enum texts (-1: another text)
  kInt64,     // a 64-bit integer
  kFlag,      // "true" or "1" (written "true" and "false")
  kEnumFlag,  // the second of the row's two texts
  kDouble,    // a number, divided by the row's divisor when it has one
  Count_,
};

PropertyClass ClassOfProperty(const PropertySpec& spec, PropType type);
StoredForm FormOfProperty(const PropertySpec& spec, PropType type);

// The schema row of property p of element e, and the element whose node holds it (a facet's
// owner); a null spec when the element has no such property.
struct Located {
  const PropertySpec* spec = nullptr;
  std::uint32_t elem = 0;
};
Located LocateProperty(const Model::Impl& m, std::uint32_t e, Prop p);

// A text XML cannot carry (a control character, a lone surrogate) would make the saved file
// unreadable: the write of v (a property or tool value, what) is refused and nothing changes.
HRESULT RefuseNonXmlText(const QVariant& v, const char* what);

}  // namespace mr::objsrv
