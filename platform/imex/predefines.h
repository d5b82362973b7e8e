#pragma once
// The predefined AUTOSAR XML files a new AUTOSAR 4 workspace receives: the standard application
// and service port interfaces of its release and the further "*_AR4.arxml" files, all from the
// folder "Predefines" beside the program (docs/xml-exchange.md).
#include <QString>
#include <QStringList>

namespace mr::objsrv {
class Model;
}

namespace mr::imex {

// The folder's name and the names of the application and service interface files of a release
// ("<prefix><release>.arxml").
inline constexpr char kPredefinesFolderName[] = "Predefines";
inline constexpr char kServiceInterfacesPrefix[] = "ServicePortInterfaces_";
inline constexpr char kApplicationInterfacesPrefix[] = "ApplicationPortInterfaces_";

// "<program folder>/Predefines"; a test may point it elsewhere (empty: back to the program's).
QString PredefinesFolder();
void SetPredefinesFolder(const QString& folder);

// The newest "<prefix><major>.<minor>.<patch>.arxml" of the folder by its numbers (4.10.0 is
// newer than 4.9.0); empty when there is none.
QString FindNewestPredefinedFile(const QString& folder, const QString& prefix);

struct PredefinedImport {
  QStringList paths;              // in import order
  QStringList configuratorFiles;  // those of `paths` that come from the folder or the extra files
};
// The files of an import of the predefined files for `schemaCode` (0: the newest release the
// folder holds), with the "*.arxml" files of `folder` (and its subfolders) and the extra files.
// The application and service files are named whether they exist or not.
PredefinedImport PredefinedImportPaths(const QString& predefinesFolder, int schemaCode, const QString& folder,
                                       const QStringList& extraFiles);

// Imports the predefined files into the model of a new workspace as copies in its folder
// (written with the workspace's next save; the program's own files are never a workspace's).
// Every file that is not imported is named in `lines`, with the reason; false when none was.
bool ImportPredefinedFiles(mr::objsrv::Model* model, int schemaCode, const QString& folder,
                           const QStringList& extraFiles, QStringList* lines);

}  // namespace mr::imex
