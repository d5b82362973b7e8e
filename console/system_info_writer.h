#pragma once
// The generator service's system-information file: everything the RTE generator needs about
// the component types of one generation context, taken from the model.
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
  int verbose = 0;
  int contextKind = 12;  // 12 component type
  QString contextName;
};

// Builds the file for each component type of one run. The data types, interfaces and mode
// groups of every component type of the run are collected once and go into each file, so that
// the shared Rte_Type.h written for any one of them serves them all.
class SystemInfoBuilder {
 public:
  SystemInfoBuilder(const ConsoleWorkspace& workspace, const QList<ModelNode>& runComponentTypes);
  ~SystemInfoBuilder();
  // The JSON document (indented) for one component type of the run.
  QByteArray Build(const ModelNode& componentType, const SystemInfoRequest& request) const;

 private:
  struct Data;
  Data* d_;
};

// The same for a list of component types on their own.
QByteArray BuildSystemInfo(const ConsoleWorkspace& workspace, const QList<ModelNode>& componentTypes,
                           const SystemInfoRequest& request);
