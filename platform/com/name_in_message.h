#pragma once
// A file name as a message shows it. Names come from outside (a command line, a workspace or
// project file, a settings file, an automation call) and may be millions of characters long; a
// message that repeated such a name whole would be megabytes of output, and the user could
// tell nothing from it that its start and its end do not tell. Only what is shown is shortened:
// the name a program opens or writes is always the name as given.
#include <QString>
#include <QtGlobal>

namespace mr::com {

// Names up to this many characters (UTF-16 code units) are shown whole; a real path never
// passes 4,096 bytes, so only names that cannot be files are shortened in practice.
inline constexpr qsizetype kNameInMessageLimit = 1024;

// The name as a message shows it: whole up to kNameInMessageLimit characters; a longer one as
// its first and its last characters (kNameInMessageLimit in all) with "..." and the count of
// characters left out between. A character is never cut in two (a surrogate pair stays whole).
QString NameInMessage(const QString& name);

}  // namespace mr::com
