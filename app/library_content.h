#pragma once
// The design program's library: the category nodes of the library tree, which workspace
// elements each shows (by model type, and for data types and component types by their
// category or kind), and each element's display name, icon and tree-node kind.
#include "platform/intermediate/library_tree_model.h"

struct VLibraryCategoryInfo {
  int nodeValue;
  const char* caption;
  int modelType;       // the kind of its elements (-1: none)
  int parentNode = 0;  // the category it is shown below (0: the tree's top level)
};
// The categories in tree order.
const std::vector<VLibraryCategoryInfo>& LibraryCategoryTable();
// Whether the node lists the application data types (else, for data types, the implementation ones).
bool IsApplicationTypesNode(int nodeValue);

class VLibraryContent : public mr::intermediate::ILibraryContent {
 public:
  QList<mr::intermediate::LibraryCategory> Categories() const override;
  int CategoryOf(mr::objsrv::IElement* element) override;
  mr::intermediate::ElementList ElementsOf(mr::objsrv::IModel* model, int nodeValue) override;
  bool LessThan(mr::objsrv::IElement* a, mr::objsrv::IElement* b) override;
  QString DisplayText(mr::objsrv::IElement* element) override;
  QIcon Icon(mr::objsrv::IElement* element) override;
  int ElementKind(mr::objsrv::IElement* element) override;
  // Component types show their ports, component prototypes, connectors, runnables and data of
  // their behaviour; port interfaces their data elements, operations, mode groups, parameters
  // and triggers.
  bool MayHaveEntries(mr::objsrv::IElement* element) override;
  mr::intermediate::ElementList EntriesOf(mr::objsrv::IElement* element) override;
  int NavigationCommand(mr::objsrv::IElement* entry) override;
  QString NavigationText(int layerCommand) override;
  // An ECU project's row leads into its data mapping editor (signal and port element view) and
  // its end-to-end protection editor.
  QList<int> ElementNavigationCommands(mr::objsrv::IElement* element) override;
  QMimeData* MimeData(const mr::intermediate::ElementList& elements) override;
  // Elements are listed below their package, shown by its path.
  mr::com::ComPtr<mr::objsrv::IElement> PackageOf(mr::objsrv::IElement* element) override;
  QString PackageText(mr::objsrv::IElement* package) override;
};
