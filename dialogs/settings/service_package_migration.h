#pragma once
// The move of the service components from their former top-level package "PELORIAN_SWCS_PNT"
// to "PELORIAN": the former package takes the new name when there is none of that name yet;
// otherwise the two hierarchies are compared for elements that would collide (the user may let
// the unused ones be deleted; the others are listed, each once, and stop the migration), the
// content moves into "PELORIAN" (packages of the same name are merged) and the emptied former
// package is removed unless a default package lies in it. Then the service component files of
// the ECU projects (from the service component folders their project-assistant files name) are
// imported read-only, taking the place of the workspace's copies of the elements they define;
// last, every editable element of "PELORIAN" goes back to its place below "PELORIAN_SWCS_PNT"
// and packages left empty go. The caller runs it inside a change set, so a failure part-way is
// undone with the set.
#include <QString>

#include "platform/com/comptr.h"

namespace mr::objsrv {
class IElement;
class IModel;
}  // namespace mr::objsrv

inline constexpr char kFormerServicePackage[] = "PELORIAN_SWCS_PNT";
inline constexpr char kServicePackage[] = "PELORIAN";

// The top-level package of the name, or null.
mr::com::ComPtr<mr::objsrv::IElement> FindTopLevelPackage(mr::objsrv::IModel* model, const QString& name);
// True when the workspace was migrated (also when it holds no former package); otherwise *why
// says what stopped it.
bool MigrateServiceComponentPackage(mr::objsrv::IModel* model, QString* why);
