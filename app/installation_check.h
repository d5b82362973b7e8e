#pragma once
// Several installations of the design program can live on one machine. A
// workspace file can name a project-assistant file, which can name the design
// program that belongs to the project; before such a file opens, the program
// checks that it is that program and otherwise offers to hand the file over to
// the other installation.
#include <QString>
#include <QStringList>

class VMRCommandLineInfo;

// The running program file.
QString GetOwnProgramPath();
// The program the desktop names for opening ".mcf" files: the Exec program of
// the default application for workspace files in the desktop's mimeapps.list
// files, else of the entry "merovanpnt.desktop" that the registration and the
// installation write; empty when there is none.
QString GetMcfOpenProgramPath();
// The design program that the project behind a ".mcf" or ".mpa" file asks for
// ("Tools/PNT" of its project-assistant file, resolved against that file's
// folder), or empty. Reading the workspace file fails quietly; the
// project-assistant reading throws ComError.
QString GetProjectToolPath(const QString& path, bool* hasEcuProject, bool* namesProjectFile);

enum class VInstallationChoice { Cancel = 0, OpenHere = 1, HandOver = 2 };

struct VInstallationCheck {
  bool done = false;  // set once the check applied; later openings then skip it
  // mode 0: start-up, 1: a later opening. target: this program, or the program
  // to hand over to (empty after Cancel). Throws ComError when the
  // project-assistant file does not read.
  VInstallationChoice Select(const VMRCommandLineInfo& commandLine, const QString& file, int mode, QString* target);
};

// The arguments for the other installation at start-up: this run's arguments
// with the file name made absolute against the current folder.
QStringList BuildHandOverArguments(const QStringList& arguments, const QString& fileName);
