#pragma once
// The import/export server the export and import runs of the tool talk to: schema names by
// code, export of a collection of model elements into one AUTOSAR XML file in a chosen schema
// release, examination of a file, and import of AUTOSAR XML files into the model.
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/com/hresult.h"

namespace mr::objsrv {
class Model;
class ICollection;
}  // namespace mr::objsrv

namespace mr::imex {

class ImExServer {
 public:
  using OutputLine = std::function<void(const QString& text, int category)>;  // category 0 output, 1 error

  void SetObjectServer(mr::objsrv::Model* model) { model_ = model; }
  void SetOutputLine(OutputLine sink) { output_ = std::move(sink); }

  // Export settings, in the order the export run sets them.
  HRESULT SetSchemaVersion(int code);
  void SetSkipExternalElements(bool skip) { skipExternal_ = skip; }  // elements of read-only files
  void SetCreateUuids(bool create) { createUuids_ = create; }       // UUID on identifiable elements lacking one
  void SetExportAutosarPackage(bool exportIt) { exportAutosarPackage_ = exportIt; }  // the /AUTOSAR package

  // "AUTOSAR 4.3.1" for the codes 24..36 of AUTOSAR 4; E_INVALIDARG for any other code.
  HRESULT GetSchemaName(int code, int flags, QString* out) const;
  // Writes the elements (packages with everything in them; other elements with their top-level
  // owner) into one file. The path is written atomically; nothing is written on failure.
  HRESULT Export(mr::objsrv::ICollection* elements, const QString& path);

  struct FileInfo {
    int schemaCode = 0;  // 0: not an AUTOSAR 4 release of the table
    bool autosar4 = false;
    QString release;     // "4.3.1", "R22-11"
  };
  // Reads the file's root only as far as needed to tell its schema.
  HRESULT ExamineFile(const QString& path, FileInfo* out) const;

  // Reads every file; when all read and none holds an element whose path is already in the model,
  // adds them as documents of the model. Otherwise nothing changes and the error names the file.
  HRESULT Import(const QStringList& paths);
  // With replacing on, an element of the model whose path a file defines again is deleted and the
  // file's element takes its place (in the import's change set); two files that define the same
  // element still refuse the import.
  void SetReplaceExisting(bool replace) { replaceExisting_ = replace; }

 private:
  mr::objsrv::Model* model_ = nullptr;
  OutputLine output_;
  int schemaCode_ = 36;
  bool skipExternal_ = false;
  bool createUuids_ = false;
  bool exportAutosarPackage_ = true;
  bool replaceExisting_ = false;
};

}  // namespace mr::imex
