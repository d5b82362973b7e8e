#pragma once
// The accessor of the application manifest server: creates the server once (through the ProgID
// factory, under the server's class id), hands it the program folder and keeps the two version
// texts it reports.
#include <QString>

#include "platform/com/comptr.h"
#include "platform/manifest/manifest_interfaces.h"

class VApplicationManifestAccess {
 public:
  static VApplicationManifestAccess& Instance();

  // The manifest interface, created on the first call; later calls give the same one. A failure
  // to create or initialise the server raises the COM error.
  mr::com::ComPtr<mr::manifest::IApplicationManifest> GetManifest();
  // The manifest library's path (program folder + its file name) and the required and available
  // versions the server reported (empty before GetManifest ran).
  void GetManifestInfo(QString* libraryPath, QString* requiredVersion,
                       QString* availableVersion) const;
  // The program folder, ending with "/".
  QString ProgramFolder() const;
  // Drops the server so that the next GetManifest creates it anew (after the factory changed).
  void Reset();

 private:
  mr::com::ComPtr<mr::manifest::IApplicationManifest> manifest_;
  QString programFolder_;
  QString required_;
  QString available_;
};
