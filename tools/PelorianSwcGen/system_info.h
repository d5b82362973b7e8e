#pragma once
// The model the RTE generator works on, read from the system-information file.
#include <cstddef>
#include <functional>
#include <memory>

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>

namespace rtegen {

struct BaseType {
  QString name;
  int size = 0;        // bits
  QString encoding;    // NONE, 2C, IEEE754, BOOLEAN, UTF-8 ...
  QString nativeDeclaration;
};

struct EnumValue {
  QString name;
  qint64 value = 0;
};

struct RecordElement {
  QString name;
  QString type;
  QList<int> arraySizes;  // an array defined in place: its sizes, outermost first
};

struct DataType {
  enum Category { Value, TypeReference, Structure, Union, Array, DataReference };
  QString name;
  QString path;            // the model's path, for messages
  Category category = Value;
  QString baseType;        // Value
  QString typeReference;   // TypeReference
  QList<RecordElement> elements;  // Structure, Union
  QString elementType;     // Array
  int arraySize = 0;       // Array
  QList<int> elementArraySizes;  // Array of arrays: the sizes of the items
  QString targetType;      // DataReference: the type pointed to ("void" for none)
  bool targetConst = false;
  QList<EnumValue> enumeration;
};

struct ModeGroup {
  QString name;
  QStringList modes;
  QString initialMode;
};

struct DataElement {
  QString name;
  QString type;
  bool queued = false;
};

struct PossibleError {
  QString name;
  int code = 0;
};

struct Argument {
  enum Direction { In, Out, InOut };
  QString name;
  Direction direction = In;
  QString type;
};

struct Operation {
  QString name;
  QList<Argument> arguments;
  QStringList possibleErrors;
};

struct PortInterface {
  enum Kind { SenderReceiver, ClientServer, ModeSwitch, Parameter, Trigger };
  QString name;
  Kind kind = SenderReceiver;
  bool isService = false;
  QList<DataElement> dataElements;
  QList<PossibleError> possibleErrors;
  QList<Operation> operations;
  QString modeGroupName;  // ModeSwitch: the prototype's name
  QString modeGroupType;  // ModeSwitch: the mode declaration group
  QList<RecordElement> parameters;
  QStringList triggers;
};

struct Port {
  QString name;
  bool provided = false;
  QString interfaceName;
};

struct Event {
  QString kind;
  double period = 0;
  QString port;
  QString target;  // data element, operation or mode
};

struct PortElementRef {
  QString port;
  QString element;
  bool synchronous = true;  // server call points
};

struct Runnable {
  QString name;
  QString symbol;
  bool canBeInvokedConcurrently = false;
  QList<Event> events;
  QList<PortElementRef> dataReadAccess, dataWriteAccess, dataReceivePoints, dataSendPoints;
  QList<PortElementRef> serverCallPoints, modeAccessPoints, modeSwitchPoints, externalTriggerPoints;
  QList<PortElementRef> parameterAccess;
  QStringList irvReadAccess, irvWriteAccess, exclusiveAreas;
};

struct TypedName {
  QString name;
  QString type;
  bool flag = true;  // inter-runnable variables: explicit access
};

struct ComponentType {
  QString name;
  QString package;
  QString kind;
  bool multipleInstantiation = false;  // the API takes the instance handle
  QList<Port> ports;
  QStringList exclusiveAreas;
  QList<TypedName> interRunnableVariables;
  QList<TypedName> perInstanceMemories;
  QList<TypedName> calibrationParameters;
  QList<Runnable> runnables;
};

struct Settings {
  bool contractHeaders = false;
  bool implementationTemplates = false;
  QString outputPath;
  QString contractHeaderOutputPath;
  QString templateOutputPath;
  QString templateFileName;
  QString workspacePath;  // the workspace generated from: its files are never an output
  bool platformHeaders = false;
  bool typeHeader = true;  // Rte_Type.h
};

struct SystemInfo {
  Settings settings;
  QString contextName;
  int contextKind = 0;
  QList<BaseType> baseTypes;
  QList<DataType> dataTypes;
  QList<ModeGroup> modeGroups;
  QList<PortInterface> portInterfaces;
  QList<ComponentType> componentTypes;

  const DataType* FindDataType(const QString& name) const;
  const BaseType* FindBaseType(const QString& name) const;
  const PortInterface* FindInterface(const QString& name) const;
  const ModeGroup* FindModeGroup(const QString& name) const;
  // The positions in dataTypes of the types with one of the names, in list order.
  QList<qsizetype> DataTypePositions(const QSet<QString>& names) const;

  // Name indexes of the lists above (the first of equal names); built after reading.
  void BuildIndexes();

 private:
  QHash<QString, qsizetype> dataTypeIndex_, baseTypeIndex_, interfaceIndex_, modeGroupIndex_;
  bool indexed_ = false;
};

// The types a type is built from (referenced, item, element and target types).
QStringList TypeDependencies(const DataType& t);

enum class LoadResult { Ok, Unreadable, WrongFormat };

// The largest system-information file read; the generator service writes a few kB per component.
inline constexpr qint64 kMaxSystemInfoBytes = qint64(512) * 1024 * 1024;

// Reads the file; `problem` tells why it could not be read.
LoadResult LoadSystemInfo(const QString& path, SystemInfo* info, QString* problem);
// How the file's JSON text is read: a large file's large arrays in pieces on several threads
// (AsFits), or the whole text in one; both read the same, and a text that cannot be read in
// pieces is read in one, which tells what is wrong with it.
enum class JsonReading { AsFits, InOne, InPieces };
// The same from the file's bytes; readInPieces, where given, tells whether it was.
LoadResult ParseSystemInfo(const QByteArray& json, SystemInfo* info, QString* problem,
                           JsonReading reading = JsonReading::AsFits, bool* readInPieces = nullptr);

// The component types of a system-information file read a piece at a time: a run over tens of
// thousands of them holds a few pieces at once, never all of them (LoadSystemInfoInParts).
class ComponentTypeParts {
 public:
  ComponentTypeParts();
  ~ComponentTypeParts();
  ComponentTypeParts(const ComponentTypeParts&) = delete;
  ComponentTypeParts& operator=(const ComponentTypeParts&) = delete;
  std::size_t Count() const;
  // The component types of part i, in the file's order; safe on several threads at once.
  QList<ComponentType> Read(std::size_t i) const;
  struct Impl;

 private:
  friend LoadResult LoadSystemInfoInParts(const QString&, SystemInfo*, ComponentTypeParts*,
                                          const std::function<void(std::size_t, const QList<ComponentType>&)>&, QString*,
                                          const std::function<void(const SystemInfo&)>&);
  std::unique_ptr<Impl> d_;
};
// Hands each part's component types on as the load first reads them, on several threads at once
// (info then holds the rest of the file, its names indexed).
using ComponentPieceSink = std::function<void(std::size_t part, const QList<ComponentType>& items)>;
// Is handed the system information but its component types once it is read, beside the first
// reading of the component types (a load that then reads the file again in one hands it on
// again, after that reading: the later call is the one that counts).
using SharedInfoSink = std::function<void(const SystemInfo& info)>;
// LoadSystemInfo with the component types left in the file, read again a part at a time by
// `parts` (a large file's text is read through a mapping, never held whole); what it reports is
// what LoadSystemInfo reports. The parts a failed load handed on are to be forgotten.
LoadResult LoadSystemInfoInParts(const QString& path, SystemInfo* info, ComponentTypeParts* parts,
                                 const ComponentPieceSink& first, QString* problem,
                                 const SharedInfoSink& shared = {});

// The model errors that keep the generator from writing anything (unknown references,
// names that are no C identifiers, doubles); each text is one message.
QStringList ValidateSystemInfo(const SystemInfo& info);
// ValidateSystemInfo in parts, for component types read a part at a time: its findings but those
// on the component types (those before theirs and those after), and the findings on one of them.
struct SharedFindings {
  QStringList before, after;
};
SharedFindings ValidateSharedInfo(const SystemInfo& info);
QStringList ValidateComponentType(const SystemInfo& info, const ComponentType& c);

// The C name of a type used in the model: a data type's own name, or the platform type of a
// platform type name.
bool IsPlatformTypeName(const QString& name);

}  // namespace rtegen
