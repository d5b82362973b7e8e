#pragma once
// Port creation from the network signals and signal groups of an ECU project: for each selected
// signal a sender/receiver port interface with a data element typed after the signal (a value
// type on its base type, a type reference to a platform type, a byte array, or a structure or
// array for a signal group, with a length constraint where the length does not fill the type),
// a delegation port on the ECU software composition (and, on request, a port of the target
// component prototype's type with its delegation connector), and the data mapping of the new
// data element onto the signal. Signals of length 0 get trigger ports instead.
//
// The options are remembered for the program run (texts until the workspace closes); a run reads
// them, the packages and the target it is given, and tells in its report what it made and, for
// every signal it left out, why.
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"
#include "platform/model_service/model_service.h"

// The option set of the dialog and of the automation configurator.
struct PortCreationOptions {
  QString portPrototypePrefix, portPrototypePostfix;
  QString portInterfacePrefix, portInterfacePostfix;
  QString dataElementPrototypePrefix, dataElementPrototypePostfix;
  QString dataTypePrefix, dataTypePostfix;
  QString constantPrefix, constantPostfix;
  QString dataConstraintPrefix, dataConstraintPostfix;
  // The package paths ("/A/B"), remembered with the texts.
  QString portInterfacePackage, dataTypePackage, constantPackage, dataConstraintPackage;
  bool adaptAndReuseExistDataTypes = true;
  bool performAutoDataMapping = true;
  bool takeOverE2EProtection = false;
};

// The values every dialog and the automation path share for the program run.
PortCreationOptions& RememberedPortCreationOptions();
// At workspace close: every remembered text and package path becomes empty; the switches stay.
void ResetRememberedPortCreationTexts();

// One item to create a port for: a system signal (9) or a system signal group (55), with the
// communication direction of its row (1 sent, 2 received, 3 both).
struct PortCreationItem {
  mr::com::ComPtr<mr::objsrv::IElement> signal;
  int direction = 0;
};

// The rows of the signal view to items: a signal shown inside a group stands for its group (one
// port per group), groups and free signals are ordered by identity. *partialGroup becomes true
// when a group was selected only in part (the caller asks whether the whole group is meant).
// False when a row names neither a signal nor a group.
bool CollectPortCreationItems(const std::vector<mr::com::ComPtr<mr::objsrv::ISignalEntry>>& rows,
                              std::vector<PortCreationItem>* items, bool* partialGroup);

// The length in bits of the first I-signal of the signal that a message carries; false when no
// message carries the signal (or it is no system signal).
bool ReadSignalLength(mr::objsrv::IElement* signal, int* length);

// Encoding texts and the names and limits the run derives from a base type or a length.
QString PortCreationEncodingText(int encoding);
QString MakeNativeDeclaration(int encoding, int size);
QString MakeLengthConstraintName(int encoding, int length, const PortCreationOptions& options);
QString FormatLengthLimit(int encoding, int length, bool lower);
// The unsigned platform type for a length ("uint8" up to 8 bits ... "uint64"; empty above 64).
QString UnsignedPlatformTypeName(int length);
// Whether a signal becomes a byte array (signal type 0 not set, 1 primitive, 2 array; base type
// size and encoding -1 without base type).
bool NeedsArrayDataType(int signalType, int length, bool dynamicLength, int baseTypeSize, int baseTypeEncoding);

class VPortCreationRun {
 public:
  // The ECU software composition the ports go to (the composition of the edited ECU project).
  explicit VPortCreationRun(mr::objsrv::IElement* ecuComposition);

  void SetOptions(const PortCreationOptions& options) { options_ = options; }
  const PortCreationOptions& Options() const { return options_; }
  // 0 one port per signal, 1 one port for all items.
  void SetGranularity(int index) { granularity_ = index; }
  // 0 delegation ports only, 1 delegation ports and ports of the target component prototype.
  void SetCreationIndex(int index) { creation_ = index; }
  void SetTargetComponentPrototype(mr::objsrv::IElement* prototype);
  // The packages; a missing one is taken from the option's path when that names a package.
  void SetPackages(mr::objsrv::IElement* portInterfaces, mr::objsrv::IElement* dataTypes,
                   mr::objsrv::IElement* constants, mr::objsrv::IElement* dataConstraints);
  // Resolves the option's package paths (the automation path); false and a report line naming
  // the path when a non-empty path names no package.
  bool ResolvePackagePaths();
  mr::com::ComPtr<mr::objsrv::IElement> PortInterfacePackage() const { return interfacePackage_; }
  mr::com::ComPtr<mr::objsrv::IElement> DataTypePackage() const { return dataTypePackage_; }
  mr::com::ComPtr<mr::objsrv::IElement> ConstantPackage() const { return constantPackage_; }
  mr::com::ComPtr<mr::objsrv::IElement> DataConstraintPackage() const { return constraintPackage_; }
  // The component prototype of this composition with that name (null when none).
  mr::com::ComPtr<mr::objsrv::IElement> FindTargetComponentPrototype(const QString& name) const;

  // Creates the ports of the items; true when at least one port was made. Model failures throw
  // ComError (the caller runs it in a change set and reports them).
  bool Run(const std::vector<PortCreationItem>& items);

  // The value data type a system signal calls for: on the base type of the I-signal a message
  // carries, with the signal's compu method and data constraint (the one given, else the
  // signal's own) and the I-signal's invalid value. An existing type of the name (prefix, signal
  // name, postfix) with the same properties is re-used when the options allow it; otherwise one
  // is made in the data type package. Null (with a report line) when the signal has no base type
  // or no message carries it. The group members of a new port and "Adapt Data Element" both take
  // their types from here.
  mr::com::ComPtr<mr::objsrv::IElement> ValueDataTypeForSignal(mr::objsrv::IElement* signal);
  // The category a signal group's data type has: 14 (array) when its members look alike, else
  // 16 (structure).
  int GroupDataTypeCategory(mr::objsrv::IElement* group);
  // Fits an array or structure data type to the group: the array's size and element type, or one
  // structure element per member a message carries, named and typed after it (with adapt, the
  // elements of signals the group no longer carries go). False when the type is neither.
  bool FitGroupDataType(mr::objsrv::IElement* type, mr::objsrv::IElement* group, bool adapt);

  // "Adapt Data Element to match Signal" for one mapped data element: mapped onto a system
  // signal, a data element of a value type on another base type than the signal's is typed anew
  // (ValueDataTypeForSignal); mapped onto a signal group, its record or array type is fitted to
  // the group and the element mappings of the mapping are pointed at the members of the group
  // that are listed (members in name order give the array positions, as the port creation maps
  // them). *changed tells whether the row counts as adapted: a single signal's type that already
  // stands on the signal's base type does, a group's only when an element mapping moved. The
  // report says what was set and why a group's type could not be fitted.
  void AdaptDataElement(mr::objsrv::IElement* dataElement, mr::objsrv::IElement* mapping,
                        mr::objsrv::IElement* signal, const std::vector<mr::com::ComPtr<mr::objsrv::IElement>>& listedMembers,
                        bool* changed);

  // What the run made and why items were left out, one line each, in the order of the run.
  const QStringList& Report() const { return report_; }
  int CreatedPorts() const { return createdPorts_; }
  int CreatedMappings() const { return createdMappings_; }

 private:
  struct Representation;
  struct DataPort;
  bool ReadRepresentation(mr::objsrv::IElement* signal, Representation* r);
  QString NameWithVariant(mr::objsrv::IElement* element) const;
  mr::com::ComPtr<mr::objsrv::IElement> LengthConstraint(int encoding, int length);
  // The implementation type of a platform type's name: the AUTOSAR platform's, else (with
  // createFallback) the workspace's own stand-in, made once below /DataTypes/PlatformTypes on the
  // base type of that name the ECU's signals are sent in. Where the platform's type stands on a
  // base type that shares its short name with one the signals are sent in, the stand-in is taken
  // instead, so that one run's types stand on one set of base types.
  mr::com::ComPtr<mr::objsrv::IElement> PlatformType(const QString& name, bool createFallback);
  // The base type of the short name that an I-signal of the run (a selected signal or a member
  // of a selected group), else of another I-signal of the workspace that not only other ECUs
  // carry, is sent in; null where none is.
  mr::com::ComPtr<mr::objsrv::IElement> SignalBaseTypeNamed(const QString& name);
  mr::com::ComPtr<mr::objsrv::IElement> NewDataType(const QString& name, int category);
  mr::com::ComPtr<mr::objsrv::IElement> SignalDataType(mr::objsrv::IElement* signal, const Representation& r);
  mr::com::ComPtr<mr::objsrv::IElement> MemberDataType(mr::objsrv::IElement* signal, const Representation& r,
                                                       mr::com::ComPtr<mr::objsrv::IElement>* constraint);
  mr::com::ComPtr<mr::objsrv::IElement> ValueDataType(mr::objsrv::IElement* signal, const Representation& r,
                                                      mr::objsrv::IElement* constraint);
  void MakeByteArray(mr::objsrv::IElement* type, int length, bool dynamic);
  mr::com::ComPtr<mr::objsrv::IElement> GroupDataType(mr::objsrv::IElement* group);
  // The members a message carries, by name (of equal names the first), with their representations.
  struct Members;
  void ReadMembers(mr::objsrv::IElement* group, Members* out);
  int CategoryOf(const Members& members);
  bool FitGroup(mr::objsrv::IElement* type, const Members& members, bool adapt);
  // A base type a new value type stands on gets a native declaration when it has none.
  void FillNativeDeclaration(const Representation& r);
  // The signal's invalid value onto a new data type, in the same shape.
  void TakeInvalidValue(mr::objsrv::IElement* type, const Representation& r);
  mr::com::ComPtr<mr::objsrv::IElement> DataElementFor(mr::objsrv::IElement* item, mr::objsrv::IElement* iface);
  bool CreateDataPort(const PortCreationItem& item, DataPort* out);
  bool CreateTriggerPort(const std::vector<PortCreationItem>& items);
  // The port's com spec of the data element takes the signal's init value (a constant).
  void SetUpComSpec(mr::objsrv::IElement* port, mr::objsrv::IElement* dataElement, mr::objsrv::IElement* signal);
  bool MapDataElement(mr::objsrv::IElement* port, mr::objsrv::IElement* dataElement, mr::objsrv::IElement* signal);
  // The port through which the ECU project already sends the signal (a provided or
  // provided-required port whose element or trigger a mapping of the project puts onto it).
  mr::com::ComPtr<mr::objsrv::IElement> SendingPortOf(mr::objsrv::IElement* signal);
  void Say(const QString& line) { report_ << line; }

  mr::com::ComPtr<mr::objsrv::IElement> composition_, project_;
  mr::com::ComPtr<mr::objsrv::IElement> interfacePackage_, dataTypePackage_, constantPackage_, constraintPackage_;
  mr::com::ComPtr<mr::objsrv::IElement> target_;
  PortCreationOptions options_;
  int granularity_ = 0;
  int creation_ = 0;
  QString variantSuffix_;
  std::vector<PortCreationItem> runItems_;
  std::map<QString, mr::com::ComPtr<mr::objsrv::IElement>> signalBaseTypes_;  // by short name
  QStringList report_;
  int createdPorts_ = 0;
  int createdMappings_ = 0;
};
