#pragma once
// Edits of a document tree that can be undone: inside a change set every edit records how to
// take it back, so a revert restores the tree without a copy of it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

#include "platform/xml/doctree.h"

namespace mr::objsrv {

struct TreeUndo {
  // Swap: the document's tree was exchanged for another (the one before is kept by the change
  // set and handed back to the undo in order).
  enum Kind : std::uint8_t { Unlink, Reinsert, Attributes, Text, Swap } kind;
  std::uint32_t doc;
  xml::NodeId node;
  xml::NodeId parent = xml::kNoNode, next = xml::kNoNode;  // Reinsert: where it was
  std::vector<std::pair<xml::NameId, std::string>> attrs{};  // Attributes: all of them, in order
  xml::DocTree::StoredText text{};  // Text: the element's text before, kept by the tree (see PinTexts)
};

class TreeEditor {
 public:
  // uuids: where the nodes whose UUID attribute is written or removed are listed (or null).
  TreeEditor(xml::DocTree& tree, std::vector<TreeUndo>* log, std::uint32_t doc,
             std::vector<std::pair<std::uint32_t, xml::NodeId>>* uuids = nullptr)
      : t_(&tree), log_(log), doc_(doc), uuids_(uuids) {}

  // ---- edits
  xml::NodeId CreateElement(xml::NameId tag) { return t_->CreateElement(tag); }
  xml::NodeId CreateNode(xml::NodeKind kind, std::string_view text, xml::NameId name = xml::kNoName) {
    return t_->CreateNode(kind, text, name);
  }
  xml::NodeId CopySubtree(const xml::DocTree& from, xml::NodeId n) { return t_->CopySubtree(from, n); }
  void InsertBefore(xml::NodeId parent, xml::NodeId child, xml::NodeId before = xml::kNoNode) {
    t_->InsertBefore(parent, child, before);
    if (log_) log_->push_back({TreeUndo::Unlink, doc_, child});
  }
  void Append(xml::NodeId parent, xml::NodeId child) { InsertBefore(parent, child, xml::kNoNode); }
  void Unlink(xml::NodeId n) {
    xml::NodeId p = t_->Parent(n);
    if (p == xml::kNoNode) return;
    if (log_) log_->push_back({TreeUndo::Reinsert, doc_, n, p, t_->NextSibling(n)});
    t_->Unlink(n);
  }
  void SetElementText(xml::NodeId n, std::string_view utf8) {
    if (!log_) return t_->SetElementText(n, utf8);
    if (JournalOldText(n)) return t_->SetElementText(n, utf8);
    while (t_->FirstChild(n) != xml::kNoNode) Unlink(t_->FirstChild(n));
    if (!utf8.empty()) Append(n, t_->CreateNode(xml::NodeKind::Text, utf8));
    t_->SetModified(true);
  }
  void SetElementText(xml::NodeId n, const QString& text) { SetElementText(n, text.toUtf8().toStdString()); }
  // A long text written in place by fill (size bytes); journalled as SetElementText is.
  void SetElementTextFilled(xml::NodeId n, std::size_t size, const std::function<void(char*)>& fill) {
    if (!log_ || JournalOldText(n)) return t_->SetElementTextFilled(n, size, fill);
    std::string text(size, '\0');
    fill(text.data());
    SetElementText(n, text);
  }
  void SetAttribute(xml::NodeId n, xml::NameId name, std::string_view value) {
    SaveAttributes(n);
    NoteUuid(n, name);
    t_->SetAttribute(n, name, value);
  }
  bool RemoveAttribute(xml::NodeId n, xml::NameId name) {
    SaveAttributes(n);
    NoteUuid(n, name);
    return t_->RemoveAttribute(n, name);
  }

  // ---- reads
  const xml::DocTree& tree() const { return *t_; }
  xml::NodeId Root() const { return t_->Root(); }
  xml::NodeId DocumentNode() const { return t_->DocumentNode(); }
  xml::NodeKind Kind(xml::NodeId n) const { return t_->Kind(n); }
  xml::NameId Tag(xml::NodeId n) const { return t_->Tag(n); }
  std::string_view TagName(xml::NodeId n) const { return t_->TagName(n); }
  xml::NodeId Parent(xml::NodeId n) const { return t_->Parent(n); }
  xml::NodeId FirstChild(xml::NodeId n) const { return t_->FirstChild(n); }
  xml::NodeId NextSibling(xml::NodeId n) const { return t_->NextSibling(n); }
  xml::NodeId PrevSibling(xml::NodeId n) const { return t_->PrevSibling(n); }
  xml::NodeId FirstChildElement(xml::NodeId n, xml::NameId tag = xml::kNoName) const {
    return t_->FirstChildElement(n, tag);
  }
  xml::NodeId NextSiblingElement(xml::NodeId n, xml::NameId tag = xml::kNoName) const {
    return t_->NextSiblingElement(n, tag);
  }
  std::vector<xml::NodeId> ChildElements(xml::NodeId n, xml::NameId tag = xml::kNoName) const {
    return t_->ChildElements(n, tag);
  }
  xml::NodeId Descend(xml::NodeId n, std::string_view path) const { return t_->Descend(n, path); }
  std::string ElementText(xml::NodeId n) const { return t_->ElementText(n); }
  QString ElementQText(xml::NodeId n) const { return t_->ElementQText(n); }
  std::size_t AttributeCount(xml::NodeId n) const { return t_->AttributeCount(n); }
  xml::NameId AttributeName(xml::NodeId n, std::size_t i) const { return t_->AttributeName(n, i); }
  std::string_view AttributeValue(xml::NodeId n, std::size_t i) const { return t_->AttributeValue(n, i); }
  std::string_view Attribute(xml::NodeId n, xml::NameId name, bool* found = nullptr) const {
    return t_->Attribute(n, name, found);
  }

 private:
  void SaveAttributes(xml::NodeId n) {
    if (!log_) return;
    TreeUndo u{TreeUndo::Attributes, doc_, n};
    for (std::size_t i = 0; i < t_->AttributeCount(n); ++i)
      u.attrs.emplace_back(t_->AttributeName(n, i), std::string(t_->AttributeValue(n, i)));
    log_->push_back(std::move(u));
  }
  // An element of one text or none (a name, a value) is taken back by writing its old text
  // again: its text is replaced where it is held, without a node made for the old one. Records
  // where the old text stands in the tree's store (the owner pins the store's texts while the
  // journal is open, so the store only appends: a stream's megabytes are not copied); false
  // (nothing recorded) for an element of other content.
  bool JournalOldText(xml::NodeId n) {
    const xml::NodeId first = t_->FirstChild(n);
    if (first != xml::kNoNode && (first != t_->LastChild(n) || t_->Kind(first) != xml::NodeKind::Text)) return false;
    TreeUndo u{TreeUndo::Text, doc_, n};
    u.text = t_->ElementStoredText(n);
    log_->push_back(std::move(u));
    return true;
  }
  void NoteUuid(xml::NodeId n, xml::NameId name) {
    static const xml::NameId uuid = xml::Names::Intern("UUID");
    if (uuids_ && name == uuid) uuids_->push_back({doc_, n});
  }
  xml::DocTree* t_;
  std::vector<TreeUndo>* log_;
  std::uint32_t doc_;
  std::vector<std::pair<std::uint32_t, xml::NodeId>>* uuids_;
};

// Takes the recorded edits back, newest first. At a Swap, swapBack(doc) answers the tree the
// document had before it; the edits older than the swap go to that tree.
void UndoTreeEdits(std::vector<xml::DocTree*> trees, const std::vector<TreeUndo>& log,
                   const std::function<xml::DocTree*(std::uint32_t doc)>& swapBack = {});

}  // namespace mr::objsrv
