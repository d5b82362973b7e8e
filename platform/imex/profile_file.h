#pragma once
// The user's settings file, in the INI form QSettings reads and writes: a key "A/B/C" lies in
// section [A] as "B\C", a key of one part in [General], names percent-encoded ("%20"). QSettings
// writes such a file whole, in its own form: it drops comments, blank lines and CRLF, rewrites
// what others wrote ("z = 1" as "z=1") and loses the characters of lines that are no UTF-8. So
// every writer of the file edits it here instead, and only the lines of the keys it changes change.
#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace mr::imex {

struct ProfileChange {
  QString key;                    // as QSettings names it: "CommonSettings/Settings/WorkingFolder3"
  std::optional<QVariant> value;  // none: the key goes
  bool group = false;             // with no value: every key below `key` goes too
};

// The text of the file `original` with the changes made: a changed key's value written anew after
// its "=" in its last line (the one that is read), a key that goes leaves its lines out, a new key
// goes after the last line of its section and a new section at the end, in the file's line ends.
// Every other byte stays. The values are written as QSettings writes them (a null text where a
// key cannot be written so). QSettings writes them in the temporary folder, or in `scratch`
// where that folder cannot be written.
QByteArray EditedProfileText(const QByteArray& original, const std::vector<ProfileChange>& changes,
                             const QString& scratch = {});

// Makes the changes in the file at `path` (made, with its folder, where it is not there), under the
// lock file QSettings takes beside it, atomically: a link stays and the file it leads to is written.
// A file this user may not write, or whose folder this user may not write in, a file that is not
// in a settings file's form (an XML file, say) and anything that is no regular file are left as
// they are: false, with the reason. Nothing is written where nothing changes.
bool EditProfileFile(const QString& path, const std::vector<ProfileChange>& changes, QString* error = nullptr);

}  // namespace mr::imex
