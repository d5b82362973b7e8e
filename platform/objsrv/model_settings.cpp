// The model's settings, and the delivered documents' list in them (delivered_data.h).
#include <algorithm>
#include <string>
#include <vector>

#include "platform/com/comerror.h"
#include "platform/com/prefetch.h"
#include "platform/objsrv/collection.h"
#include "platform/objsrv/element.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/persistence.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/settings_tree.h"
#include "platform/objsrv/split_parts.h"
#include "platform/xml/xml_chars.h"

namespace mr::objsrv {

using com::Fail;

// ---- settings: <SETTINGS><SECTION NAME=".."><ENTRY KEY="..">value</ENTRY></SECTION></SETTINGS>

xml::NodeId Model::Impl::SettingsSection(const xml::DocTree& t, std::string_view name) const {
  // A tree without a root has no sections, so the index is left as it was.
  if (t.Root() == xml::kNoNode) return xml::kNoNode;
  const xml::NameId section = N("SECTION"), nameAttr = N("NAME");
  SectionIndex& x = sectionIndex;
  const auto hashOf = [](std::string_view n) { return std::hash<std::string_view>{}(n); };
  // The index holds for one tree, one stamp and one edit count. It is not patched in place: when
  // any of the three differs, the next look-up fills it anew.
  if (x.tree != &t || x.stamp != settingsStamp || x.edits != t.EditCount()) {
    std::size_t count = 0;
    for (xml::NodeId s = t.FirstChildElement(t.Root(), section); s != xml::kNoNode; s = t.NextSiblingElement(s, section)) ++count;
    // The size is a power of two, so that the mask can stand for a modulo, and at least twice the
    // count, so that free slots remain to end a probe. For 20 sections it goes 16, 32, 64.
    std::size_t size = 16;
    while (size < 2 * count) size *= 2;
    x.places.assign(size, xml::kNoNode);
    const std::size_t mask = size - 1;
    struct Named {
      xml::NodeId s;
      std::string_view name;
      std::size_t hash;
    };
    // A taken slot of another name sends the probe on to the next one, from the last round to the
    // first. Names are compared in full, since different names can share a slot.
    const auto place = [&](const Named& n) {
      std::size_t at = n.hash & mask;
      while (x.places[at] != xml::kNoNode && t.Attribute(x.places[at], nameAttr) != n.name) at = (at + 1) & mask;
      if (x.places[at] == xml::kNoNode) x.places[at] = n.s;  // the first section of a name stands
    };
    // A few sections at a time, in order: their slots are fetched while the next names are hashed,
    // so that a table far larger than the caches is not waited on slot by slot.
    constexpr std::size_t kAhead = 16;
    Named batch[kAhead];
    std::size_t pending = 0;
    for (xml::NodeId s = t.FirstChildElement(t.Root(), section); s != xml::kNoNode; s = t.NextSiblingElement(s, section)) {
      const std::string_view n = t.Attribute(s, nameAttr);
      batch[pending] = {s, n, hashOf(n)};
      mr::com::PrefetchLine(&x.places[batch[pending].hash & mask]);
      if (++pending == kAhead) {
        for (const Named& b : batch) place(b);
        pending = 0;
      }
    }
    // The rest that did not fill a batch: of 20 sections, 16 were placed in the loop and 4 are
    // placed here.
    for (std::size_t i = 0; i < pending; ++i) place(batch[i]);
    x.tree = &t;
    x.stamp = settingsStamp;
    x.edits = t.EditCount();
  }
  const std::size_t mask = x.places.size() - 1;
  // The loop needs no bound, as at least half of the slots are free. Reaching a free one means the
  // name is absent, and its kNoNode is then the answer.
  for (std::size_t at = hashOf(name) & mask;; at = (at + 1) & mask) {
    const xml::NodeId s = x.places[at];
    if (s == xml::kNoNode || t.Attribute(s, nameAttr) == name) return s;
  }
}

xml::NodeId FindSection(const Model::Impl& m, const xml::DocTree& t, const QString& section) {
  return m.SettingsSection(t, section.toUtf8().toStdString());
}
// A linear scan by exact, case-sensitive key; the first of duplicates wins. The section must be a
// real node, so callers test what FindSection gave them first.
xml::NodeId FindEntry(const xml::DocTree& t, xml::NodeId section, const QString& key) {
  std::string k = key.toUtf8().toStdString();
  for (xml::NodeId e = t.FirstChildElement(section, N("ENTRY")); e != xml::kNoNode; e = t.NextSiblingElement(e, N("ENTRY")))
    if (t.Attribute(e, N("KEY")) == k) return e;
  return xml::kNoNode;
}

// Takes the writable tree, as it may add the root and the section. The name should be plain ASCII:
// it is looked up as Latin-1 but written as the bytes it has.
xml::NodeId EnsureSection(const Model::Impl& m, xml::DocTree& t, const char* section) {
  if (t.Root() == xml::kNoNode) t.SetRoot(t.CreateElement(N("SETTINGS")));
  xml::NodeId sec = FindSection(m, t, QString::fromLatin1(section));
  if (sec != xml::kNoNode) return sec;
  sec = t.CreateElement(N("SECTION"));
  t.SetAttribute(sec, N("NAME"), section);
  t.Append(t.Root(), sec);
  return sec;
}

// Call this once the element has its new name or place: the new path is read from the model here,
// while the old one must have been taken before the change.
void ModelWriter::FollowPathSettings(const QString& before, std::uint32_t e) {
  const std::vector<PathSetting>& settings = PathSettings();
  const QString after = m_.Path(e);
  // This comes before the checks below, so the tool data follows even with no path settings or
  // with read-only settings.
  if (!before.isEmpty() && before != after) m_.delivered.FollowToolData(before, after);
  if (settings.empty() || m_.settingsReadOnly || before.isEmpty() || before == after) return;
  for (const PathSetting& p : settings) {
    // Taken anew in each round, because a write in the round before may have put a copy in place
    // of the tree.
    const xml::DocTree& t = *s.settings;
    const xml::NodeId sec = FindSection(m_, t, p.section);
    const xml::NodeId entry = sec == xml::kNoNode ? xml::kNoNode : FindEntry(t, sec, p.key);
    if (entry == xml::kNoNode) continue;
    const QString value = t.ElementQText(entry);
    const bool rooted = value.startsWith(u'/');
    if (value.isEmpty() || (!rooted && !p.unrootedIsPath)) continue;
    const QString path = rooted ? value : QLatin1Char('/') + value;
    // The added slash keeps siblings apart: a move of /A/B touches /A/B/C but not /A/BC.
    if (path != before && !path.startsWith(before + QLatin1Char('/'))) continue;
    // With /A/B moved to /A/X, an unrooted value A/B/C is compared as /A/B/C, keeps its tail /C,
    // becomes /A/X/C and is written back without the slash as A/X/C.
    const QString moved = after + path.mid(before.size());
    // The settings tree is copied for the change set on its first write: look the entry up there.
    xml::DocTree& w = m_.MutableSettings();
    w.SetElementText(FindEntry(w, FindSection(m_, w, p.section), p.key), rooted ? moved : moved.mid(1));
  }
}

// S_FALSE means that no such entry exists; an entry with an empty text gives S_OK and an empty
// string.
HRESULT Model::ReadSetting(const QString& section, const QString& key, QString* out) {
  if (!out) return E_POINTER;
  out->clear();
  const xml::DocTree& t = *impl_->s.settings;
  xml::NodeId s = FindSection(*impl_, t, section);
  if (s == xml::kNoNode) return S_FALSE;
  xml::NodeId e = FindEntry(t, s, key);
  if (e == xml::kNoNode) return S_FALSE;
  *out = t.ElementQText(e);
  return S_OK;
}

// Entries come in tree order, duplicates of a key included. A section without entries gives S_OK
// and an empty list, a missing one S_FALSE.
HRESULT Model::ReadSection(const QString& section, QList<QPair<QString, QString>>* out) {
  if (!out) return E_POINTER;
  out->clear();
  const xml::DocTree& t = *impl_->s.settings;
  xml::NodeId s = FindSection(*impl_, t, section);
  if (s == xml::kNoNode) return S_FALSE;
  for (xml::NodeId e = t.FirstChildElement(s, N("ENTRY")); e != xml::kNoNode; e = t.NextSiblingElement(e, N("ENTRY"))) {
    std::string_view k = t.Attribute(e, N("KEY"));
    out->append({QString::fromUtf8(k.data(), static_cast<qsizetype>(k.size())), t.ElementQText(e)});
  }
  return S_OK;
}

// Read-only settings are no error: the call returns S_OK, writes nothing and reports 1 in result.
// That check comes first, so the arguments are not looked at then.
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
  // The arguments are checked before this point, so a refused call leaves the settings untouched.
  // The nodes below are looked up in the tree returned here, not in one read earlier.
  xml::DocTree& t = impl_->MutableSettings();
  if (t.Root() == xml::kNoNode) t.SetRoot(t.CreateElement(N("SETTINGS")));
  xml::NodeId s = FindSection(*impl_, t, section);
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
  // An empty value does not remove the entry; it stays with an empty text.
  t.SetElementText(e, value);
  return S_OK;
}

// ---- delivered documents (delivered_data.h)

void Model::SetDocumentDelivered(int doc, bool delivered) {
  Impl& m = *impl_;
  const auto d = static_cast<std::uint32_t>(doc);
  // A negative index turns into a huge unsigned one (-1 into 4294967295) and fails the range
  // check. An unchanged state returns before the settings are made writable.
  if (d >= m.s.docs.size() || m.s.docs[d].delivered == delivered) return;
  const QString key = m.delivered.FileKey(d);
  xml::DocTree& t = m.MutableSettings();
  if (delivered) {
    const xml::NodeId sec = EnsureSection(m, t, kDeliveredFilesSection);
    if (FindEntry(t, sec, key) == xml::kNoNode) {
      const xml::NodeId e = t.CreateElement(N("ENTRY"));
      t.SetAttribute(e, N("KEY"), key.toStdString());
      t.Append(sec, e);
      t.SetElementText(e, std::string("true"));
    }
  } else if (const xml::NodeId sec = FindSection(m, t, QString::fromLatin1(kDeliveredFilesSection)); sec != xml::kNoNode) {
    // Clearing the mark removes the entry whole instead of setting it to false; the section stays,
    // even if that was its last entry.
    if (const xml::NodeId e = FindEntry(t, sec, key); e != xml::kNoNode) t.Unlink(e);
  }
  m.s.docs[d].delivered = delivered;
}

bool Model::DocumentDelivered(int doc) const {
  const auto d = static_cast<std::size_t>(doc);
  return d < impl_->s.docs.size() && impl_->s.docs[d].delivered;
}

void Model::ReadDeliveredDocuments() { impl_->delivered.ReadDocuments(); }

}  // namespace mr::objsrv
