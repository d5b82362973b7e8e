#pragma once
// Process-wide objects of the design program that are not owned by any window or document.
// Each is made on first use (no constructor runs before main and none depends on another unit).
#include <QString>

#include <array>
#include <set>

#include "platform/com/comptr.h"
#include "platform/com/unknown.h"

// The twelve options of an import run, in the order of the import option record: substitute
// missing objects, package import (0 default packages, 1 from file), use import mode preset,
// set preset for created objects, import mode preset (0 overwrite, 1 keep), allow modification
// of locked objects, consistency check after import, lock created objects, merge elements from
// different packages, selective import (0 all, 1 communication only), replace legacy data
// types, and the option the import dialog does not show.
using ImportOptionValues = std::array<int, 12>;

// The set that imports of external service files run with when the workspace option
// "LoadExternalServiceFiles" is on.
inline constexpr ImportOptionValues kDefaultImportOptionSet{1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};

// Class-wide state of one design block kind: an ordered set of interface pointers that holds no
// references, and one counted interface reference. Each instantiation has its own pair.
template <class Interface>
struct BlockKindSharedState {
  static std::set<Interface*>& Set() {
    static std::set<Interface*> set;
    return set;
  }
  static mr::com::ComPtr<Interface>& Reference() {
    static mr::com::ComPtr<Interface> ref;
    return ref;
  }
};
