#include "platform/imex/arxml_build.h"

#include <algorithm>

#include "platform/imex/arxml_count.h"

namespace mr::imex::detail {

using mr::xml::NameId;
using mr::xml::Names;
using mr::xml::NodeId;
using mr::xml::NodeKind;
namespace arschema = mr::xml::arschema;

void TreeBuilder::Start(mr::xml::DocTree* out, mr::xml::SpanArray* spanArray, const ReadOptions& readOptions,
                        const QString& name) {
  tree = out;
  spans = spanArray;
  backAhead = readOptions.treesAtOnce > 0 ? mr::xml::BacksInStretches(readOptions.treesAtOnce) : mr::xml::BacksInStretches();
  options = readOptions;
  file = name;
  stack.reserve(64);
  if (options.fragmentPath.empty()) return;
  versionMask = options.fragmentVersions;
  arschema::ElementDef def = options.fragmentPath.front() == arschema::ElementNameId(arschema::RootElement())
                                 ? arschema::RootElement()
                                 : arschema::kNoElement;
  for (std::size_t i = 1; i < options.fragmentPath.size() && def != arschema::kNoElement; ++i) {
    const arschema::ElementDef d = arschema::FindSubElement(arschema::ElementType(def), options.fragmentPath[i], versionMask);
    def = d != arschema::kNoElement ? d : arschema::FindSubElement(arschema::ElementType(def), options.fragmentPath[i]);
  }
  fragmentParentDef = def;
}

void TreeBuilder::Fail(const QString& message) {
  if (failed) return;
  failed = true;
  error.file = file;
  error.message = message;
  if (onFail) onFail(onFailCtx, &error);
}

void TreeBuilder::SetSpan(NodeId n, std::uint64_t begin, std::uint64_t end) {
  if (!spansOk) return;
  if (end >= mr::xml::kNoOffset) {
    spansOk = false;
    return;
  }
  // Sized a quarter ahead within the room made for it (the nodes counted or foretold before the
  // parse), not node by node, and not to a foretold room at once (far larger than most trees
  // that fill it); the parse trims it to the nodes read at its end.
  if (spans->size() <= n) {
    const std::size_t want = std::size_t{n} + 1;
    const std::size_t to = std::max(want, std::min(spans->capacity(), want + want / 4 + 4096));
    // Past the room it grows as always (a resize backed makes the room exactly what it asks).
    if (backAhead && to <= spans->capacity()) mr::xml::ResizeBacked(*spans, to);
    else spans->resize(to);
  }
  (*spans)[n].begin = static_cast<std::uint32_t>(begin);
  (*spans)[n].end = static_cast<std::uint32_t>(end);
}

void TreeBuilder::LearnGap(std::string_view ws, std::size_t depth) {
  const std::size_t nl = ws.rfind('\n');
  if (nl == std::string_view::npos) return;
  ++childStartsOnNewLine;
  if (indentLearned || depth == 0) return;
  const std::string_view ind = ws.substr(nl + 1);
  if (ind.empty()) {
    ++flatGaps;
    return;
  }
  if (ind.find_first_not_of(ind[0]) != std::string_view::npos || ind.size() % depth != 0) return;
  form.indent.assign(ind.substr(0, ind.size() / depth));
  indentLearned = true;
}

void TreeBuilder::FlushText(bool atChild) {
  const std::string_view text = pendingAt.empty() ? std::string_view(pending) : pendingAt;
  if (atChild && pendingAllSpace) LearnGap(text, stack.size());
  if (!stack.empty()) {
    OpenFrame& f = stack.back();
    const bool drop = pendingAllSpace && !f.mixed && !f.hasText && (atChild || f.hasElementChild);
    if (!drop) {
      tree->AppendTextFast(f.node, NodeKind::Text, text);
      if (!pendingAllSpace) f.hasText = true;
    }
  }
  // Outside the document element only markup may stand; whitespace there is not content.
  pending.clear();
  pendingAt = {};
  pendingAllSpace = true;
}

NodeId TreeBuilder::BeginElement(NameId tag, bool beginKnown, std::uint64_t begin) {
  if (failed) return mr::xml::kNoNode;
  const bool given = givenOpens > 0;
  if (given) --givenOpens;
  lastGiven = given;
  if (!given && !stack.empty()) ++childStarts;
  Flush(true);
  if (stack.empty() && sawRoot) return mr::xml::kNoNode;  // cannot happen in a well-formed document
  if (stack.size() >= static_cast<std::size_t>(mr::xml::kMaxElementDepth)) {
    Fail(QStringLiteral("elements are nested deeper than %1 levels").arg(mr::xml::kMaxElementDepth));
    return mr::xml::kNoNode;
  }
  const NodeId n = tree->AppendElementFast(Current(), tag);
  // Where it pays (see xml::BacksInStretches), every so many elements the tree's arrays are
  // backed a stretch ahead, a few dozen pages at a time (a read fills them a page at a time
  // otherwise, each page a fault of the kernel's): the stretch a few times what the elements
  // between two calls take.
  constexpr std::size_t kBackEvery = 1024, kBackStretch = std::size_t{256} << 10;
  if (backAhead && ++begun % kBackEvery == 0) tree->BackFillAhead(&filled, kBackStretch);
  if (given) {
  } else if (spansOk && beginKnown) {
    SetSpan(n, begin, begin);
  } else {
    spansOk = false;
  }
  return n;
}

void TreeBuilder::EndStartTag(NodeId n, NameId tag, bool autosarLocal, bool prefixed, std::string_view uri) {
  // The frame is made in its place on the stack from locals: one made aside and copied there was
  // written a field at a time and read back whole, which the processor cannot pass on from its
  // pending writes (it waited for them at nearly every start tag).
  arschema::ElementDef def = arschema::kNoElement;
  bool mixed = false;
  if (stack.empty() && !options.fragmentPath.empty()) {
    sawRoot = true;
    def = fragmentParentDef;
  } else if (stack.empty()) {
    sawRoot = true;
    if (options.requireAutosar) {
      if (!autosarLocal || prefixed) {
        Fail(QStringLiteral("the document element is <%1>, not an AUTOSAR root").arg(Names::QText(tag)));
        return;
      }
      if (uri != arschema::kNamespace) {
        Fail(QStringLiteral("unknown AUTOSAR schema namespace \"%1\" (AUTOSAR 4 files are read)")
                 .arg(QString::fromUtf8(uri.data(), static_cast<qsizetype>(uri.size()))));
        return;
      }
      bool found = false;
      const std::string_view loc = tree->Attribute(n, Names::Intern("xsi:schemaLocation"), &found);
      // A root without a schema location (many tools leave it out) is AUTOSAR 4 by its
      // namespace: it is read in the workspace's release, which the caller knows.
      version = found ? arschema::VersionFromSchemaLocation(loc) : nullptr;
      if (found && !version) {
        Fail(QStringLiteral("unknown AUTOSAR schema \"%1\"").arg(QString::fromUtf8(loc.data(), static_cast<qsizetype>(loc.size()))));
        return;
      }
      versionMask = version ? version->bit : arschema::AllVersions();
    }
    def = autosarLocal ? arschema::RootElement() : arschema::kNoElement;
  } else {
    OpenFrame& p = stack.back();
    p.hasElementChild = true;
    if (p.def != arschema::kNoElement) {
      // A file names the same few children of the same few parents again and again: the
      // definitions found last are asked first.
      DefSeen& seen = defsSeen[DefSeenSlot(p.def, tag)];
      if (seen.parent == p.def && seen.tag == tag) {
        def = seen.def;
        mixed = seen.mixed;
      } else {
        def = arschema::FindSubElement(arschema::ElementType(p.def), tag, versionMask);
        if (def == arschema::kNoElement) def = arschema::FindSubElement(arschema::ElementType(p.def), tag);
        if (def != arschema::kNoElement) mixed = arschema::TypeMode(arschema::ElementType(def)) == arschema::Mode::Mixed;
        seen = {p.def, tag, def, mixed};
      }
    }
    PushFrame(n, def, mixed);
    return;
  }
  if (def != arschema::kNoElement) mixed = arschema::TypeMode(arschema::ElementType(def)) == arschema::Mode::Mixed;
  PushFrame(n, def, mixed);
}

void TreeBuilder::PushFrame(NodeId n, arschema::ElementDef def, bool mixed) {
  OpenFrame& f = stack.emplace_back();
  f.node = n;
  f.def = def;
  f.mixed = mixed;
}

void TreeBuilder::EndElement(std::uint64_t end, EndSeen seen) {
  if (failed || stack.empty()) return;
  if (end > ownEnd) {
    // An end tag given after the stretch: its element goes on in the next one, which begins
    // with a start tag, so what stands before it is taken as before a child.
    if (!reachedEnd) {
      reachedEnd = true;
      Flush(true);
      for (const OpenFrame& f : stack) {
        openAtEnd.push_back(f.node);
        if (f.hasText || f.mixed) endPlain = false;
      }
    }
    stack.pop_back();
    return;
  }
  Flush(false);
  const NodeId n = stack.back().node;
  if (spansOk) {
    if (seen != EndSeen::Other && n < spans->size()) {
      (*spans)[n].end = static_cast<std::uint32_t>(end);
      if (!emptyLearned && seen != EndSeen::EndTag && tree->FirstChild(n) == mr::xml::kNoNode) {
        form.emptyClose = seen == EndSeen::SpaceEmpty ? " />" : "/>";
        emptyLearned = true;
      }
    } else {
      spansOk = false;
    }
  }
  stack.pop_back();
}

void TreeBuilder::SeeBlanks(const char* p, std::size_t len) {
  if (!pendingAllSpace) return;
  for (std::size_t i = 0; i < len; ++i)
    if (!IsXmlSpace(p[i])) {
      pendingAllSpace = false;
      return;
    }
}

void TreeBuilder::Characters(const char* p, std::size_t len) {
  if (failed || stack.empty()) return;
  SeeBlanks(p, len);
  KeepPending();
  pending.append(p, len);
}

void TreeBuilder::CharactersInPlace(const char* p, std::size_t len) {
  if (!pending.empty() || !pendingAt.empty() || failed || stack.empty()) {
    Characters(p, len);
    return;
  }
  SeeBlanks(p, len);
  pendingAt = std::string_view(p, len);
}

void TreeBuilder::CData(std::string_view text) {
  if (failed || stack.empty()) return;
  Flush(true);
  OpenFrame& f = stack.back();
  tree->AppendTextFast(f.node, NodeKind::CData, text);
  f.hasText = true;
}

void TreeBuilder::Comment(std::string_view text, bool spanKnown, std::uint64_t begin, std::uint64_t end) {
  if (failed) return;
  Flush(true);
  if (!stack.empty()) stack.back().hasElementChild = true;
  const NodeId n = tree->AppendTextFast(Current(), NodeKind::Comment, text);
  // A comment whose markup is not found where the parser stands is written anew when its
  // neighbours change.
  if (spansOk && spanKnown) SetSpan(n, begin, end);
}

void TreeBuilder::ProcessingInstruction(NameId target, std::string_view data) {
  if (failed) return;
  Flush(true);
  if (!stack.empty()) stack.back().hasElementChild = true;
  tree->AppendTextFast(Current(), NodeKind::ProcessingInstruction, data, target);
}

void SetFormOf(TreeBuilder& b, int lineEnd, mr::xml::DocTree& out) {
  if (lineEnd == 2) b.form.newline = "\r\n";
  if (!b.indentLearned && b.flatGaps > 0) b.form.indent.clear();
  b.form.compact = b.childStarts > 0 && b.childStartsOnNewLine == 0;
  out.SetForm(b.form);
  out.SetHasForm(true);
}

}  // namespace mr::imex::detail
