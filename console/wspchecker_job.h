#pragma once
// The job of MRWspChecker as the command line states it (MRSwcGen has a job of its own).
#include <set>

#include <QList>
#include <QString>

namespace wspchecker {

struct CheckerJob {
  int sourceKind = -1;              // 0: configuration file (-d)
  QString modelObject;              // -m, as typed
  QString configurationFile;        // -d, absolute (the workspace a project-assistant file names)
  QString projectAssistantFile;     // -d naming a *.mpa file
  bool removeUnused = false;        // -ru
  bool iterativeRemoval = false;    // -ri
  bool includeLocked = false;       // -il
  bool omitMappingSetReferences = false;  // -od
  bool save = false;                // -s
  bool ensureResolvableReferences = false;  // -er
  int verbose = 0;                  // -v
  QList<int> includedKinds;         // -it, in the order given
  std::set<int> excludedKinds;      // -et
  QList<int> kindsToProcess;        // built after parsing

  // The model object name that is used: the text before the first ";".
  QString ModelObjectName() const { return modelObject.section(u';', 0, 0); }
};

// The kinds the remover knows, by name, and the default kind list.
int KindIdOf(const QString& name);  // -1 when unknown
QString GetKindName(int id);        // "<unknown>" when unknown
QList<int> DefaultKindList();
QString KindNameList();             // every name in name order, joined by ","

}  // namespace wspchecker
