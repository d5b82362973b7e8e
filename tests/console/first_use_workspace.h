/*
 * Builds three AUTOSAR XML files as byte strings and writes them to a folder. Small helpers each
 * answer one XML fragment, TypesFile and ComponentsFile join the fragments into documents, and
 * WriteFirstUseWorkspace puts them on disk. Nothing is parsed or checked here: the fragments are
 * tied together only by path strings such as /Types/Outer or /Ifs/IfA/a0, so a short name changed
 * in one helper must be changed in every path that names it. Component derives what a component
 * holds from its index alone, so the same index gives the same text on each call.
 */
#pragma once
// A workspace whose component types first reach the same data types and interface elements in
// different ways, for the tests of what the system-information file lists in the order of first
// use: a type defined where a structure, a pointer or an array first names it or where a
// prototype names it directly, two types of one C name reached in either order, a type whose
// repeated definition in another file says otherwise reached only inside another type, a type
// that names itself, a queued communication spec before or after an element's first use, an
// application type mapped differently by the mapping set of the first component type that uses
// it, and findings on the way. 280 component types in two files (more than one batch of parts,
// each batch on several threads), each file repeating the shared interfaces: the types file as
// an indenting tool writes it (CRLF, tabs, UUIDs), the component files on one line.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace mr::test {

// Ends the second component file; the first one is fixed at 0 to 139. Component has special cases
// at 257, 259, from 260 on and at 270, so a value below 271 would drop some of them.
inline constexpr int kFirstUseComponents = 280;

namespace first_use_detail {

// The base is a short name below /Types/ and has to be one of the base types TypesFile writes.
// What is passed as more lands beside the base type reference, inside the same conditional
// properties, which is how Inner gets its text table.
inline QByteArray Value(const QByteArray& name, const QByteArray& base, const QByteArray& more = {}) {
  return "\t\t\t\t<IMPLEMENTATION-DATA-TYPE UUID=\"4b3c2a10-0000-4000-8000-" + QByteArray::number(qHash(name), 16).rightJustified(12, '0') +
         "\">\r\n\t\t\t\t\t<SHORT-NAME>" + name + "</SHORT-NAME>\r\n\t\t\t\t\t<CATEGORY>VALUE</CATEGORY>\r\n"
         "\t\t\t\t\t<SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>"
         "<BASE-TYPE-REF DEST=\"SW-BASE-TYPE\">/Types/" + base + "</BASE-TYPE-REF>" + more +
         "</SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>\r\n"
         "\t\t\t\t</IMPLEMENTATION-DATA-TYPE>\r\n";
}

// Takes the full path of the type. The DEST is fixed to an implementation type, whatever the path
// leads to.
inline QByteArray Ref(const QByteArray& path) {
  return "<SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>"
         "<IMPLEMENTATION-DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">" + path +
         "</IMPLEMENTATION-DATA-TYPE-REF></SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>";
}

// The body is put in unescaped, right after the category, so it must be complete XML. The line
// ends and tabs written here are what ComponentsFile has to strip when it uses this for Conf.
inline QByteArray Typed(const char* category, const QByteArray& name, const QByteArray& body) {
  return QByteArray("\t\t\t\t<IMPLEMENTATION-DATA-TYPE>\r\n\t\t\t\t\t<SHORT-NAME>") + name +
         "</SHORT-NAME>\r\n\t\t\t\t\t<CATEGORY>" + category + "</CATEGORY>\r\n\t\t\t\t\t" + body +
         "\r\n\t\t\t\t</IMPLEMENTATION-DATA-TYPE>\r\n";
}

// An element has no path of its own to a type: the body brings either a Ref, a base type or nested
// sub-elements, in keeping with the category the caller passes.
inline QByteArray Element(const QByteArray& name, const char* category, const QByteArray& body) {
  return "<IMPLEMENTATION-DATA-TYPE-ELEMENT><SHORT-NAME>" + name + "</SHORT-NAME><CATEGORY>" + category + "</CATEGORY>" +
         body + "</IMPLEMENTATION-DATA-TYPE-ELEMENT>";
}

// The target is named by a second set of data properties nested in the pointer's own, so a reader
// finds the type reference one level deeper than in a TYPE_REFERENCE.
inline QByteArray Pointer(const QByteArray& name, const QByteArray& target) {
  return Typed("DATA_REFERENCE", name,
               "<SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL><SW-POINTER-TARGET-PROPS>"
               "<TARGET-CATEGORY>VALUE</TARGET-CATEGORY>" + Ref(target) +
               "</SW-POINTER-TARGET-PROPS></SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>");
}

// An empty type leaves out the whole TYPE-TREF, giving a prototype without a type; Component uses
// this for number 13.
inline QByteArray Prototype(const char* tag, const QByteArray& name, const QByteArray& type) {
  // The kind is read off the path text: /Types/Speed and /Types/Unmapped are the application types
  // of TypesFile. A new application type needs a word here, and an implementation type with
  // "Speed" in its path would get the wrong DEST.
  const char* dest = type.contains("Speed") || type.contains("Unmapped") ? "APPLICATION-PRIMITIVE-DATA-TYPE"
                                                                         : "IMPLEMENTATION-DATA-TYPE";
  return QByteArray("<") + tag + "><SHORT-NAME>" + name + "</SHORT-NAME>" +
         (type.isEmpty() ? QByteArray() : QByteArray("<TYPE-TREF DEST=\"") + dest + "\">" + type + "</TYPE-TREF>") + "</" +
         tag + ">";
}

// The shared interfaces, as every component file repeats them.
inline QByteArray Interfaces() {
  // The list is flat, name then type path, so IfA's six entries become three data elements.
  auto sr = [](const char* name, QList<QByteArray> elements) {
    QByteArray x = QByteArray("<SENDER-RECEIVER-INTERFACE><SHORT-NAME>") + name + "</SHORT-NAME><DATA-ELEMENTS>";
    // Stopping at i + 1 keeps elements[i + 1] in range: an empty list gives no elements, and a
    // last name without a type is passed over.
    for (qsizetype i = 0; i + 1 < elements.size(); i += 2) x += Prototype("VARIABLE-DATA-PROTOTYPE", elements[i], elements[i + 1]);
    return x + "</DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>";
  };
  // These elements are where most types are reached: a0 leads to Outer and all it holds, b0 to
  // Dup, b1 to Late, and op0 to Arr and Speed. Both component files carry this same text, so every
  // path in it has two equal definitions.
  return "<AR-PACKAGE><SHORT-NAME>Ifs</SHORT-NAME><ELEMENTS>" +
         sr("IfA", {"a0", "/Types/Outer", "a1", "/Types/Speed", "a2", "/Types/Leaf1"}) +
         sr("IfB", {"b0", "/Types/Dup", "b1", "/Types/Late", "b2", "/Types/Leaf4"}) +
         "<CLIENT-SERVER-INTERFACE><SHORT-NAME>IfC</SHORT-NAME><POSSIBLE-ERRORS><APPLICATION-ERROR><SHORT-NAME>E1"
         "</SHORT-NAME><ERROR-CODE>1</ERROR-CODE></APPLICATION-ERROR></POSSIBLE-ERRORS><OPERATIONS>"
         "<CLIENT-SERVER-OPERATION><SHORT-NAME>op0</SHORT-NAME><ARGUMENTS>"
         "<ARGUMENT-DATA-PROTOTYPE><SHORT-NAME>x</SHORT-NAME><TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Types/Arr"
         "</TYPE-TREF><DIRECTION>IN</DIRECTION></ARGUMENT-DATA-PROTOTYPE>"
         "<ARGUMENT-DATA-PROTOTYPE><SHORT-NAME>y</SHORT-NAME><TYPE-TREF DEST=\"APPLICATION-PRIMITIVE-DATA-TYPE\">/Types/Speed"
         "</TYPE-TREF><DIRECTION>OUT</DIRECTION></ARGUMENT-DATA-PROTOTYPE></ARGUMENTS><POSSIBLE-ERROR-REFS>"
         "<POSSIBLE-ERROR-REF DEST=\"APPLICATION-ERROR\">/Ifs/IfC/E1</POSSIBLE-ERROR-REF></POSSIBLE-ERROR-REFS>"
         "</CLIENT-SERVER-OPERATION></OPERATIONS></CLIENT-SERVER-INTERFACE>"
         "<PARAMETER-INTERFACE><SHORT-NAME>IfP</SHORT-NAME><PARAMETERS>" +
         Prototype("PARAMETER-DATA-PROTOTYPE", "p0", "/Types/Leaf2") + "</PARAMETERS></PARAMETER-INTERFACE></ELEMENTS></AR-PACKAGE>";
}

// The port is referred to as an R-PORT-PROTOTYPE of component i, so this fits only the required
// ports, A and B here. Port and element together make the short name, for example Aa0, which keeps
// several accesses of one runnable apart.
inline QByteArray Access(const char* tag, int i, const char* port, const char* element, const char* ifc) {
  return QByteArray("<") + tag + "><SHORT-NAME>" + port + element + "</SHORT-NAME><ACCESSED-VARIABLE><AUTOSAR-VARIABLE-IREF>"
         "<PORT-PROTOTYPE-REF DEST=\"R-PORT-PROTOTYPE\">/Swcs/C" + QByteArray::number(i) + '/' + port +
         "</PORT-PROTOTYPE-REF><TARGET-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Ifs/" + ifc + '/' + element +
         "</TARGET-DATA-PROTOTYPE-REF></AUTOSAR-VARIABLE-IREF></ACCESSED-VARIABLE></" + tag + ">";
}

// The communication specs go between the short name and the interface reference. Queued writes the
// specs of a receiver, so they belong on a port with provided false.
inline QByteArray Port(bool provided, const char* name, const char* dest, const char* ifc, const QByteArray& specs = {}) {
  const QByteArray tag = provided ? "P-PORT-PROTOTYPE" : "R-PORT-PROTOTYPE";
  const QByteArray ref = provided ? "PROVIDED-INTERFACE-TREF" : "REQUIRED-INTERFACE-TREF";
  return "<" + tag + "><SHORT-NAME>" + name + "</SHORT-NAME>" + specs + "<" + ref + " DEST=\"" + dest + "\">/Ifs/" + ifc +
         "</" + ref + "></" + tag + ">";
}

// The element is the full path of the data element, such as /Ifs/IfA/a1, not its short name.
inline QByteArray Queued(const char* element) {
  return QByteArray("<REQUIRED-COM-SPECS><QUEUED-RECEIVER-COM-SPEC><DATA-ELEMENT-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">") +
         element + "</DATA-ELEMENT-REF><QUEUE-LENGTH>4</QUEUE-LENGTH></QUEUED-RECEIVER-COM-SPEC></REQUIRED-COM-SPECS>";
}

inline QByteArray Component(int i) {
  const QByteArray n = QByteArray::number(i);
  // Components 3, 9, 15 and so on carry the queued spec for a1. Component 1 already reads a1
  // without one, so here the element's first use comes before the spec.
  QByteArray ports = Port(false, "A", "SENDER-RECEIVER-INTERFACE", "IfA", i % 6 == 3 ? Queued("/Ifs/IfA/a1") : QByteArray());
  // The opposite order for b1: component 259 names it in a queued spec, and the first read of it
  // follows in component 261.
  if (i % 2 == 1) ports += Port(false, "B", "SENDER-RECEIVER-INTERFACE", "IfB", i == 259 ? Queued("/Ifs/IfB/b1") : QByteArray());
  // Multiples of 4 provide IfC and the other even numbers require it, so no component does both.
  // The invoked event and the server call point below use the same conditions, as they refer to
  // these ports.
  if (i % 4 == 0) ports += Port(true, "S", "CLIENT-SERVER-INTERFACE", "IfC");
  if (i % 4 == 2) ports += Port(false, "C", "CLIENT-SERVER-INTERFACE", "IfC");
  if (i % 5 == 0) ports += Port(false, "P", "PARAMETER-INTERFACE", "IfP");
  QByteArray maps;
  // The test for 7 has to come first, since 7 % 3 is 1 and would pick Maps2. GoneMaps is defined
  // in none of the three files, and numbers with remainder 2 refer to no mapping set.
  const char* set = i == 7 ? "/Types/GoneMaps" : i % 3 == 0 ? "/Types/Maps" : i % 3 == 1 ? "/Types/Maps2" : nullptr;
  if (set)
    maps = QByteArray("<DATA-TYPE-MAPPING-REFS><DATA-TYPE-MAPPING-REF DEST=\"DATA-TYPE-MAPPING-SET\">") + set +
           "</DATA-TYPE-MAPPING-REF></DATA-TYPE-MAPPING-REFS>";
  // Eleven entries share no factor with the mapping sets' cycle of 3, so each type meets each
  // choice of set. Speed is taken by component 3 with Maps, by 14 with no set and by 25 with
  // Maps2. Nope is a path that TypesFile does not define.
  static const char* const pims[] = {"/Types/Leaf0", "/Types/Ptr",  "/Types/Self",  "/Types/Speed",
                                     "/Types/Unmapped", "/Types/Arr", "/Types/Nope", "/Types/uint8",
                                     "/Types/Empty", "/Types/ToApp", "/Types/Leaf2"};
  // Component 257 names Leaf5 directly, before 259 and 261 reach it through b1 and the structure
  // Late. Without this case it would get Unmapped, as 257 % 11 is 4.
  const QByteArray pim = i == 13 ? QByteArray() : i == 257 ? QByteArray("/Types/Leaf5") : QByteArray(pims[i % 11]);
  QByteArray irvs;
  // Numbers 4, 13, 22 and so on all leave remainder 1 when divided by 3, so this variable of type
  // Speed always sits beside Maps2.
  if (i % 9 == 4) irvs += Prototype("VARIABLE-DATA-PROTOTYPE", "Irv", "/Types/Speed");
  // Names the Dup of the inner package directly; elsewhere it is reached only as a member of
  // Outer.
  if (i == 270) irvs += Prototype("VARIABLE-DATA-PROTOTYPE", "IrvDup", "/Types/Sub/Dup");
  // The order of these lines is the order of the accesses in the file. Component 0 reads only a0,
  // reaching Sub/Dup inside Outer, while component 3 lists b0 with the other Dup first, then a0
  // and a2. Every read through B is limited to odd numbers, because only those have that port.
  QByteArray reads;
  if (i % 2 == 1 && i % 4 == 3) reads += Access("VARIABLE-ACCESS", i, "B", "b0", "IfB");
  if (i % 3 == 0) reads += Access("VARIABLE-ACCESS", i, "A", "a0", "IfA");
  if (i % 5 == 1) reads += Access("VARIABLE-ACCESS", i, "A", "a1", "IfA");
  if (i % 7 == 3) reads += Access("VARIABLE-ACCESS", i, "A", "a2", "IfA");
  if (i >= 260 && i % 2 == 1) reads += Access("VARIABLE-ACCESS", i, "B", "b1", "IfB");
  if (i % 4 == 1) reads += Access("VARIABLE-ACCESS", i, "B", "b2", "IfB");
  // Has to match the package Swcs and the short names IB and Run written further down, or the
  // events would start nothing.
  const QByteArray run = "/Swcs/C" + n + "/IB/Run";
  QByteArray events = "<TIMING-EVENT><SHORT-NAME>T</SHORT-NAME><START-ON-EVENT-REF DEST=\"RUNNABLE-ENTITY\">" + run +
                      "</START-ON-EVENT-REF><PERIOD>0.01</PERIOD></TIMING-EVENT>";
  if (i % 4 == 0)
    events += "<OPERATION-INVOKED-EVENT><SHORT-NAME>O</SHORT-NAME><START-ON-EVENT-REF DEST=\"RUNNABLE-ENTITY\">" + run +
              "</START-ON-EVENT-REF><OPERATION-IREF><CONTEXT-P-PORT-REF DEST=\"P-PORT-PROTOTYPE\">/Swcs/C" + n +
              "/S</CONTEXT-P-PORT-REF><TARGET-PROVIDED-OPERATION-REF DEST=\"CLIENT-SERVER-OPERATION\">/Ifs/IfC/op0"
              "</TARGET-PROVIDED-OPERATION-REF></OPERATION-IREF></OPERATION-INVOKED-EVENT>";
  QByteArray more;
  if (i % 4 == 2)
    more += "<SERVER-CALL-POINTS><SYNCHRONOUS-SERVER-CALL-POINT><SHORT-NAME>call</SHORT-NAME><OPERATION-IREF>"
            "<CONTEXT-R-PORT-REF DEST=\"R-PORT-PROTOTYPE\">/Swcs/C" + n + "/C</CONTEXT-R-PORT-REF>"
            "<TARGET-REQUIRED-OPERATION-REF DEST=\"CLIENT-SERVER-OPERATION\">/Ifs/IfC/op0</TARGET-REQUIRED-OPERATION-REF>"
            "</OPERATION-IREF></SYNCHRONOUS-SERVER-CALL-POINT></SERVER-CALL-POINTS>";
  if (i % 5 == 0)
    more += "<PARAMETER-ACCESSS><PARAMETER-ACCESS><SHORT-NAME>par</SHORT-NAME><ACCESSED-PARAMETER><AUTOSAR-PARAMETER-IREF>"
            "<PORT-PROTOTYPE-REF DEST=\"R-PORT-PROTOTYPE\">/Swcs/C" + n + "/P</PORT-PROTOTYPE-REF>"
            "<TARGET-DATA-PROTOTYPE-REF DEST=\"PARAMETER-DATA-PROTOTYPE\">/Ifs/IfP/p0</TARGET-DATA-PROTOTYPE-REF>"
            "</AUTOSAR-PARAMETER-IREF></ACCESSED-PARAMETER></PARAMETER-ACCESS></PARAMETER-ACCESSS>";
  // The wrappers for inter-runnable variables and read accesses are left out when they would be
  // empty; component 2, for one, reads nothing.
  return "<APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>C" + n + "</SHORT-NAME><PORTS>" + ports +
         "</PORTS><INTERNAL-BEHAVIORS><SWC-INTERNAL-BEHAVIOR><SHORT-NAME>IB</SHORT-NAME>" + maps + "<EVENTS>" + events +
         "</EVENTS>" + (irvs.isEmpty() ? QByteArray() : "<EXPLICIT-INTER-RUNNABLE-VARIABLES>" + irvs + "</EXPLICIT-INTER-RUNNABLE-VARIABLES>") +
         "<AR-TYPED-PER-INSTANCE-MEMORYS>" + Prototype("VARIABLE-DATA-PROTOTYPE", "M", pim) +
         "</AR-TYPED-PER-INSTANCE-MEMORYS><RUNNABLES><RUNNABLE-ENTITY><SHORT-NAME>Run</SHORT-NAME>" +
         (reads.isEmpty() ? QByteArray() : "<DATA-READ-ACCESSS>" + reads + "</DATA-READ-ACCESSS>") + more +
         "<SYMBOL>C" + n + "_Run</SYMBOL></RUNNABLE-ENTITY></RUNNABLES></SWC-INTERNAL-BEHAVIOR></INTERNAL-BEHAVIORS>"
         "</APPLICATION-SW-COMPONENT-TYPE>";
}

// Leaves AUTOSAR and AR-PACKAGES open; both file builders close them at their end.
inline const char* Head() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://autosar.org/schema/r4.0 "
         "AUTOSAR_4-3-0.xsd\">\r\n\t<AR-PACKAGES>\r\n";
}

inline QByteArray TypesFile() {
  QByteArray f = Head();
  f += "\t\t<AR-PACKAGE UUID=\"4b3c2a10-0000-4000-8000-000000000001\">\r\n\t\t\t<SHORT-NAME>Types</SHORT-NAME>\r\n"
       "\t\t\t<ELEMENTS>\r\n";
  for (const auto& [name, size, encoding] : {std::tuple{"u8", "8", "NONE"}, std::tuple{"u16", "16", "NONE"},
                                             std::tuple{"s32", "32", "2C"}})
    f += QByteArray("\t\t\t\t<SW-BASE-TYPE>\r\n\t\t\t\t\t<SHORT-NAME>") + name + "</SHORT-NAME>\r\n\t\t\t\t\t<BASE-TYPE-SIZE>" + size +
         "</BASE-TYPE-SIZE>\r\n\t\t\t\t\t<BASE-TYPE-ENCODING>" + encoding + "</BASE-TYPE-ENCODING>\r\n\t\t\t\t</SW-BASE-TYPE>\r\n";
  f += "\t\t\t\t<COMPU-METHOD><SHORT-NAME>Enum</SHORT-NAME><CATEGORY>TEXTTABLE</CATEGORY><COMPU-INTERNAL-TO-PHYS>"
       "<COMPU-SCALES><COMPU-SCALE><LOWER-LIMIT>0</LOWER-LIMIT><UPPER-LIMIT>0</UPPER-LIMIT><COMPU-CONST><VT>Off</VT>"
       "</COMPU-CONST></COMPU-SCALE><COMPU-SCALE><LOWER-LIMIT>1</LOWER-LIMIT><UPPER-LIMIT>1</UPPER-LIMIT><COMPU-CONST>"
       "<VT>On</VT></COMPU-CONST></COMPU-SCALE></COMPU-SCALES></COMPU-INTERNAL-TO-PHYS></COMPU-METHOD>\r\n";
  // Even numbers get u8 and odd ones u16. Leaf3 is named only inside Outer, the others by an
  // interface, a memory or another type.
  for (int k = 0; k < 6; ++k) f += Value("Leaf" + QByteArray::number(k), k % 2 ? "u16" : "u8");
  f += Value("Inner", "u16", "<COMPU-METHOD-REF DEST=\"COMPU-METHOD\">/Types/Enum</COMPU-METHOD-REF>");
  // One use of Outer brings in Inner, then a bare s32, an array of four Leaf3 and the Dup of the
  // inner package, in that order.
  f += Typed("STRUCTURE", "Outer",
             "<SUB-ELEMENTS>" + Element("e1", "TYPE_REFERENCE", Ref("/Types/Inner")) +
                 Element("e2", "VALUE",
                         "<SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL><BASE-TYPE-REF "
                         "DEST=\"SW-BASE-TYPE\">/Types/s32</BASE-TYPE-REF></SW-DATA-DEF-PROPS-CONDITIONAL>"
                         "</SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>") +
                 Element("e3", "ARRAY", "<SUB-ELEMENTS>" + Element("item", "TYPE_REFERENCE", Ref("/Types/Leaf3") + "<ARRAY-SIZE>4</ARRAY-SIZE>") +
                                            "</SUB-ELEMENTS>") +
                 Element("e4", "TYPE_REFERENCE", Ref("/Types/Sub/Dup")) + "</SUB-ELEMENTS>");
  f += Pointer("Ptr", "/Types/Outer");
  // A cycle of length one: whoever follows pointer targets has to remember the types already
  // visited in order to end.
  f += Pointer("Self", "/Types/Self");
  f += Value("Dup", "u8");
  f += Typed("ARRAY", "Arr", "<SUB-ELEMENTS>" + Element("item", "TYPE_REFERENCE", Ref("/Types/Outer") + "<ARRAY-SIZE>2</ARRAY-SIZE>") +
                                 "</SUB-ELEMENTS>");
  f += Value("uint8", "u8");
  // Late stands before Conf in the file although it contains it, so the reference points forward.
  // It is the only type that names Conf.
  f += Typed("STRUCTURE", "Late",
             "<SUB-ELEMENTS>" + Element("l1", "TYPE_REFERENCE", Ref("/Types/Leaf5")) +
                 Element("l2", "TYPE_REFERENCE", Ref("/Types/Conf")) + "</SUB-ELEMENTS>");
  f += Value("Conf", "u8");
  f += Typed("STRUCTURE", "Empty", "<SUB-ELEMENTS />");
  // Refers to Speed, an application type, although Ref writes the DEST of an implementation type.
  f += Typed("TYPE_REFERENCE", "ToApp", Ref("/Types/Speed"));
  f += "\t\t\t\t<APPLICATION-PRIMITIVE-DATA-TYPE><SHORT-NAME>Speed</SHORT-NAME><CATEGORY>VALUE</CATEGORY>"
       "</APPLICATION-PRIMITIVE-DATA-TYPE>\r\n\t\t\t\t<APPLICATION-PRIMITIVE-DATA-TYPE><SHORT-NAME>Unmapped</SHORT-NAME>"
       "<CATEGORY>VALUE</CATEGORY></APPLICATION-PRIMITIVE-DATA-TYPE>\r\n";
  // Both sets map the same Speed, Maps to Inner and Maps2 to Ptr, so the component's own reference
  // decides which type it stands for. Unmapped is in neither.
  for (const auto& [set, impl] : {std::pair{"Maps", "/Types/Inner"}, std::pair{"Maps2", "/Types/Ptr"}})
    f += QByteArray("\t\t\t\t<DATA-TYPE-MAPPING-SET><SHORT-NAME>") + set + "</SHORT-NAME><DATA-TYPE-MAPS><DATA-TYPE-MAP>"
         "<APPLICATION-DATA-TYPE-REF DEST=\"APPLICATION-PRIMITIVE-DATA-TYPE\">/Types/Speed</APPLICATION-DATA-TYPE-REF>"
         "<IMPLEMENTATION-DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">" + impl +
         "</IMPLEMENTATION-DATA-TYPE-REF></DATA-TYPE-MAP></DATA-TYPE-MAPS></DATA-TYPE-MAPPING-SET>\r\n";
  // The package Sub is nested in Types, so its Dup has the path /Types/Sub/Dup and base u16,
  // against u8 for /Types/Dup.
  f += "\t\t\t</ELEMENTS>\r\n\t\t\t<AR-PACKAGES>\r\n\t\t\t\t<AR-PACKAGE>\r\n\t\t\t\t\t<SHORT-NAME>Sub</SHORT-NAME>\r\n"
       "\t\t\t\t\t<ELEMENTS>\r\n" + Value("Dup", "u16") + "\t\t\t\t\t</ELEMENTS>\r\n\t\t\t\t</AR-PACKAGE>\r\n"
       "\t\t\t</AR-PACKAGES>\r\n\t\t</AR-PACKAGE>\r\n\t</AR-PACKAGES>\r\n</AUTOSAR>\r\n";
  return f;
}

// Component types from..to-1, after the shared interfaces; the second file also repeats the
// type Conf with another base type.
inline QByteArray ComponentsFile(int from, int to, bool repeatConf) {
  // The longer pattern has to go first: removing the bare line ends first would leave the tab
  // before AR-PACKAGES behind.
  QByteArray f = QByteArray(Head()).replace("\r\n\t", "").replace("\r\n", "") + Interfaces();
  // The package is named Types again, so both definitions share the path /Types/Conf. This one is
  // a reference to Leaf0, where TypesFile has a plain value on u8; Leaf0 is on u8 as well, so the
  // two differ in category.
  if (repeatConf)
    f += "<AR-PACKAGE><SHORT-NAME>Types</SHORT-NAME><ELEMENTS>" +
         QByteArray(Typed("TYPE_REFERENCE", "Conf", Ref("/Types/Leaf0"))).replace("\t", "").replace("\r\n", "") +
         "</ELEMENTS></AR-PACKAGE>";
  f += "<AR-PACKAGE><SHORT-NAME>Swcs</SHORT-NAME><ELEMENTS>";
  for (int i = from; i < to; ++i) f += Component(i);
  return f + "</ELEMENTS></AR-PACKAGE></AR-PACKAGES></AUTOSAR>";
}

}  // namespace first_use_detail

// Writes the workspace's three files into `folder`; answers them in file order (empty when one
// cannot be written).
inline QStringList WriteFirstUseWorkspace(const QString& folder) {
  using namespace first_use_detail;
  const QStringList files = {folder + u"/Types.arxml"_qs, folder + u"/SwcsA.arxml"_qs, folder + u"/SwcsB.arxml"_qs};
  // Same order as the file names above, since the loop pairs them by index.
  const QByteArray texts[] = {TypesFile(), ComponentsFile(0, 140, false), ComponentsFile(140, kFirstUseComponents, true)};
  for (int i = 0; i < 3; ++i) {
    QFile f(files[i]);
    // Opening fails when the folder does not exist, as QFile creates no folders. Files written
    // before a failure stay on disk.
    if (!f.open(QIODevice::WriteOnly) || f.write(texts[i]) != texts[i].size()) return {};
  }
  return files;
}

}  // namespace mr::test
