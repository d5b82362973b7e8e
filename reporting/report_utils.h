#pragma once
// The report's value texts (model enumerations as words) and its folders and files: the output
// file's "_html" folder with "data" and "image", the data file, the report runner and its design.
#include <QString>

#include "platform/com/comptr.h"

namespace mr::objsrv {
class IElement;
}

class VReportUtils {
 public:
  // Value tables: the empty text for a value outside the table.
  static const QString& GetAccessText(int value);
  static const QString& GetScopeText(int value);
  static const QString& GetCommunicationText(int value);
  static const QString& GetDirectionText(int value);
  static const QString& GetExclusiveAreaAccessText(int value);
  static const QString& GetIrvAccessText(int value);
  static const QString& GetTimeUnitText(int value);
  static const QString& GetFilterText(int value);
  static const QString& GetCategoryText(int value);
  // Data type kind ("DTOccurr") and abstraction level ("ADT"/"IDT"); false for other categories.
  static bool GetDataTypeKindTexts(int category, QString* kind, QString* level);
  // Port role of an interface kind and port direction ("Receiver", "TriggerPRPort", ...).
  static const QString& GetPortRoleText(int interfaceKind, int direction);

  // Events of a runnable: the kind text and the description text (unchanged when there is
  // nothing to write).
  static const QString& GetEventKindText(mr::objsrv::IElement* event);
  static void GetEventDescriptionText(mr::objsrv::IElement* event, QString* text);
  // "Sender/Receiver Port", "Mode Port", "Client/Server Port", "Calibration Port", "Trigger Port".
  static const QString& GetPortKindText(mr::objsrv::IElement* portInterface);

  // Folders: the report runner's folder (the folder "Reporting" beside the program folder) and
  // its designs.
  static QString GetReportingFolder();
  static QString GetDesignsFolder();
  // Tests run the program from elsewhere.
  static void SetReportingFolder(const QString& folder);
  static QString ReportRunnerPath();
  static QString ReportDesignPath();

  // The output file's "<folder>/<name>_html" and its name without folder and extension.
  static QString HtmlFolderOf(const QString& outputPath, QString* baseName);
  // True for an absolute path with a name and an extension.
  static bool IsCompletePath(const QString& path);
  static bool HasHtmlExtension(const QString& extension);
  static bool IsReadableFile(const QString& path);
};

// The report's fixed names.
inline constexpr char kReportDataFileName[] = "MerovanReporting.xml";
// The runner's and the design's names: kReportRunnerFile, kReportDesignFile
// (core/constants/report_constants.h).
