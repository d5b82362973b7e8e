#pragma once
// What the sheet tab window asks of the view of one sheet. The views live above this library
// (diagram_views/graphic_view.h); the tab window reaches their viewports through this interface.
#include <QString>
#include <QWidget>

#include "core/object/ref_count.h"

class VBlock;
class VGraphicViewport;
class VIGraphicModel;
class VTabWndBase;

class VIGraphicSheetWnd {
 public:
  virtual ~VIGraphicSheetWnd() = default;
  virtual QString GetSheetKey() const = 0;
  virtual QString GetSheetName() const = 0;
  virtual void SetSheetName(const QString& name) = 0;
  virtual void MoveSelectedBlocksToSheet(const QString& sheetName) = 0;
  virtual void MoveRegisteredComponentsToSheet(const QString& sheetName) = 0;
  virtual VSmartPtr<VBlock> GetSheet() const = 0;
  virtual VSmartPtr<VBlock> GetOwnerFunction() const = 0;
  virtual VIGraphicModel* GetSheetModel() const = 0;
  // The tab window the view lies in, or null.
  virtual VTabWndBase* GetContainer() const = 0;
  // The viewport that draws the sheet.
  virtual VGraphicViewport* GetSheetViewport() const = 0;
  // Gives the viewport the diagram of the sheet named by the view's window text, and the
  // viewport's controller; false when the document has no such diagram. Once attached, true.
  virtual bool AttachDiagram() = 0;
};

// The sheet window a tab page is, or null.
inline VIGraphicSheetWnd* SheetWndOf(QWidget* page) { return dynamic_cast<VIGraphicSheetWnd*>(page); }
