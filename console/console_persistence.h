#pragma once
// Opening workspaces in the object server for the console tools while no persistence of the
// import/export layer is registered: reads the configuration file and its AUTOSAR XML files into
// the model. Saving writes nothing (the console tools change no element).
namespace console_servers {

// Registers the object server's classes and, when none is registered, this persistence.
void InitConsoleServers();

}  // namespace console_servers
