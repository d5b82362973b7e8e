#pragma once
// Operations on files and folders and small facts of the system: deletion, the read-only state,
// deleting the matching files of a folder tree, removing subfolders, time-stamp texts, temporary
// file names and version texts.
//
// Patterns are wildcards ("*" any run, "?" one character) compared without regard to case;
// "*.*" matches every name. Symbolic links are never followed into: a link is handled as a file.
#include <QString>

#include <cstdint>

// Result codes of DeleteFiles and RemoveSubfolders (the values callers compare with).
constexpr int kFileOpDone = 0;
constexpr int kFileOpFileNotFound = 2;
constexpr int kFileOpPathNotFound = 3;
constexpr int kFileOpAccessDenied = 5;
constexpr int kFileOpNoMoreFiles = 18;
constexpr int kFileOpGeneralFailure = 31;
constexpr int kFileOpSharingViolation = 32;  // a file in use was left; the operation went on
constexpr int kFileOpDirNotEmpty = 145;
constexpr int kFileOpBadPathname = 161;      // empty folder text or no folder part

// Clears the read-only state, then deletes the file.
bool RemoveFile(const QString& path);
// Sets or clears the read-only state (the write permissions of the file).
bool SetFileReadOnly(const QString& path, bool readOnly);
// True for an existing file without write permission for its owner; a missing file is not read-only.
bool IsFileReadOnly(const QString& path);

// Deletes the files of the folder that match the pattern, with recursive also those of every
// subfolder (depth first); folders stay. Without force a read-only file is left in place.
// An empty folder text gives kFileOpBadPathname and touches nothing.
int DeleteFiles(const QString& folder, const QString& pattern, bool recursive, bool force);
// Removes the subfolders of the folder that match the pattern, with their files; with recursive
// also their subfolders. Files that match are passed over.
int RemoveSubfolders(const QString& folder, const QString& pattern, bool recursive);

// Local time as "yyyy-MM-dd_HH:mm:ss" (19 characters).
QString GetTimeStampText();
// The file's last modification in that form, empty when it cannot be read.
QString GetFileTimeText(const QString& path);
// 0 when the file's time text equals the stored one (a stored text of 16 characters compares
// to the minute), else -1 or 1 by their order; -1 when the file's time cannot be read.
// A null stored text raises the COM error E_FAIL.
int CompareFileTimeText(const QString& path, const QString& storedText);

// The system's temporary folder with a trailing "/".
QString GetTempFolder();
// Creates a new empty file with a unique name in the folder (the first three characters of
// the prefix, a unique part, ".tmp"), readable and writable by the user only; its full path, or
// empty when it cannot be created.
QString MakeTempFileName(const QString& prefix, const QString& folder);

// Version texts "%d.%d.%d", with " (SP%d)" for a service pack and " PRERELEASE" for a
// pre-release. Only this system's own programs carry a version: the running program answers
// its build version; any other file answers an empty text.
QString GetFileVersionInfoText(const QString& path, std::uint32_t* versionHigh = nullptr,
                               std::uint32_t* versionLow = nullptr);
QString GetFileVersion(const QString& path, int& major, int& minor, int& build, int& servicePack);
// Version of the common controls: major in the high 16 bits, minor in the low 16 bits.
std::uint32_t GetComCtlVersion();

// True when the name matches the wildcard pattern (case-insensitive; "*.*" matches all).
bool MatchesWildcard(const QString& name, const QString& pattern);
