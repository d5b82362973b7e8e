/*
 * Gives the dialog messages fixed numbers and hands those numbers with their wording to the string
 * resources. The constants can be used anywhere at compile time, but the wording given here
 * reaches the resources only when RegisterDialogStrings runs, so that call has to come before the
 * first message is shown. Each constant has its entry in the registered list; a new id needs both
 * parts.
 */
#pragma once
// The texts of the property dialog framework and of its first sheets, by string id. Inline, so
// that dialog data used below the dialogs library finds them too.
#include "util/string_resources.h"

namespace dlg_text {
inline constexpr int kDisplayName = 6000;      // "%s"
inline constexpr int kNewCaption = 3604;       // "New %s"
inline constexpr int kCaption = 3606;          // "%s %s"
// The text begins with a space, so it can be appended to a caption as it stands.
inline constexpr int kReadOnlySuffix = 32891;  // " (read-only)"
inline constexpr int kPackageMissing = 6717;
inline constexpr int kNameMissing = 16105;
inline constexpr int kLeadingCharacter = 6736;
inline constexpr int kNameInWorkspace = 16110;
inline constexpr int kNameUsedByOther = 16560;
// Takes three values in this order: the object, the package, the clashing name. The other texts
// about a name already in use take only two, the object and the name.
inline constexpr int kNameInPackage = 16111;
inline constexpr int kNameExists = 16112;
inline constexpr int kReferencedByReadOnly = 6870;
inline constexpr int kReferencingLine = 178;
inline constexpr int kRenameHierarchy = 6790;
inline constexpr int kPackageCaption = 6710;
// The second placeholder is a paragraph of its own, so the reason put there should be a whole
// sentence.
inline constexpr int kStoreFailed = 6718;
inline constexpr int kLockedReason = 6719;
inline constexpr int kReadOnlyReason = 6720;
inline constexpr int kNameInvalid = 6721;
inline constexpr int kStoreRefused = 6723;
}  // namespace dlg_text

inline void RegisterDialogStrings() {
  // A static local of an inline function is one object for the whole program, so the texts are
  // registered once, however many source files include this header and make the call.
  static bool done = false;
  if (done) return;
  done = true;
  using namespace dlg_text;
  RegisterResourceStrings({
      {kDisplayName, "%s"},
      {kNewCaption, "New %s"},
      {kCaption, "%s %s"},
      {kReadOnlySuffix, " (read-only)"},
      {kPackageMissing, "Cannot save %s.\n\nThe package reference is missing."},
      {kNameMissing, "Cannot save %s.\n\nThe object name is missing."},
      {kLeadingCharacter,
       "Cannot save the %s.\n\nPlease check following rules :\n- do not use the underscore or a number as leading "
       "character for the name"},
      {kNameInWorkspace, "Cannot save %s.\n\nThe workspace already contains an object with name '%s'."},
      {kNameUsedByOther,
       "Cannot save %s.\n\nThe name '%s' is already used by another object.\n\nIf the other object has been renamed "
       "or deleted, please save the workspace and try again."},
      {kNameInPackage, "Cannot save %s.\n\nThe package <%s> already contains an object with name '%s'."},
      {kNameExists, "Cannot save %s.\n\nThere already exists an object with name '%s'."},
      {kReferencedByReadOnly, "Cannot save %s.\n\nThe object is referenced by one or more read-only items.\n"},
      {kReferencingLine, "- %S\n"},
      {kRenameHierarchy,
       "Cannot rename %s.\n\nPlease check following rules:\n- all items in the %s hierarchy and all items "
       "referencing these items must be read-write"},
      {kPackageCaption, "Package"},
      // Texts of this system's own for what the older forms left unsaid.
      {kStoreFailed, "Cannot save %s.\n\n%s\n\nNothing was changed."},
      {kLockedReason, "The element is locked."},
      {kReadOnlyReason, "The element is read-only."},
      {kNameInvalid,
       "Cannot save %s.\n\nThe name '%s' is no valid short name: it must begin with a letter and hold only "
       "letters, digits and underscores (at most 128 characters)."},
      {kStoreRefused, "The changes could not be written."},
  });
}
