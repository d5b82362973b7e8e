#pragma once
// What automation asks of editor views beyond the notifications every view receives: the ECU
// data mapping view switches its view mode and creates port prototypes for its signals. The
// views live in the editor libraries above the shell; the shell finds them through the editor
// host and reaches them through this interface.
#include <QStringList>
#include <QVariantMap>

class IDataMappingViewControl {
 public:
  virtual ~IDataMappingViewControl() = default;
  enum ViewMode { kSignalMode = 0, kPortElementMode = 1 };
  virtual void SetViewMode(int mode) = 0;
  // Selects every row, and when the view shows signals creates the port prototypes of the
  // selection with the settings (the properties of the port-prototype configurator, by name),
  // without asking. False when nothing was created (data element mode, no rows); *report says
  // what was made and why anything was not, one line each.
  virtual bool CreatePortPrototypes(const QVariantMap& settings, QStringList* report) = 0;
};
