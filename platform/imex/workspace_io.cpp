/*
 * Tells whether a file changed on disk since it was stamped, and makes the default names, schema
 * locations and document texts of a workspace. A stamp joins stat data with a content hash; the
 * comparison trusts equal stat data and reads the content only when they differ at the same size.
 * Document texts are left to the ARXML writer, which gets a schema location for the root when a
 * schema is given.
 */
#include "platform/imex/workspace_io.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <vector>

#include "platform/imex/arxml_writer.h"
#include "platform/imex/schemas.h"
#include "platform/xml/file_read.h"

namespace mr::imex {

using mr::xml::DocTree;
using mr::xml::Names;
using mr::xml::NodeId;

// Uses the same hash type as HashFile, because ChangedSinceStamp compares a stamp's hash with the
// one HashFile makes from disk.
quint64 HashBytes(const char* data, std::size_t size) {
  mr::xml::ContentHash h;
  h.Add(data, size);
  return h.Value();
}

bool StatStamp(const QString& path, FileStamp* out) {
  struct stat st;
  // stat follows symbolic links, so a link is stamped as its target. Both tests come before the
  // first write to `out`, which keeps it untouched on failure.
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  out->size = static_cast<quint64>(st.st_size);
  // Widened to 64 bits before multiplying; 5 s and 7 ns become 5000000007.
  out->mtimeNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  out->dev = static_cast<quint64>(st.st_dev);
  out->ino = static_cast<quint64>(st.st_ino);
  return true;
}

namespace {

// The hash of a file's whole content (false when it cannot be read), of the kind `Hash`.
template <typename Hash>
bool HashFileWith(const QString& path, quint64* hash) {
  QFile f;
  QString why;
  if (!mr::xml::OpenRegularFile(path, mr::xml::kMaxArxmlFileSize, &f, &why)) return false;
  Hash h;
  // Reading in 64 KiB steps keeps a large file from being held in memory whole.
  std::vector<char> buf(1 << 16);
  for (;;) {
    const qint64 got = f.read(buf.data(), static_cast<qint64>(buf.size()));
    // A negative count is a read error and zero the end of the file; `hash` is set only after the
    // end was reached.
    if (got < 0) return false;
    if (got == 0) break;
    h.Add(buf.data(), static_cast<std::size_t>(got));
  }
  *hash = h.Value();
  return true;
}

}  // namespace

bool HashFile(const QString& path, quint64* hash) { return HashFileWith<mr::xml::ContentHash>(path, hash); }

bool HashFileSerial(const QString& path, quint64* hash) { return HashFileWith<mr::xml::SerialContentHash>(path, hash); }

FileStamp StampFile(const QString& path, quint64 hash) {
  FileStamp s;
  // Where the stat fails the hash is still kept, but `known` stays false and ChangedSinceStamp
  // then reports no change.
  s.known = StatStamp(path, &s);
  s.hash = hash;
  return s;
}

bool ChangedSinceStamp(const QString& path, const FileStamp& stamp) {
  if (!stamp.known) return false;
  FileStamp now;
  if (!StatStamp(path, &now)) return false;
  if (now.size == stamp.size && now.mtimeNs == stamp.mtimeNs && now.dev == stamp.dev && now.ino == stamp.ino) return false;
  // Touched, copied back or rewritten with the same bytes: no change that a save would lose.
  quint64 hash = 0;
  // A different size settles the matter without reading. At equal size the content decides, and a
  // file that cannot be hashed counts as changed.
  if (now.size == stamp.size && HashFile(path, &hash) && hash == stamp.hash) return false;
  return true;
}

QString DefaultSettingsFileName(const QString& mcfPath) {
  // Only the last suffix is cut: "car.v2.mcf" gives "car.v2.settings.ini".
  return QFileInfo(mcfPath).completeBaseName() + QStringLiteral(".settings.ini");
}

QString SettingsStorePath(const QString& mcfPath, const McfFile& mcf) {
  return ResolveMcfPath(mcfPath, mcf.profileSettings.isEmpty() ? DefaultSettingsFileName(mcfPath) : mcf.profileSettings);
}

McfFile NewMcf(const QString& mcfPath, const SchemaInfo& schema, const QString& projectAssistant) {
  McfFile m;
  m.arSchema = QLatin1String(schema.arSchema ? schema.arSchema : DefaultSchema().arSchema);
  m.name = QFileInfo(mcfPath).completeBaseName();
  m.profileSettings = DefaultSettingsFileName(mcfPath);
  // An empty project assistant stays empty instead of being turned into a relative path.
  m.projectAssistant = projectAssistant.isEmpty() ? QString() : RelativeMcfPath(mcfPath, projectAssistant);
  return m;
}

bool IsWorkspaceFile(const LoadedWorkspace& ws, const QString& path) {
  const QString canonical = mr::xml::CanonicalPath(path);
  if (canonical == mr::xml::CanonicalPath(ws.mcfPath)) return true;
  if (!ws.settingsPath.isEmpty() && canonical == mr::xml::CanonicalPath(ws.settingsPath)) return true;
  // External documents sit in the same list, so their paths match too.
  for (const LoadedDocument& d : ws.documents)
    if (canonical == mr::xml::CanonicalPath(d.path)) return true;
  return false;
}

std::string SchemaLocationOf(const SchemaInfo& schema) {
  const auto* v = schema.Version();
  // A schema without a version of its own borrows the default schema's; if that has none either,
  // the text ends after the blank.
  if (!v) v = DefaultSchema().Version();
  return std::string(mr::xml::arschema::kNamespace) + ' ' + std::string(v ? v->xsd : std::string_view());
}

std::string DocumentText(const DocTree& tree, const SchemaInfo* schema, const QString& sourcePath) {
  if (!schema) return WriteArxmlInItsForm(tree, sourcePath);
  return WriteArxmlInItsForm(tree, sourcePath, SchemaLocationOf(*schema));
}

FormText DocumentPlan(const DocTree& tree, const SchemaInfo* schema, const QString& sourcePath, bool sourceStamped) {
  if (!schema) return PlanArxmlInItsForm(tree, sourcePath, {}, sourceStamped);
  return PlanArxmlInItsForm(tree, sourcePath, SchemaLocationOf(*schema), sourceStamped);
}

std::unique_ptr<DocTree> NewAutosarDocument(const SchemaInfo& schema) {
  auto t = std::make_unique<DocTree>();
  const NodeId root = t->AppendElementFast(t->DocumentNode(), Names::Intern("AUTOSAR"));
  t->AddAttributeFast(root, Names::Intern("xmlns"), mr::xml::arschema::kNamespace);
  // Declares the prefix that the schemaLocation attribute below needs for the document to be
  // namespace-valid.
  t->AddAttributeFast(root, Names::Intern("xmlns:xsi"), mr::xml::arschema::kXsiNamespace);
  t->AddAttributeFast(root, Names::Intern("xsi:schemaLocation"), SchemaLocationOf(schema));
  t->AppendElementFast(root, Names::Intern("AR-PACKAGES"));
  return t;
}

}  // namespace mr::imex
