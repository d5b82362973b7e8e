/*
 * Parses one buffer twice into separate trees, the second time with libxml2 forced, and returns
 * the first mismatch as a text. The comparison goes from the results through counts and nodes to
 * the source marks, spans and form, and stops at the first thing that differs. Node ids are
 * compared as plain numbers, so both reads must create their nodes in the same order, not just in
 * the same shape.
 */
#pragma once
// Whether two reads of the same bytes made the same tree, source image and form, node by node:
// the reader's own tokenizer and libxml2 must read every input alike (see arxml_fast.h).
#include <string>

#include "platform/imex/arxml_reader.h"
#include "platform/xml/doctree.h"

namespace mr::fuzz {

// What differs between read a (its result ra) and read b, empty when nothing does.
inline std::string ReadDifference(const mr::xml::DocTree& a, const mr::imex::ReadResult& ra, const mr::xml::DocTree& b,
                                  const mr::imex::ReadResult& rb) {
  using mr::xml::NodeId;
  if (ra.ok != rb.ok) return "one read failed, the other not";
  // A failed pair does not return here: two reads that fail with the same error still have their
  // trees compared.
  if (ra.error.Text() != rb.error.Text())
    return "errors differ: " + ra.error.Text().toStdString() + " | " + rb.error.Text().toStdString();
  if (ra.version != rb.version) return "schema versions differ";
  if (ra.stretches != rb.stretches) return "read in different numbers of stretches";
  // Must come before the loop, which uses ids counted from a to index b as well.
  if (a.NodeCount() != b.NodeCount()) return "node counts differ";
  if (a.TextStoreBytes() != b.TextStoreBytes()) return "text stores differ in size";
  auto same = [](NodeId x, NodeId y) { return x == y; };
  for (NodeId n = 0; n < a.NodeCount(); ++n) {
    const std::string at = "node " + std::to_string(n) + ": ";
    if (a.Kind(n) != b.Kind(n) || a.Tag(n) != b.Tag(n)) return at + "kind or name differs";
    if (!same(a.Parent(n), b.Parent(n)) || !same(a.FirstChild(n), b.FirstChild(n)) || !same(a.LastChild(n), b.LastChild(n)) ||
        !same(a.NextSibling(n), b.NextSibling(n)) || !same(a.PrevSibling(n), b.PrevSibling(n)))
      return at + "links differ";
    if (a.Kind(n) != mr::xml::NodeKind::Element) {
      if (a.NodeText(n) != b.NodeText(n)) return at + "texts differ: \"" + std::string(a.NodeText(n)) + "\" | \"" + std::string(b.NodeText(n)) + "\"";
      continue;
    }
    // A first child whose id is at or past NodeCount is a text held inline. The loop never reaches
    // such an id, so its text is compared here, at its parent. The links were found equal above,
    // so the id fits both trees.
    if (a.FirstChild(n) != mr::xml::kNoNode && a.FirstChild(n) >= a.NodeCount() && a.NodeText(a.FirstChild(n)) != b.NodeText(b.FirstChild(n)))
      return at + "inline texts differ: \"" + std::string(a.NodeText(a.FirstChild(n))) + "\" | \"" + std::string(b.NodeText(b.FirstChild(n))) + "\"";
    if (a.AttributeCount(n) != b.AttributeCount(n)) return at + "attribute counts differ";
    // Compared by position, so the same attributes in another order count as a difference.
    for (std::size_t i = 0; i < a.AttributeCount(n); ++i)
      if (a.AttributeName(n, i) != b.AttributeName(n, i) || a.AttributeValue(n, i) != b.AttributeValue(n, i))
        return at + "attribute " + std::to_string(i) + " differs: \"" + std::string(a.AttributeValue(n, i)) + "\" | \"" +
               std::string(b.AttributeValue(n, i)) + "\"";
  }
  const mr::xml::SourceImage& sa = a.Source();
  const mr::xml::SourceImage& sb = b.Source();
  if (sa.size != sb.size || sa.hash != sb.hash) return "source sizes or hashes differ";
  if (sa.marks.size() != sb.marks.size()) return "mark counts differ";
  for (std::size_t i = 0; i < sa.marks.size(); ++i)
    if (sa.marks[i].node != sb.marks[i].node || sa.marks[i].begin != sb.marks[i].begin || sa.marks[i].end != sb.marks[i].end ||
        sa.marks[i].nodes != sb.marks[i].nodes)
      return "mark " + std::to_string(i) + " differs";
  // Spans are indexed by node id, which is why the message can name the node.
  if (sa.spans.size() != sb.spans.size()) return "span counts differ";
  for (std::size_t i = 0; i < sa.spans.size(); ++i)
    if (sa.spans[i].begin != sb.spans[i].begin || sa.spans[i].end != sb.spans[i].end)
      return "span of node " + std::to_string(i) + " differs: " + std::to_string(sa.spans[i].begin) + "-" + std::to_string(sa.spans[i].end) +
             " | " + std::to_string(sb.spans[i].begin) + "-" + std::to_string(sb.spans[i].end);
  const mr::xml::FileForm& fa = a.Form();
  const mr::xml::FileForm& fb = b.Form();
  if (a.HasForm() != b.HasForm() || fa.newline != fb.newline || fa.indent != fb.indent || fa.compact != fb.compact ||
      fa.emptyClose != fb.emptyClose || fa.quote != fb.quote)
    return "forms differ";
  return {};
}

// Reads the bytes with the reader's own tokenizer first and with libxml2 alone; what differs
// (empty: nothing), and in *fast the result of the first.
inline std::string BothReadsDiffer(const char* data, std::size_t size, const mr::imex::ReadOptions& options,
                                   mr::imex::ReadResult* fast = nullptr) {
  mr::xml::DocTree a, b;
  const mr::imex::ReadResult ra = mr::imex::ReadArxmlMemory(data, size, QStringLiteral("input"), a, options);
  mr::imex::ReadOptions libxml = options;
  // The only option that changes between the two reads. The input name is the same too, so it
  // cannot make the error texts differ.
  libxml.libxmlOnly = true;
  const mr::imex::ReadResult rb = mr::imex::ReadArxmlMemory(data, size, QStringLiteral("input"), b, libxml);
  // Set before the checks below, so the caller has the first result even when a difference is
  // returned.
  if (fast) *fast = ra;
  // Confirms that the second read really went to libxml2; without this, the tokenizer could be
  // compared with itself and agree.
  if (rb.gaveUp != mr::imex::FastGiveUp::Forced) return "libxml2 alone was not asked for";
  return ReadDifference(a, ra, b, rb);
}

}  // namespace mr::fuzz
