#pragma once
// The connector tracing sheet: the data flow through the connectors of a component type or an
// ECU composition, forward from where data enters and backward from where it leaves. Each page
// holds a tree of port prototypes (with the component prototype that carries them) that grows
// on demand: a port opens into the ports its connectors lead to, an inner required port (forward)
// or provided port (backward) into its component and the ports linked through it. A port seen
// again higher up in its branch stays a leaf. The sheet only reads the model; its items' menus
// hand the element to its own command item.
#include <QSet>
#include <map>
#include <vector>

#include "core/object/connector_tracing_scope.h"
#include "platform/gui/resizing_windows.h"

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

class VConnectorTracingSheet : public VResizePropSheet {
  Q_OBJECT
 public:
  class VConnectorTracingPage;

  VConnectorTracingSheet(const VConnectorTracingScope& scope, QWidget* parent);
  ~VConnectorTracingSheet() override;
  VConnectorTracingPage* ForwardPage() const;
  VConnectorTracingPage* BackwardPage() const;

 protected:
  // Fills both trees and cascades the sheet over its owner.
  void OnInitDialog() override;

 private:
  VConnectorTracingPage* forward_;
  VConnectorTracingPage* backward_;
};

class VConnectorTracingSheet::VConnectorTracingPage : public VResizingPropertyPage {
  Q_OBJECT
 public:
  using ElementPtr = mr::com::ComPtr<VModelObject>;
  struct Record {
    ElementPtr element, context;
  };
  // The page of one direction (forward: the scope's forward start elements).
  VConnectorTracingPage(const VConnectorTracingScope& scope, bool forward);
  ~VConnectorTracingPage() override;
  QTreeWidget* Tree() const { return tree_; }
  // The root items: every start element that is a port prototype, with the page context,
  // sorted by text. Once.
  void FillTree();
  // The record of an item; none for a placeholder.
  const Record* RecordOf(QTreeWidgetItem* item) const;
  // The item's menu: "&Open..." for a component prototype, object usage, connector tracing and
  // properties; false for an item without record.
  bool FillItemMenu(QTreeWidgetItem* item, QMenu* menu);
  // Runs a menu command on the current item's element through the command item of its kind.
  bool RunItemCommand(unsigned command);

 protected:
  // Inserts the children of a port item: the connectors leaving (forward) or arriving at
  // (backward) the port, or its component and the ports linked through it.
  void ExpandPortItem(QTreeWidgetItem* item, VModelObject* port, VModelObject* context);
  QTreeWidgetItem* InsertItem(QTreeWidgetItem* parent, VModelObject* element, VModelObject* context);

 private:
  void OnItemExpanded(QTreeWidgetItem* item);
  void ShowItemMenu(const QPoint& pos);
  // Some ancestor stands for the same port in the same context.
  bool IsRepetition(QTreeWidgetItem* item) const;

  QTreeWidget* tree_;
  ElementPtr root_, composition_, context_;
  bool forward_;
  std::vector<ElementPtr> start_;
  std::map<QTreeWidgetItem*, Record> records_;
  QSet<QTreeWidgetItem*> expanded_;
  bool filled_ = false;
};

// Installs the runner of the sheet for the command items below this layer.
void InitConnectorTracingSheet();
