#pragma once
// File-system paths: a normalised folder path that knows its root and can create itself, the
// resolvers that make a path relative to a base folder absolute, and operations on path texts.
//
// The separator is "/". Paths read from stored data may use "\" as well: every operation on path
// texts accepts both and writes "/". Texts from another system keep their meaning where it is
// safe: "X:" followed by a separator is an absolute path (it is returned unchanged and not
// joined to a base), and a text beginning with a single "\" is resolved against the base folder.
#include <QString>

#include <functional>

// Replaces every "\" by "/".
QString NormalizeSeparators(const QString& path);
inline bool IsPathSeparator(QChar c) { return c == u'/' || c == u'\\'; }

class VPath {
 public:
  explicit VPath(const QString& path);
  virtual ~VPath() = default;

  // The root followed by the normalised rest; a non-empty rest ends with "/".
  const QString& Text() const { return text_; }
  // Leading characters that form the root: 2 for "X:", the extent of "//server" for a network
  // path, 0 otherwise ("/" of an absolute path belongs to the rest).
  int RootLength() const { return rootLength_; }

  bool IsRelative() const;
  // True when the text names an existing folder.
  bool IsDirectory() const;
  // Creates every missing folder of the text, parents first; false for a relative path, for a
  // prefix that is a file, or when a creation fails (folders made before stay).
  bool CreateDirectoryTree() const;

  // Appends "/" unless the text is empty or already ends with a separator.
  static void AddBackslash(QString& text);

 private:
  QString text_;
  int rootLength_ = 0;
  bool absolute_ = false;
};

// Resolves paths relative to a base folder. A resolver lives on its caller's stack.
class VMakeAbsPath {
 public:
  VMakeAbsPath() = default;
  explicit VMakeAbsPath(const QString& path) : path_(path) {}

  virtual bool GetBaseDir(QString& baseFolder) const = 0;

  // An absolute path comes back unchanged; a relative one is joined to the base folder and
  // canonicalised ("." and ".." removed). False for an empty path or without a base folder;
  // the result is written only on success.
  bool MakeAbsolute(const QString& path, QString& result) const;
  bool Resolve(QString& result) const { return MakeAbsolute(path_, result); }

 protected:
  ~VMakeAbsPath() = default;
  QString path_;
};

class VMakeAbsPathWithBasedir : public VMakeAbsPath {
 public:
  explicit VMakeAbsPathWithBasedir(const QString& baseFolder) : base_(baseFolder) {}
  VMakeAbsPathWithBasedir(const QString& baseFolder, const QString& path) : VMakeAbsPath(path), base_(baseFolder) {}
  virtual ~VMakeAbsPathWithBasedir() = default;
  bool GetBaseDir(QString& baseFolder) const override;

 private:
  QString base_;
};

// Resolves against the folder of the open workspace file.
class VAbsPathFromRelToWorkspaceFolder : public VMakeAbsPath {
 public:
  explicit VAbsPathFromRelToWorkspaceFolder(const QString& path) : VMakeAbsPath(path) {}
  virtual ~VAbsPathFromRelToWorkspaceFolder() = default;
  bool GetBaseDir(QString& baseFolder) const override;
};

// The full path of the open workspace file (empty while none is open). The workspace installs
// the source when it is created; without one the path is empty.
void SetWorkspaceFilePathSource(std::function<QString()> source);
QString CurrentWorkspaceFilePath();

// The folder of a path: the path itself with a trailing "/" when it names an existing folder,
// else its drive and folder parts.
QString GetDirectoryOfPath(const QString& path);
// Name and extension of a path.
QString GetFileNameOfPath(const QString& path);
// Splits into drive ("X:" or empty), folder (up to and including the last separator), name and
// extension (from the last dot of the name on). With networkDrive, "//srv/share/f" gives the
// drive "//srv" and the folder "/share/". Separators in the parts are written as "/".
void SplitPath(const QString& path, QString* drive, QString* folder, QString* name, QString* extension,
               bool networkDrive = false);
// The target relative to the base folder, both absolute; segments compare case-sensitively.
// Paths on different drives (or not both absolute) give the target unchanged; the same folder gives ".".
QString MakeRelativePath(const QString& base, const QString& target);
// The long form of a path; there are no short forms here, so the path itself.
QString GetLongPath(const QString& path);
// True when the path names an existing folder; the empty path tests the current folder.
bool IsExistingDirectory(const QString& path);
// True only for an existing file that is not a folder.
bool FileExists(const QString& path);
// Removes "." and ".." segments ("/.." stays at the root); a trailing separator is kept.
QString CanonicalizePath(const QString& path);
