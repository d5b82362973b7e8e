#pragma once
// The generator service's system-information file: everything the RTE generator needs about
// the component types of one generation context, taken from the model.
#include <functional>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct ModelNode;
class ConsoleWorkspace;

struct SystemInfoRequest {
  QStringList modes;  // "RTE_CTRC_HEADER", "COMP_TYPE_IMPL"
  QString outputPath;
  QString contractHeaderOutputPath;
  QString templateOutputPath;
  QString templateFileName;
  QString workspacePath;
  QString programFolder;
  QString version;
  bool shortNameLimit = false;
  bool platformHeaders = false;
  bool typeHeader = true;  // write Rte_Type.h
  int verbose = 0;
  int contextKind = 12;  // 12 component type
  QString contextName;
};

// The JSON document (indented) for the component types. The data types, interfaces and mode
// groups cover `typeScope` as well: the one file of a run that writes the shared Rte_Type.h of
// an output folder carries the types of every component type generated into that folder.
// Types are followed by path: an application data type stands for the implementation data type
// that the component's data type mappings give it, and only what the RTE API of the components
// uses goes in. `errors` gets what keeps the file from describing a valid API (an unmapped
// application type, two types of one C name, a shared definition repeated differently, a type
// without the parts its category needs), one message each.
QByteArray BuildSystemInfo(const ConsoleWorkspace& workspace, const QList<ModelNode>& componentTypes,
                           const SystemInfoRequest& request, const QList<ModelNode>& typeScope = {},
                           QStringList* errors = nullptr);

// The same document in parts, for a file of thousands of component types: `part` gets the text
// of the component types' parts in turn, a few dozen at a time (with the separator before all
// but the first), on one thread at a time but not always the caller's; the document is the
// frame's head, the parts, then its tail.
struct SystemInfoFrame {
  QByteArray head, tail;
  // What the document was made from, held until the frame goes or its holder lets it go earlier
  // (the tables of tens of thousands of types take tens of milliseconds to free).
  std::shared_ptr<void> tables;
};
SystemInfoFrame BuildSystemInfoParts(const ConsoleWorkspace& workspace, const QList<ModelNode>& componentTypes,
                                     const SystemInfoRequest& request, const QList<ModelNode>& typeScope,
                                     QStringList* errors, const std::function<void(const QByteArray&)>& part);
