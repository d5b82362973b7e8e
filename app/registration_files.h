#pragma once
// The design program's registration with the desktop of the user: the D-Bus
// service files that let the bus start the program for automation clients
// (MerovanPNT30.Application and MerovanPNT30.AppRemoteControl, started with
// -Embedding), a desktop entry, the mime types of workspace (.mcf) and
// project-assistant (.mpa) files, and the icon. Everything goes below the
// user's data folder ($XDG_DATA_HOME, else ~/.local/share); system folders are
// never written.
#include <QString>
#include <QStringList>

// The files a registration writes, below dataHome.
QStringList RegistrationFiles(const QString& dataHome);
// The user's data folder.
QString UserDataHome();

// The program path as an Exec value (quoted and escaped for the desktop entry
// and the bus). Empty for a path that cannot be written there (a line break in
// it).
QString ExecProgramValue(const QString& programPath);

// Writes every file for the program; false with the reason when one could not
// be written.
bool WriteRegistrationFiles(const QString& programPath, QString* error);
// Removes the files a registration wrote (missing ones are no failure).
bool RemoveRegistrationFiles(QString* error);
// A start of the program: the service files that a registration wrote are
// pointed at this program, so that the program last started serves automation
// clients. Nothing is written when the program was not registered.
void RefreshRegistrationFiles(const QString& programPath);
