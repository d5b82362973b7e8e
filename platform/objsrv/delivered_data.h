#pragma once
// What the settings keep of delivered documents: which documents are delivered (section
// kDeliveredFilesSection) and the tool data of their elements (section kDeliveredToolSection,
// keys "<path>|<tool key>"), which stays in the workspace since the files are not written.
// Not for callers outside platform/objsrv.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QString>

#include "platform/com/hresult.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/model_part.h"
#include "platform/objsrv/model_state.h"
#include "platform/xml/doctree.h"

namespace mr::objsrv {

class DeliveredData : ModelPart {
 public:
  // Works on the store s of m; m gives the settings tree (copied for a change set on its first
  // write), its stamp, the workspace's folder and the elements' paths.
  using ModelPart::ModelPart;

  // The key of a document in the settings' list of delivered files: its path relative to the
  // workspace's folder.
  QString FileKey(std::uint32_t doc) const;
  // Each document's delivered flag as the settings list them.
  void ReadDocuments();
  bool InDocument(std::uint32_t e) const { return e != 0 && e != kNoElem && s.docs[s.elems[e].doc].delivered; }
  // The settings entry holding tool value key of holder (kNoNode: none), through an index of
  // the section that lives while the settings' stamp stays.
  xml::NodeId ToolEntry(std::uint32_t holder, const QString& key) const;
  std::string ToolKey(std::uint32_t holder, const QString& key) const;  // of the section
  HRESULT SetToolValue(std::uint32_t holder, const QString& key, const QString& value);
  // The entry of a key of the section, its text set (or, `erase`, the entry removed), and the
  // rest of the keys that begin with `prefix`.
  xml::NodeId Entry(const std::string& key) const;
  bool HasEntries() const;
  void SetEntry(const std::string& key, std::string_view value, bool erase);
  std::vector<std::string> KeysUnder(const std::string& prefix) const;
  // The entries of the elements at `before` and below move to `after` (a rename or move), or go
  // (an empty `after`: a delete).
  void FollowToolData(const QString& before, const QString& after);

 private:
  struct ToolIndex {
    std::uint64_t stamp = ~std::uint64_t(0);
    std::unordered_map<std::string, xml::NodeId> entries;
  };
  mutable ToolIndex tools_;
};

}  // namespace mr::objsrv
