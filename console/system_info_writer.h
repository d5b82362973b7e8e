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
  bool typeHeader = true;  // write Rte_Type.h
  int verbose = 0;
  int contextKind = 12;  // 12 component type
  QString contextName;
};

// The JSON document (indented) for the component types. The data types, interfaces and mode
// groups cover `typeScope` as well: the one file of a run that writes the shared Rte_Type.h of
// an output folder carries the types of every component type generated into that folder.
QByteArray BuildSystemInfo(const ConsoleWorkspace& workspace, const QList<ModelNode>& componentTypes,
                           const SystemInfoRequest& request, const QList<ModelNode>& typeScope = {});
