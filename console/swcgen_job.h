#pragma once
// The job of MRSwcGen as the command line states it.
#include <QString>
#include <QStringList>

namespace swcgen {

enum SourceKind : int { kSourceNone = -1, kSourceWorkspace = 0, kSourceConfiguration = 1, kSourceSystemDescription = 2 };

struct Job {
  int sourceKind = kSourceNone;
  bool generate = false;
  bool contractHeaders = false;          // -g c
  bool implementationTemplates = false;  // -g i
  QString workspacePath;                 // -w, absolute
  QString outputPath;                    // -o, absolute, ends with "/"
  QString contractOutputPath;            // -o c=..., absolute, ends with "/"
  QString templateOutputPath;            // -o i=..., absolute, ends with "/"
  QString templateFileName;              // -f, as typed
  QString systemInfoFile;                // -j, as typed (always refused)
  QString objectServerInstance;          // -si
  QString generatorServiceInstance;      // -ai
  QString externalEventInstance;         // -ei
  QString configurationFile;             // -d, absolute
  QString projectAssistantFile;          // -p, absolute
  QString extraImportFile;               // -e, absolute
  QStringList modelObjects;              // -m, split at ";"
  QStringList systemDescriptionFiles;    // -s, absolute, in order
  int verbose = 0;                       // -v
  bool outsideChecker = false;           // -mc
};

}  // namespace swcgen
