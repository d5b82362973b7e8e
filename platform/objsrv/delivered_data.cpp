// Delivered documents in the settings: their list and their elements' tool data.
#include "platform/objsrv/delivered_data.h"

#include <QDir>

#include "platform/com/comerror.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/schema.h"
#include "platform/objsrv/settings_tree.h"

namespace mr::objsrv {

using com::Fail;

namespace {
// Path "/A/B" and key "K" give "/A/B|K"; the bar marks where the path ends, which FollowToolData
// relies on.
std::string ToolEntryKey(std::string_view path, const QString& key) {
  std::string k(path);
  k += '|';
  k += key.toStdString();
  return k;
}
}  // namespace

std::string DeliveredData::ToolKey(std::uint32_t holder, const QString& key) const {
  return ToolEntryKey(m_.PathUtf8(holder), key);
}

// Cleaning comes first so that one file spelled two ways gets one key: with the folder "/w",
// "/w/x/../a.xml" gives "a.xml". Without a workspace folder the cleaned path itself is the key.
QString DeliveredFileKey(const QString& modelPath, const QString& filePath) {
  const QString path = QDir::cleanPath(filePath);
  if (modelPath.isEmpty() || path.isEmpty()) return path;
  return QDir(modelPath).relativeFilePath(path);
}

QString DeliveredData::FileKey(std::uint32_t doc) const { return objsrv::DeliveredFileKey(m_.modelPath, s.docs[doc].path); }

// Sets the flag both ways: without the section every document becomes not delivered, and a
// document without a path is never delivered.
void DeliveredData::ReadDocuments() {
  const xml::DocTree& t = *s.settings;
  const xml::NodeId sec = FindSection(m_, t, QString::fromLatin1(kDeliveredFilesSection));
  for (std::uint32_t d = 0; d < s.docs.size(); ++d)
    s.docs[d].delivered = sec != xml::kNoNode && !s.docs[d].path.isEmpty() && FindEntry(t, sec, FileKey(d)) != xml::kNoNode;
}

// The look-up is made only for its side effect, bringing the index up to date before it is tested.
bool DeliveredData::HasEntries() const {
  (void)Entry(std::string());
  return !tools_.entries.empty();
}

// Rebuilds the index when the settings' stamp differs from the one it was built at. As emplace
// keeps what is there, the first of several entries with one key wins.
xml::NodeId DeliveredData::Entry(const std::string& key) const {
  const xml::DocTree& t = *s.settings;
  if (tools_.stamp != m_.settingsStamp) {
    tools_.entries.clear();
    const xml::NodeId sec = FindSection(m_, t, QString::fromLatin1(kDeliveredToolSection));
    for (xml::NodeId e = sec == xml::kNoNode ? xml::kNoNode : t.FirstChildElement(sec, N("ENTRY")); e != xml::kNoNode;
         e = t.NextSiblingElement(e, N("ENTRY")))
      tools_.entries.emplace(std::string(t.Attribute(e, N("KEY"))), e);
    tools_.stamp = m_.settingsStamp;
  }
  if (tools_.entries.empty()) return xml::kNoNode;
  const auto it = tools_.entries.find(key);
  return it == tools_.entries.end() ? xml::kNoNode : it->second;
}

xml::NodeId DeliveredData::ToolEntry(std::uint32_t holder, const QString& key) const {
  return Entry(ToolKey(holder, key));
}

void DeliveredData::SetEntry(const std::string& key, std::string_view value, bool erase) {
  // This look-up must come before the stamp is taken over below, or a stale index would pass for a
  // current one. From then on Entry no longer rebuilds, so each entry added or removed here is
  // also changed in the index by hand.
  xml::NodeId entry = Entry(key);
  // Returning before MutableSettings spares the settings a copy when there is nothing to remove.
  if (erase && entry == xml::kNoNode) return;
  xml::DocTree& t = m_.MutableSettings();
  tools_.stamp = m_.settingsStamp;  // the change set's copy of the settings keeps their nodes
  if (erase) {
    t.Unlink(entry);
    tools_.entries.erase(key);
    return;
  }
  if (entry == xml::kNoNode) {
    const xml::NodeId sec = EnsureSection(m_, t, kDeliveredToolSection);
    entry = t.CreateElement(N("ENTRY"));
    t.SetAttribute(entry, N("KEY"), key);
    t.Append(sec, entry);
    tools_.entries.emplace(key, entry);
  }
  t.SetElementText(entry, std::string(value));
}

// Walks the section itself, so the result is in document order. Prefix "/A|" turns "/A|K" into
// "K"; a key equal to the prefix gives an empty string.
std::vector<std::string> DeliveredData::KeysUnder(const std::string& prefix) const {
  std::vector<std::string> out;
  const xml::DocTree& t = *s.settings;
  const xml::NodeId sec = FindSection(m_, t, QString::fromLatin1(kDeliveredToolSection));
  for (xml::NodeId e = sec == xml::kNoNode ? xml::kNoNode : t.FirstChildElement(sec, N("ENTRY")); e != xml::kNoNode;
       e = t.NextSiblingElement(e, N("ENTRY")))
    if (const std::string_view k = t.Attribute(e, N("KEY")); k.starts_with(prefix)) out.emplace_back(k.substr(prefix.size()));
  return out;
}

HRESULT DeliveredData::SetToolValue(std::uint32_t holder, const QString& key, const QString& value) {
  const std::string path = m_.PathUtf8(holder);
  if (path.empty())
    return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 of the delivered file %2 has no path to keep the tool value %3 under.")
                                     .arg(WithArticle(KindName(m_.E(holder).kind), true), s.docs[m_.E(holder).doc].path, key));
  // What the file itself says, which an empty value must still stand over.
  const bool inFile = !ToolTextOf(m_.Tree(m_.E(holder).doc), m_.E(holder).node, U8(key)).isEmpty();
  // An empty value removes the entry if the file has no text for the key; if the file says "5", an
  // empty entry is stored instead to hide it.
  SetEntry(ToolEntryKey(path, key), value.toStdString(), value.isEmpty() && !inFile);
  return S_OK;
}

void DeliveredData::FollowToolData(const QString& before, const QString& after) {
  const xml::DocTree& r = *s.settings;
  const xml::NodeId sec = FindSection(m_, r, QString::fromLatin1(kDeliveredToolSection));
  if (sec == xml::kNoNode) return;
  const std::string from = before.toStdString(), to = after.toStdString();
  std::vector<std::pair<xml::NodeId, std::string>> moves;  // entry, its new key (empty: it goes)
  for (xml::NodeId e = r.FirstChildElement(sec, N("ENTRY")); e != xml::kNoNode; e = r.NextSiblingElement(e, N("ENTRY"))) {
    const std::string_view k = r.Attribute(e, N("KEY"));
    // The character after the path must end it or start a child: for "/A/B", the keys "/A/B|K" and
    // "/A/B/C|K" match but "/A/BC|K" does not.
    if (!k.starts_with(from) || k.size() <= from.size() || (k[from.size()] != '|' && k[from.size()] != '/')) continue;
    moves.emplace_back(e, to.empty() ? std::string() : to + std::string(k.substr(from.size())));
  }
  if (moves.empty()) return;
  // Writing waits until the walk is done, since unlinking an entry during it would disturb the
  // step to the next sibling; with no matches the settings stay untouched.
  xml::DocTree& t = m_.MutableSettings();
  for (const auto& [e, k] : moves) {
    // An empty key can only mean removal, because a moved key always keeps its part from the bar
    // or slash on.
    if (k.empty()) t.Unlink(e);
    else t.SetAttribute(e, N("KEY"), k);
  }
}

}  // namespace mr::objsrv
