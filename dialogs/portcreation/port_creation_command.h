#pragma once
// The port creation as the data mapping editor's signal view starts it: from the signal entries
// of its rows, for the ECU project it edits, with the options of the dialog or of the automation
// configurator. The run goes in one change set; its report goes to the output window.
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

#include "dialogs/portcreation/port_creation.h"

// The package a path names ("/A/B"), else null.
mr::com::ComPtr<mr::objsrv::IElement> PortCreationPackageAt(const QString& path);
// The package of a kind: the one the path names, else the workspace's default package of that
// kind (the workspace option) when it exists, else null.
mr::com::ComPtr<mr::objsrv::IElement> PortCreationPackage(const QString& path, const QString& defaultOption);

// The automation path: the configurator's settings (its properties by name) are taken over
// first (non-empty texts replace the remembered ones, package paths and the component prototype
// named by CreateComponentPorts are looked up in the project's own composition), a partly
// selected signal group stands for the whole group, and the ports are made without asking.
// True when a port was made; *report says what was made and why anything was not.
bool CreatePortPrototypesFromSettings(mr::objsrv::IElement* project,
                                      const std::vector<mr::com::ComPtr<mr::objsrv::ISignalEntry>>& rows,
                                      const QVariantMap& settings, QStringList* report);

// Runs a prepared run in one change set, writes its report to the output window, hands it out
// and tells every view to read the model again; true when a port was made. Model failures are
// reported and answer false.
bool RunPortCreation(VPortCreationRun& run, const std::vector<PortCreationItem>& items, QStringList* report);

// One row of "Adapt Data Element to match Signal": the port element (a data element of a port)
// and the signal entry it is mapped onto, as the data mapping editor's row shows them (a missing
// one is taken from the other: the first element mapped onto the signal, or the element's
// signal).
struct AdaptDataElementRow {
  mr::com::ComPtr<mr::objsrv::IPortElementEntry> element;
  mr::com::ComPtr<mr::objsrv::ISignalEntry> signal;
};
// Whether the command may run: every row is a whole data element (no array position) of a port
// inside the project's ECU software composition, with a signal entry. True for no rows.
bool CanAdaptDataElements(mr::objsrv::IElement* project, const std::vector<AdaptDataElementRow>& rows);
// Asks once (naming the first ten data elements), then adapts every row in one change set (a
// single signal's data type, a group's type and element mappings; the rows of a group's signals
// are left alone), writes what it did to the output window and tells the views of the
// composition to refresh when a row counts as adapted. False without project or when a row's
// element is no data element; true when it ran or the question was declined.
bool RunAdaptDataElementsCommand(mr::objsrv::IElement* project, const std::vector<AdaptDataElementRow>& rows);

// Empties the remembered texts whenever a workspace closes (once per program run; later calls
// change nothing).
void RegisterPortCreationReset();
