// The model's settings and the tool data of delivered documents kept in them.
#include <algorithm>
#include <string>
#include <vector>

#include <QDir>

#include "platform/com/comerror.h"
#include "platform/objsrv/collection.h"
#include "platform/objsrv/element.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/persistence.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/split_parts.h"
#include "platform/xml/xml_chars.h"

namespace mr::objsrv {

using com::Fail;

// ---- settings: <SETTINGS><SECTION NAME=".."><ENTRY KEY="..">value</ENTRY></SECTION></SETTINGS>

namespace {
xml::NodeId FindSection(const xml::DocTree& t, const QString& section) {
  if (t.Root() == xml::kNoNode) return xml::kNoNode;
  std::string name = section.toUtf8().toStdString();
  for (xml::NodeId s = t.FirstChildElement(t.Root(), N("SECTION")); s != xml::kNoNode;
       s = t.NextSiblingElement(s, N("SECTION")))
    if (t.Attribute(s, N("NAME")) == name) return s;
  return xml::kNoNode;
}
xml::NodeId FindEntry(const xml::DocTree& t, xml::NodeId section, const QString& key) {
  std::string k = key.toUtf8().toStdString();
  for (xml::NodeId e = t.FirstChildElement(section, N("ENTRY")); e != xml::kNoNode; e = t.NextSiblingElement(e, N("ENTRY")))
    if (t.Attribute(e, N("KEY")) == k) return e;
  return xml::kNoNode;
}
}  // namespace

void Model::Impl::FollowPathSettings(const QString& before, std::uint32_t e) {
  const std::vector<PathSetting>& settings = PathSettings();
  const QString after = Path(e);
  if (!before.isEmpty() && before != after) FollowDeliveredToolData(before, after);
  if (settings.empty() || settingsReadOnly || before.isEmpty() || before == after) return;
  for (const PathSetting& p : settings) {
    const xml::DocTree& t = *s.settings;
    const xml::NodeId sec = FindSection(t, p.section);
    const xml::NodeId entry = sec == xml::kNoNode ? xml::kNoNode : FindEntry(t, sec, p.key);
    if (entry == xml::kNoNode) continue;
    const QString value = t.ElementQText(entry);
    const bool rooted = value.startsWith(u'/');
    if (value.isEmpty() || (!rooted && !p.unrootedIsPath)) continue;
    const QString path = rooted ? value : QLatin1Char('/') + value;
    if (path != before && !path.startsWith(before + QLatin1Char('/'))) continue;
    const QString moved = after + path.mid(before.size());
    // The settings tree is copied for the change set on its first write: look the entry up there.
    xml::DocTree& w = MutableSettings();
    w.SetElementText(FindEntry(w, FindSection(w, p.section), p.key), rooted ? moved : moved.mid(1));
  }
}

HRESULT Model::ReadSetting(const QString& section, const QString& key, QString* out) {
  if (!out) return E_POINTER;
  out->clear();
  const xml::DocTree& t = *impl_->s.settings;
  xml::NodeId s = FindSection(t, section);
  if (s == xml::kNoNode) return S_FALSE;
  xml::NodeId e = FindEntry(t, s, key);
  if (e == xml::kNoNode) return S_FALSE;
  *out = t.ElementQText(e);
  return S_OK;
}

HRESULT Model::ReadSection(const QString& section, QList<QPair<QString, QString>>* out) {
  if (!out) return E_POINTER;
  out->clear();
  const xml::DocTree& t = *impl_->s.settings;
  xml::NodeId s = FindSection(t, section);
  if (s == xml::kNoNode) return S_FALSE;
  for (xml::NodeId e = t.FirstChildElement(s, N("ENTRY")); e != xml::kNoNode; e = t.NextSiblingElement(e, N("ENTRY"))) {
    std::string_view k = t.Attribute(e, N("KEY"));
    out->append({QString::fromUtf8(k.data(), static_cast<qsizetype>(k.size())), t.ElementQText(e)});
  }
  return S_OK;
}

HRESULT Model::WriteSetting(const QString& section, const QString& key, const QString& value, int* result) {
  if (result) *result = 0;
  if (impl_->settingsReadOnly) {
    if (result) *result = 1;
    return S_OK;
  }
  if (section.isEmpty() || key.isEmpty()) return Fail(E_INVALIDARG, QStringLiteral("Setting section and key must not be empty."));
  if (const qsizetype at = xml::FirstNonXmlChar(value); at >= 0)
    return Fail(E_INVALIDARG, QStringLiteral("The setting %1 holds the character %2, which XML cannot carry.")
                                  .arg(key, xml::CodePointText(value, at)));
  xml::DocTree& t = impl_->MutableSettings();
  if (t.Root() == xml::kNoNode) t.SetRoot(t.CreateElement(N("SETTINGS")));
  xml::NodeId s = FindSection(t, section);
  if (s == xml::kNoNode) {
    s = t.CreateElement(N("SECTION"));
    t.SetAttribute(s, N("NAME"), section.toUtf8().toStdString());
    t.Append(t.Root(), s);
  }
  xml::NodeId e = FindEntry(t, s, key);
  if (e == xml::kNoNode) {
    e = t.CreateElement(N("ENTRY"));
    t.SetAttribute(e, N("KEY"), key.toUtf8().toStdString());
    t.Append(s, e);
  }
  t.SetElementText(e, value);
  return S_OK;
}

// ---- delivered documents: their elements' tool data in the settings

namespace {
xml::NodeId EnsureSection(xml::DocTree& t, const char* section) {
  if (t.Root() == xml::kNoNode) t.SetRoot(t.CreateElement(N("SETTINGS")));
  xml::NodeId sec = FindSection(t, QString::fromLatin1(section));
  if (sec != xml::kNoNode) return sec;
  sec = t.CreateElement(N("SECTION"));
  t.SetAttribute(sec, N("NAME"), section);
  t.Append(t.Root(), sec);
  return sec;
}
std::string ToolEntryKey(std::string_view path, const QString& key) {
  std::string k(path);
  k += '|';
  k += key.toStdString();
  return k;
}
}  // namespace

std::string Model::Impl::DeliveredToolKey(std::uint32_t holder, const QString& key) const {
  return ToolEntryKey(PathUtf8(holder), key);
}

QString DeliveredFileKey(const QString& modelPath, const QString& filePath) {
  const QString path = QDir::cleanPath(filePath);
  if (modelPath.isEmpty() || path.isEmpty()) return path;
  return QDir(modelPath).relativeFilePath(path);
}

QString Model::Impl::DeliveredFileKey(std::uint32_t doc) const { return objsrv::DeliveredFileKey(modelPath, s.docs[doc].path); }

void Model::Impl::ReadDeliveredDocuments() {
  const xml::DocTree& t = *s.settings;
  const xml::NodeId sec = FindSection(t, QString::fromLatin1(kDeliveredFilesSection));
  for (std::uint32_t d = 0; d < s.docs.size(); ++d)
    s.docs[d].delivered = sec != xml::kNoNode && !s.docs[d].path.isEmpty() && FindEntry(t, sec, DeliveredFileKey(d)) != xml::kNoNode;
}

bool Model::Impl::HasDeliveredEntries() const {
  (void)DeliveredEntry(std::string());
  return !deliveredTools.entries.empty();
}

xml::NodeId Model::Impl::DeliveredEntry(const std::string& key) const {
  const xml::DocTree& t = *s.settings;
  if (deliveredTools.stamp != settingsStamp) {
    deliveredTools.entries.clear();
    const xml::NodeId sec = FindSection(t, QString::fromLatin1(kDeliveredToolSection));
    for (xml::NodeId e = sec == xml::kNoNode ? xml::kNoNode : t.FirstChildElement(sec, N("ENTRY")); e != xml::kNoNode;
         e = t.NextSiblingElement(e, N("ENTRY")))
      deliveredTools.entries.emplace(std::string(t.Attribute(e, N("KEY"))), e);
    deliveredTools.stamp = settingsStamp;
  }
  if (deliveredTools.entries.empty()) return xml::kNoNode;
  const auto it = deliveredTools.entries.find(key);
  return it == deliveredTools.entries.end() ? xml::kNoNode : it->second;
}

xml::NodeId Model::Impl::DeliveredToolEntry(std::uint32_t holder, const QString& key) const {
  return DeliveredEntry(DeliveredToolKey(holder, key));
}

void Model::Impl::SetDeliveredEntry(const std::string& key, std::string_view value, bool erase) {
  xml::NodeId entry = DeliveredEntry(key);
  if (erase && entry == xml::kNoNode) return;
  xml::DocTree& t = MutableSettings();
  deliveredTools.stamp = settingsStamp;  // the change set's copy of the settings keeps their nodes
  if (erase) {
    t.Unlink(entry);
    deliveredTools.entries.erase(key);
    return;
  }
  if (entry == xml::kNoNode) {
    const xml::NodeId sec = EnsureSection(t, kDeliveredToolSection);
    entry = t.CreateElement(N("ENTRY"));
    t.SetAttribute(entry, N("KEY"), key);
    t.Append(sec, entry);
    deliveredTools.entries.emplace(key, entry);
  }
  t.SetElementText(entry, std::string(value));
}

std::vector<std::string> Model::Impl::DeliveredKeysUnder(const std::string& prefix) const {
  std::vector<std::string> out;
  const xml::DocTree& t = *s.settings;
  const xml::NodeId sec = FindSection(t, QString::fromLatin1(kDeliveredToolSection));
  for (xml::NodeId e = sec == xml::kNoNode ? xml::kNoNode : t.FirstChildElement(sec, N("ENTRY")); e != xml::kNoNode;
       e = t.NextSiblingElement(e, N("ENTRY")))
    if (const std::string_view k = t.Attribute(e, N("KEY")); k.starts_with(prefix)) out.emplace_back(k.substr(prefix.size()));
  return out;
}

HRESULT Model::Impl::SetDeliveredToolValue(std::uint32_t holder, const QString& key, const QString& value) {
  const std::string path = PathUtf8(holder);
  if (path.empty())
    return Fail(MR_E_WRONG_KIND, QStringLiteral("A %1 of the delivered file %2 has no path to keep the tool value %3 under.")
                                     .arg(KindName(E(holder).kind), s.docs[E(holder).doc].path, key));
  // What the file itself says, which an empty value must still stand over.
  const bool inFile = !ToolTextOf(Tree(E(holder).doc), E(holder).node, U8(key)).isEmpty();
  SetDeliveredEntry(ToolEntryKey(path, key), value.toStdString(), value.isEmpty() && !inFile);
  return S_OK;
}

void Model::Impl::FollowDeliveredToolData(const QString& before, const QString& after) {
  const xml::DocTree& r = *s.settings;
  const xml::NodeId sec = FindSection(r, QString::fromLatin1(kDeliveredToolSection));
  if (sec == xml::kNoNode) return;
  const std::string from = before.toStdString(), to = after.toStdString();
  std::vector<std::pair<xml::NodeId, std::string>> moves;  // entry, its new key (empty: it goes)
  for (xml::NodeId e = r.FirstChildElement(sec, N("ENTRY")); e != xml::kNoNode; e = r.NextSiblingElement(e, N("ENTRY"))) {
    const std::string_view k = r.Attribute(e, N("KEY"));
    if (!k.starts_with(from) || k.size() <= from.size() || (k[from.size()] != '|' && k[from.size()] != '/')) continue;
    moves.emplace_back(e, to.empty() ? std::string() : to + std::string(k.substr(from.size())));
  }
  if (moves.empty()) return;
  xml::DocTree& t = MutableSettings();
  for (const auto& [e, k] : moves) {
    if (k.empty()) t.Unlink(e);
    else t.SetAttribute(e, N("KEY"), k);
  }
}

void Model::SetDocumentDelivered(int doc, bool delivered) {
  Impl& m = *impl_;
  const auto d = static_cast<std::uint32_t>(doc);
  if (d >= m.s.docs.size() || m.s.docs[d].delivered == delivered) return;
  const QString key = m.DeliveredFileKey(d);
  xml::DocTree& t = m.MutableSettings();
  if (delivered) {
    const xml::NodeId sec = EnsureSection(t, kDeliveredFilesSection);
    if (FindEntry(t, sec, key) == xml::kNoNode) {
      const xml::NodeId e = t.CreateElement(N("ENTRY"));
      t.SetAttribute(e, N("KEY"), key.toStdString());
      t.Append(sec, e);
      t.SetElementText(e, std::string("true"));
    }
  } else if (const xml::NodeId sec = FindSection(t, QString::fromLatin1(kDeliveredFilesSection)); sec != xml::kNoNode) {
    if (const xml::NodeId e = FindEntry(t, sec, key); e != xml::kNoNode) t.Unlink(e);
  }
  m.s.docs[d].delivered = delivered;
}

bool Model::DocumentDelivered(int doc) const {
  const auto d = static_cast<std::size_t>(doc);
  return d < impl_->s.docs.size() && impl_->s.docs[d].delivered;
}

void Model::ReadDeliveredDocuments() { impl_->ReadDeliveredDocuments(); }

}  // namespace mr::objsrv
