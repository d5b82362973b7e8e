#pragma once
// The mappings of an NV block descriptor's RAM block onto the NV data of the component's ports,
// as a tree that follows the RAM block's data type: one node per element a mapping can target
// (the whole block, each record element, each array index, each union member), each holding the
// mappings of that element. A mapping reads NV data from a port, writes it to a port, or both
// through the same port and data element.
//
// The tree is what the mapping page edits; nothing reaches the model before the descriptor's
// store, which writes each node's mappings as differences to the model's.
#include <vector>

#include "dialogs/framework/dialog_data.h"

class VNVBlockDescriptorDlgData;
class VNVDescriptorMappingDlgData;

class VNVDataMappingDlgData : public VDlgDataOf<VNVDataMappingDlgData> {
 public:
  enum Kind { kRead = 0, kWritten = 1, kReadWritten = 2 };
  // One side (or both) of a mapping of the model.
  VNVDataMappingDlgData(VNVDescriptorMappingDlgData* owner, mr::objsrv::IElement* mapping, int kind);
  // A mapping not yet stored.
  VNVDataMappingDlgData(VNVDescriptorMappingDlgData* owner, int kind, const ElementPtr& port, const ElementPtr& element);
  // The copy has no mapping of the model: storing it makes one.
  VNVDataMappingDlgData(const VNVDataMappingDlgData& other);
  // Column 0 the port's name, 1 the data element's: the last step of a reference the workspace
  // cannot resolve, "-" for none.
  QString GetColumnText(int column) const;

  VNVDescriptorMappingDlgData* owner = nullptr;
  int kind = -1;
  ElementPtr port;
  ElementPtr dataElement;
  ElementPtr mappingObject;
  // The reference paths of a mapping of the model whose port or data element the workspace
  // cannot resolve (empty otherwise).
  QString portPath;
  QString dataElementPath;
  // Of a copy: the mapping of the model it was copied from, and whether the paths above are its
  // read side (else its written side). A store writes such a side as that mapping names it.
  ElementPtr pathsFrom;
  bool pathsOfRead = false;
};

class VNVDescriptorMappingDlgData : public VDlgDataOf<VNVDescriptorMappingDlgData> {
 public:
  // The root of a descriptor's tree (ramBlock its RAM block, null before it exists).
  VNVDescriptorMappingDlgData(VNVBlockDescriptorDlgData* owner, const ElementPtr& ramBlock);
  // Copies the node, its children and mappings; the copy's mappings have no model mappings.
  VNVDescriptorMappingDlgData(const VNVDescriptorMappingDlgData& other);
  void SetOwner(VNVBlockDescriptorDlgData* descriptor);

  // On the root: builds the tree below it for the RAM block's data type, with the model's
  // mappings of each element. False for a type whose elements cannot be told (the top node alone).
  bool LoadMappings(mr::objsrv::IElement* dataType);
  // Writes the node's mappings and those below it (the model's mappings of the node's element
  // that no entry holds go).
  bool StoreMappings();

  void AddMapping(const VSmartPtr<VNVDataMappingDlgData>& mapping);
  void RemoveMapping(const VNVDataMappingDlgData* mapping);
  bool HasMappingOfKind(mr::objsrv::IElement* mapping, int kind) const;
  bool IsTopLevel() const { return parent && !parent->parent; }
  // The node's label: the RAM block's name, then ".element" or "[index]" down to the node.
  QString GetPathText() const;
  // Every node below the root, parents before their children.
  std::vector<VNVDescriptorMappingDlgData*> Descendants();
  // Identifies the node among a refill's rows.
  QString Key() const;

  VNVBlockDescriptorDlgData* owner = nullptr;
  VNVDescriptorMappingDlgData* parent = nullptr;
  ElementPtr dataPrototype;  // the RAM block
  ElementPtr dataType;
  int elementIndex = -1;
  ElementPtr element;      // the record element (of an array index: the one that holds the array)
  ElementPtr unionMember;
  std::vector<VSmartPtr<VNVDataMappingDlgData>> mappings;
  std::vector<VSmartPtr<VNVDescriptorMappingDlgData>> children;

 private:
  struct Target {
    int index = -1;
    mr::objsrv::IElement* element = nullptr;
    mr::objsrv::IElement* member = nullptr;
    mr::objsrv::IElement* root = nullptr;
  };
  Target OwnTarget() const;
  std::vector<ElementPtr> CollectModelMappings(const Target& target) const;
  VNVDescriptorMappingDlgData* AddChild(const ElementPtr& type);
  void AddEntries(const Target& target);
  bool LoadRecordElements(VNVDescriptorMappingDlgData* node, mr::objsrv::IElement* type);
  bool LoadArrayElements(VNVDescriptorMappingDlgData* node, mr::objsrv::IElement* type, const ElementPtr& holder);
  bool LoadUnionMembers(VNVDescriptorMappingDlgData* node, mr::objsrv::IElement* type);
  void CollectDescendants(std::vector<VNVDescriptorMappingDlgData*>& out);
};

// The pairs of port and NV data element a mapping of the node's descriptor may take: the data
// elements of the component's ports of NV data interfaces that have a data type, and which of
// them the descriptor's mappings use already.
class VSelectNVDataElementDlgData : public VDialogData {
 public:
  explicit VSelectNVDataElementDlgData(VNVDescriptorMappingDlgData* owner);
  struct Candidate {
    ElementPtr port;
    ElementPtr element;
  };
  // Reads the candidates; false without a node of a stored RAM block.
  bool Load(bool complete = true) override;
  bool Store(bool) override { return true; }
  // The candidates left by the options: not yet mapped, and a port or data element name that
  // matches the filter (case kept; a filter without wildcard is found anywhere).
  std::vector<Candidate> GetFilteredCandidates(bool nonMappedOnly, const QString& filter) const;
  QString GetOwnerText() const;

  ElementPtr chosenPort;
  ElementPtr chosenElement;

 private:
  bool IsMapped(const Candidate& c) const;
  VSmartPtr<VNVDescriptorMappingDlgData> owner_;
  std::vector<Candidate> mapped_;
  std::vector<Candidate> candidates_;
};
