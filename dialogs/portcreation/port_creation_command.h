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

// Runs a prepared run in one change set, writes its report to the output window and hands it
// out; true when a port was made. Model failures are reported and answer false.
bool RunPortCreation(VPortCreationRun& run, const std::vector<PortCreationItem>& items, QStringList* report);

// Empties the remembered texts whenever a workspace closes (once per program run; later calls
// change nothing).
void RegisterPortCreationReset();
