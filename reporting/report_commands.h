#pragma once
// The library's component type items with the generators of the component templates and the
// report: "Generate Contract Phase Headers...", "Generate Component Implementation
// Templates..." and "Generate Report...".
#include "core/object/library_items.h"

// A command item whose elements may hold the workspace's default component type: deleting it
// asks first; once it is gone the option is emptied.
template <class Base>
class VGuardsDefaultComponentType : public Base {
 public:
  using Base::Base;
  bool CheckPendingChanges() override {
    return Base::CheckPendingChanges() && AskDefaultComponentTypeDeletion(this->GetPendingChanges().deletions);
  }
  bool CheckAppliedChanges() override {
    ForgetVanishedDefaultComponentType();
    return Base::CheckAppliedChanges();
  }
};

class VCommandItemLibraryComponentType : public VGuardsDefaultComponentType<VLibraryElementCommandItem> {
 public:
  static constexpr unsigned kContractHeaders = 125;
  static constexpr unsigned kImplementationTemplates = 126;
  static constexpr unsigned kGenerateReport = 8126;
  explicit VCommandItemLibraryComponentType(const VSelection& selection)
      : VGuardsDefaultComponentType(selection, 0x21) {}
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
  // "Set as default component type" (42068) makes the first selected type the workspace's
  // default component type.
  bool Execute(unsigned id, VWindowHandle parent) override;

  // Mode 2 contract-phase headers, 3 implementation templates: "Generation Settings", then the
  // generator for every selected component type. True when handled.
  bool GenerateComponentTemplates(int mode, VWindowHandle parent);
  // The report dialog on the selected elements.
  bool GenerateReport(VWindowHandle parent);

 private:
  bool CanGenerate();
};

// The library's ECU project rows: a new ECU project (while the workspace has none), the data
// type mapping of the project, the generators of the project's component types, the report, the
// data exchange analysis, the sheet and the editor.
class VCommandItemECUProject : public VLibraryElementCommandItem {
 public:
  static constexpr unsigned kContractHeaders = VCommandItemLibraryComponentType::kContractHeaders;
  static constexpr unsigned kImplementationTemplates = VCommandItemLibraryComponentType::kImplementationTemplates;
  static constexpr unsigned kGenerateReport = VCommandItemLibraryComponentType::kGenerateReport;
  static constexpr unsigned kNewEcuProject = 38782;
  static constexpr unsigned kDataTypeMapping = 16445;
  // Opens the project in its data exchange analysis.
  static constexpr unsigned kDataExchangeAnalysis = 36280;
  explicit VCommandItemECUProject(const VSelection& selection) : VLibraryElementCommandItem(selection, 0x21) {}
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  bool CanPaste() override { return false; }
};

// The ECU composition of an ECU project (the explorer's root in the ECU project editor):
// "New Component..." on top of the standard menu with "Connector Tracing...", its sheet and
// connector tracing; the generators, the report and "Check Selection" are those of the ECU
// project that owns it.
class VCommandItemECUComposition : public VGuardsDefaultComponentType<VElementCommandItem> {
 public:
  explicit VCommandItemECUComposition(const VSelection& selection) : VGuardsDefaultComponentType(selection) {}
  bool BuildContextMenu(VMenu* menu) override;
  unsigned GetShowInSource() override { return 14; }
  bool AcceptsLink(const VSelectionEntry& entry) override {
    return entry.object && entry.object->GetTypeId() == mr::objsrv::kind::kPortPrototype;
  }
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;

 private:
  // The answer of an item of the owning ECU project for the command (true without one).
  bool ForwardToProject(unsigned id, bool execute, VWindowHandle parent);
};

// The library's ECU composition rows: the ECU composition's commands in the library's menu
// ("&Open..." on top, "Check Selection", the "Object Locking" popup), exported with or without
// the consistency check, pasting nothing into itself.
class VCommandItemLibraryECUComposition : public VCommandItemECUComposition {
 public:
  using VCommandItemECUComposition::VCommandItemECUComposition;
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
  bool CanPaste() override { return false; }
};

// The generators over the selected component types or ECU projects (mode 2 contract-phase
// headers, 3 implementation templates): "Generation Settings", then the generator for each.
bool RunTemplateGeneration(const VSelection& selection, int mode, VWindowHandle parent);
// The report dialog on the selected elements, after open editors committed their edits.
bool RunSelectionReport(const VSelection& selection, VWindowHandle parent);

// The items of the component type and ECU project rows (and the report of any selection) for
// the library.
void RegisterReportCommandItems();
