#pragma once
// Which generator program a generation run may start, and its arguments.
//
// Three generators are recognised by their file names: the contract-phase generator MRSwcGen of
// this installation, the RTE generator MRRteGen and the configurator's command-line program
// MRCfgCmd. Only MRSwcGen exists here, and only the one in this installation's program folder
// is run: the program path comes from the workspace options, and a workspace file must not be
// able to make the program run something else under that name.
#include <QString>
#include <QStringList>

enum class VGeneratorProgram { None, SwcGen, RteGen, Configurator };

// Stored program paths from another system: "\" becomes "/", a trailing ".exe" is dropped.
QString NormaliseGeneratorPath(const QString& path);
// By the file name without folder and without ".exe", in any letter case.
VGeneratorProgram RecognizeGeneratorProgram(const QString& path);
// The contract-phase generator of this installation: MRSwcGen in the folder of our own tools.
QString InstalledSwcGeneratorPath();
// The folder of our own tools: the program's folder unless set (tests set their own).
QString GeneratorToolFolder();
void SetGeneratorToolFolder(const QString& folder);

// True when the (expanded, absolute) program may be started; otherwise the refusal text for the
// user says why.
bool IsRunnableGenerator(const QString& program, QString* refusal);

// Generation modes and their argument ("-g c" / "-g i").
constexpr int kGenerateContractHeaders = 2;
constexpr int kGenerateTemplates = 3;

// The arguments of MRSwcGen for one object: -s <system description> -m <name> -g c|i -o <folder>.
QStringList BuildSwcGeneratorArguments(const QString& systemDescription, const QString& name,
                                       int mode, const QString& outputFolder);
// The output folder when none is set: the installation's "Output" folder.
inline constexpr char kDefaultGeneratorOutput[] = "$(InstallDir)/Output";
