#pragma once
// The consistency checks the console tools run on the model until the object server's check
// catalogue serves them: numbered rules over one component type and its surroundings.
#include <QList>
#include <QStringList>

#include "console/check_report.h"

class ConsoleWorkspace;
struct ModelNode;

// Rule numbers.
enum WorkspaceCheckId : int {
  kCheckUnresolvedReference = 40001,  // error: a reference inside the element points to nothing
  kCheckPortWithoutInterface = 40002, // error: a port names no port interface
  kCheckRunnableWithoutEvent = 40003, // warning: a runnable that no event starts
  kCheckUnconnectedPort = 40004,      // warning: a port of a component prototype without connector
  kCheckNoBehavior = 40005,           // warning: an atomic component type without internal behaviour
};

// The messages of the checks of one component type (or composition).
QList<GeneratorMessage> CheckModelObject(const ConsoleWorkspace& workspace, const ModelNode& object);

// Runs a program with arguments (no shell) and waits; -1 when it cannot be started or crashes.
int RunChild(const QString& program, const QStringList& args);

// Writes a check report that VWorkspaceCheckReport reads.
bool WriteCheckReport(const QString& path, const QString& workspace, const QList<GeneratorMessage>& messages);
