#pragma once
// The design program on the session bus. The instance the user started owns
// only the Application name and keeps its object whoever calls; a run started
// for automation
// (-Embedding) owns the Application and the AppRemoteControl names. There each
// object belongs to the first client that calls it, the name is given up at
// that call so that the next client gets a program of its own, and the program
// ends when its client releases the object or leaves the bus.
#include <QObject>
#include <memory>

class VMerovanPNTApp;

// Puts the automation objects on the session bus; the holder owns them (null
// without a bus).
std::unique_ptr<QObject> StartAutomation(VMerovanPNTApp& app, bool embedded);

// Ends a run for its automation client after the current call was answered: the
// workspace is closed without saving and without a question, then the program
// quits.
void EndAutomationRun(VMerovanPNTApp& app);
