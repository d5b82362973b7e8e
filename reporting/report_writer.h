#pragma once
// The report data writer: describes an ECU project, or component types with everything inside
// them, in the report data file "MerovanReporting.xml" that the report runner turns into HTML.
//
// The document is "<MerovanReporting>" with "ECUP" (the ECU project entry) and "SWCTs" (one
// "SWCT" per component type entry, prototypes' types after their composition). Values are
// attributes, written even when empty; descriptions are child elements holding escaped model
// text with the writer's own links and line breaks as character data; lists are container
// elements. Model errors raise mr::com::ComError; nothing here catches them.
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <vector>

#include "platform/com/comptr.h"
#include "platform/imex/output_guard.h"
#include "platform/xml/atomic_file.h"
#include "platform/xml/document.h"
#include "reporting/report_text.h"

namespace mr::objsrv {
class IElement;
}

// Draws a component type's picture (a JPEG picture's bytes; empty when it could not). The
// program installs the one that draws the type's stored interface diagram.
using VComponentPictureDrawer = std::function<QByteArray(mr::objsrv::IElement* componentType)>;
void SetComponentPictureDrawer(VComponentPictureDrawer drawer);

class VReportingXmlWriter {
 public:
  // baseName: the output file's name without extension; imageFolder: where pictures go.
  VReportingXmlWriter(const QString& baseName, const QString& dataFile, const QString& imageFolder);
  virtual ~VReportingXmlWriter();

  // A top-level component type entry (flag: reached through a component prototype).
  int WriteComponentTypeEntry(mr::objsrv::IElement* componentType, bool inComposition);
  int WriteEcuProjectEntry(mr::objsrv::IElement* ecuProject);

  // Outputs are asked of `guard` (which must outlive the writer) before they are staged: a
  // picture and the data file never replace a file of a workspace, a pipe or a save journal.
  void GuardOutputs(const mr::imex::OutputGuard::Batch* guard) { guard_ = guard; }
  // Puts the staged pictures and the data file in place, each through a temporary file and a
  // rename; false with the reason. Where the guard refused a picture or the data file, nothing
  // is put in place and `refused` is set.
  bool Save(QString* error = nullptr, bool* refused = nullptr);
  const mr::xml::Document& Document() const { return doc_; }

 protected:
  using ElementPtr = mr::com::ComPtr<mr::objsrv::IElement>;
  using Node = mr::xml::Node;
  // Component type short name "." port short name -> the prototype that carries it.
  using CompositionContext = std::map<QString, ElementPtr>;

  struct EntryRecord {
    QString name, ecuProject, prototypeName, fullName, contextFlag, realization, imageLocation;
  };
  struct DelegationCounters {
    int receiver = 0, client = 0, modeReceiver = 0, calibReceiver = 0, sender = 0, server = 0, modeProvider = 0,
        calibProvider = 0, prPort = 0, triggerP = 0, triggerR = 0, triggerPR = 0;
    int Total() const;
  };
  struct SignalMappingRecord {
    QString channel, frame, signal, dataElement, pdu, signalGroup, recordElement;
  };

  int WriteComponentTypeDetails(Node entry, mr::objsrv::IElement* prototype, mr::objsrv::IElement* componentType,
                                bool inComposition, const CompositionContext& context, EntryRecord& record,
                                const QString& fullName);
  void WriteCompositionContent(Node entry, mr::objsrv::IElement* composition, const QString& name,
                               const QString& fullName);
  void WriteChildComponents(Node list, mr::objsrv::IElement* composition, const QString& nameRef, QString path,
                            EntryRecord& record);
  void WriteEcuCompositionContent(Node entry, mr::objsrv::IElement* ecuComposition, const QString& owner);
  // The signal mapping table of an ECU project: per port short name, the signals its data
  // elements are mapped to.
  void CollectSignalMappings(mr::objsrv::IElement* ecuProject);
  void SetDelegationCounts(Node element, const DelegationCounters& c, bool ecuOrder);
  // Writes the picture of a component type once and answers its location in the report (empty
  // when none is written).
  QString PictureOf(mr::objsrv::IElement* componentType, const QString& name);

  // Component type lists and statistics.
  void WriteComponentTypeLists(Node parent, mr::objsrv::IElement* componentType, bool inComposition,
                               const CompositionContext& context, const QString& fullName);
  void CountPortPrototypes(const std::vector<ElementPtr>& ports);
  void WriteExclusiveArea(mr::objsrv::IElement* area, Node list, const QString& fullName);
  void WritePortPrototype(const QString& typeName, Node list, mr::objsrv::IElement* port,
                          const CompositionContext& context, const QString& fullName);
  void WritePortConnection(Node element, mr::objsrv::IElement* port, const CompositionContext& context);
  void WriteOperation(Node element, mr::objsrv::IElement* operation, mr::objsrv::IElement* serverComSpec,
                      bool required, const QString& portFullName);
  void WriteRunnableEntity(Node list, mr::objsrv::IElement* runnable, mr::objsrv::IElement* componentType,
                           const QString& fullName);
  void WriteDelegationPorts(Node parent, mr::objsrv::IElement* composition, const QString& fullName,
                            DelegationCounters& counters);
  void WriteDataElement(const QString& portFullName, mr::objsrv::IElement* comSpec, Node parent, bool calibration);
  void WriteInterRunnableVariable(mr::objsrv::IElement* variable, Node parent, const QString& fullName);
  void WriteCalibrationParameter(mr::objsrv::IElement* parameter, Node parent, const QString& fullName);
  void WriteTriggerElement(const QString& portFullName, mr::objsrv::IElement* trigger, Node parent);

  // "<U>heading</U><BR/>", the marked-up model text and (when asked) "<BR/>"; nothing for an
  // empty text.
  void AppendComposedDescription(const char* heading, const QString& modelText, bool lineBreak, QString* out) const;
  QString PortDescription(mr::objsrv::IElement* port) const;
  void AddText(const char* name, const QString& text, Node parent) {
    AddTextElement(patterns_, QString::fromLatin1(name), text, parent);
  }

  HyperlinkPatternSet patterns_;
  QString dataFile_, imageFolder_, baseName_;
  mr::xml::Document doc_;
  Node ecup_, swcts_;
  int applicationComponents_ = 0, serviceComponents_ = 0;
  DelegationCounters ecuDelegation_;
  // Statistics of the current atomic component type.
  struct Statistics {
    int applicationPorts = 0, servicePorts = 0, exclusiveAreas = 0, irvs = 0, calibParams = 0, runnables = 0,
        generalRunnables = 0, serverRunnables = 0, receiverPorts = 0, clientPorts = 0, modeRPorts = 0,
        calibRPorts = 0, senderPorts = 0, serverPorts = 0, modePPorts = 0, calibPPorts = 0, prPorts = 0,
        triggerPPorts = 0, triggerRPorts = 0, triggerPRPorts = 0;
  } stats_;
  std::map<QString, std::vector<SignalMappingRecord>> signalMappings_;
  std::map<QString, QString> pictures_;  // component type path -> picture location ("" none)
  QSet<QString> picturesTaken_;          // picture file names given, in lower case
  const mr::imex::OutputGuard::Batch* guard_ = nullptr;
  // The pictures drawn so far, staged beside their targets until Save puts them in place (or
  // the writer goes and removes them), and the guard's refusals of others.
  std::vector<mr::xml::StagedFile> staged_;
  QStringList refused_;
};

// The scaling of a data type as the report shows it: the first compu scale of an implementation
// value type's compu method ("Factor: 0.5, Offset: 0, Unit: km/h", or "None") and its range
// ("[0, 255[", or "None"). Other types give empty texts.
struct VReportScaling {
  QString factorText, offsetText, unitText, scalingText, lowerBracket, lowerText, upperBracket, upperText, rangeText;
  double factor = 0, offset = 0, lower = 0, upper = 0;
};
VReportScaling GetReportScaling(mr::objsrv::IElement* dataType);

// The writer the report run builds (the data writer of AUTOSAR 4 workspaces).
class VReportingXmlWriterAR4 final : public VReportingXmlWriter {
 public:
  using VReportingXmlWriter::VReportingXmlWriter;
};

// True for a short name that may name a picture file: "[a-zA-Z][a-zA-Z0-9_]{0,127}".
bool IsPictureName(const QString& name);
