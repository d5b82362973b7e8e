#pragma once
// Kind ids (mr::objsrv::kind::kDataType == 62, ...) and the kind role interfaces. A role adds no
// operations to IElement: its properties, references and children go through IElement's
// schema access. Query the role to test the kind (E_NOINTERFACE: not of that kind).
#include <algorithm>

#include "platform/objsrv/interfaces.h"

namespace mr::objsrv {

namespace kind {
constexpr int kNone = -1;
constexpr int kUnknown = 0;  // an element of a kind the schema does not know (kept as read)
#define MR_KIND(id, name, text, role, flags) constexpr int k##name = id;
#include "platform/objsrv/kind_table.h"
// One more than the highest kind id: the size of tables indexed by kind.
#define MR_KIND(id, name, text, role, flags) id,
inline constexpr int kIdLimit = std::max({
#include "platform/objsrv/kind_table.h"
}) + 1;
}  // namespace kind

#define MR_ROLE(name, iid)                        \
  class name : public IElement {                  \
   public:                                        \
    static constexpr Iid kIid = MakeIid(iid);     \
  };
#include "platform/objsrv/role_table.h"

}  // namespace mr::objsrv
