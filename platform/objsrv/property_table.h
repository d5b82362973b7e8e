// Typed properties of model elements: MR_PROP(Name, Type). Which kinds have a property and
// where it lives in the element's XML is the schema's business (its property rows,
// schema_props_design.cpp and schema_props_system.cpp); an element answers E_INVALIDARG ("kind
// has no property ...") for a property its kind does not have.
// Types: PT_TEXT (QString), PT_INT (int), PT_BOOL (bool), PT_DOUBLE (double), PT_REF (reference),
// PT_INT64 (qlonglong: values beyond the 32-bit signed range).
// Include with MR_PROP defined; the file undefines it.
MR_PROP(Uuid, PT_TEXT)               // the AUTOSAR UUID attribute, kept as it was
MR_PROP(LongName, PT_TEXT)           // LONG-NAME/L-4
MR_PROP(Description, PT_TEXT)        // DESC/L-2
MR_PROP(Category, PT_INT)            // data type category 9-21 (62); compu method category 0-5 (249)
MR_PROP(CategoryText, PT_TEXT)       // the CATEGORY element's text
MR_PROP(InterfaceKind, PT_INT)       // port interface kind 1-6 (70), from the element's tag
MR_PROP(IsService, PT_BOOL)          // IS-SERVICE (70)
MR_PROP(ComponentKind, PT_INT)       // kind object id 73, 74, 77, 195, 200, 272 (72)
MR_PROP(Direction, PT_INT)           // port direction 0 providing, 1 requiring, 2 both (78)
MR_PROP(PortInterface, PT_REF)       // the port's interface (78, 277)
MR_PROP(DataType, PT_REF)            // TYPE-TREF of data prototypes (71, 162, 185, 198, 199, 201, 149, 256)
MR_PROP(ComponentType, PT_REF)       // TYPE-TREF of component prototypes (103)
MR_PROP(ModeGroup, PT_REF)           // TYPE-TREF of mode group prototypes (211)
MR_PROP(Unit, PT_REF)                // UNIT-REF (249)
MR_PROP(CompuMethod, PT_REF)         // compu method of a data type
MR_PROP(DataConstraint, PT_REF)      // data constraint of a data type or data element
MR_PROP(BaseType, PT_REF)            // base type of an implementation data type
MR_PROP(ReferencedType, PT_REF)      // type reference target (262) / data reference target (276)
MR_PROP(ReferencedConstant, PT_REF)  // constant reference of a value (63)
MR_PROP(Runnable, PT_REF)            // START-ON-EVENT-REF of events
MR_PROP(EventSource, PT_REF)         // EVENT-SOURCE-REF of events 164, 197, 214, 352: the access or switch point; 351: the internal triggering point
MR_PROP(ModeActivation, PT_INT)      // mode switch event 213: ACTIVATION 0 ON-ENTRY, 1 ON-EXIT, 2 ON-TRANSITION
MR_PROP(FirstPort, PT_REF)           // connector: provider (assembly) or inner (delegation) port
MR_PROP(FirstComponent, PT_REF)      // connector: the first port's component prototype
MR_PROP(SecondPort, PT_REF)          // connector: requester or outer port
MR_PROP(SecondComponent, PT_REF)     // connector: the second port's component prototype
MR_PROP(TerminatedPort, PT_REF)      // port terminator 420: the port it terminates (its context: ContextComponent)
MR_PROP(AccessedPort, PT_REF)        // access points and events: the port of the pair
MR_PROP(AccessedElement, PT_REF)     // access points and events: the data element / operation
MR_PROP(Queued, PT_BOOL)             // sender/receiver data element: SW-IMPL-POLICY QUEUED; sender/receiver com spec: a queued one (read only)
MR_PROP(CalibrationAccess, PT_INT)   // 0 read-only, 1 not accessible, 2 read-write, 3 not specified
MR_PROP(ParameterScope, PT_INT)      // calibration parameter 198: 0 shared, 1 per instance (by its container)
MR_PROP(VariableCommunication, PT_INT)  // inter-runnable variable 185: 0 explicit, 1 implicit (by its container)
MR_PROP(DisplayFormat, PT_TEXT)      // DISPLAY-FORMAT
MR_PROP(Direction2, PT_INT)          // argument direction 0 In, 1 InOut, 2 Out (162)
MR_PROP(ErrorCode, PT_INT)           // application error code (163)
MR_PROP(Period, PT_DOUBLE)           // timing event period in seconds (36)
MR_PROP(InitialMode, PT_REF)         // mode group initial mode (210)
MR_PROP(Value, PT_INT64)             // mode declaration value (unsigned 32-bit) / enumerator value
MR_PROP(Factor, PT_DOUBLE)           // unit factor (248)
MR_PROP(Offset, PT_DOUBLE)           // unit offset (248)
MR_PROP(DisplayName, PT_TEXT)        // unit display name (248)
MR_PROP(BaseTypeSize, PT_INT)        // base type size in bits (247)
MR_PROP(BaseTypeEncoding, PT_TEXT)   // base type encoding text (247)
MR_PROP(NativeDeclaration, PT_TEXT)  // base type native declaration (247)
MR_PROP(ValueText, PT_TEXT)          // constant value text (63)
MR_PROP(Locked, PT_BOOL)             // tool lock flag of packageable elements
MR_PROP(LockProtected, PT_BOOL)      // tool lock-protection flag of packageable elements
MR_PROP(ReadOnly, PT_BOOL)           // read-only flag (set by persistence for protected files)
MR_PROP(ProjectAssistantFile, PT_TEXT)  // ECU project's project-assistant file reference (106)
MR_PROP(ConstantKind, PT_INT)        // value specification kind 0 text, 1 numeric, 2 array, 3 record, 4 reference, 5 application
MR_PROP(Label, PT_TEXT)              // SHORT-LABEL of values and compu scales
MR_PROP(ElementKey, PT_INT)          // 0-based position among the parent's children of the kind (150, 149, 256, 257, 323)
MR_PROP(ArrayIndex, PT_INT)          // 0-based position of an array value element (192)
MR_PROP(SizeIndicator, PT_INT)       // constant size indicator (tool data)
MR_PROP(ValueFlag, PT_BOOL)          // a constant's array value is specified by rule (NUMERICAL-RULE-BASED-VALUE-SPECIFICATION)
MR_PROP(ContinuationMode, PT_INT)    // the rule: 0 FILL_UNTIL_END, 1 FILL_UNTIL_MAX_SIZE (up to ArraySize)
MR_PROP(InvalidValueSet, PT_BOOL)    // detail objects: an invalid value is given (tool data)
MR_PROP(InvalidValueText, PT_TEXT)   // detail objects: invalid value text
MR_PROP(InvalidValue, PT_REF)        // implementation value detail: invalid value constant
MR_PROP(OptionalText, PT_TEXT)       // detail objects: optional text (tool data)
MR_PROP(OptionalTextSet, PT_BOOL)    // detail objects: optional text given (tool data)
MR_PROP(NativeTypeQualifier, PT_TEXT)  // ADDITIONAL-NATIVE-TYPE-QUALIFIER
MR_PROP(CodeSymbol, PT_TEXT)         // SYMBOL-PROPS/SYMBOL
MR_PROP(SymbolShortName, PT_TEXT)    // SYMBOL-PROPS/SHORT-NAME
MR_PROP(TypeEmitter, PT_TEXT)        // TYPE-EMITTER
MR_PROP(WithOptionalElements, PT_BOOL)  // structure detail (tool data)
MR_PROP(ArraySize, PT_INT)           // array size (maximum number of elements)
MR_PROP(SizeProfile, PT_INT)         // 0 none, 1 linear, 2 square, 3 rectangle, 4 fully flexible (tool data)
MR_PROP(SizeHandling, PT_INT)        // 0 none, 1 all same, 2 all different, 3 inherited
MR_PROP(SizeSemantics, PT_INT)       // 0 fixed, 1 variable
MR_PROP(VoidReference, PT_BOOL)      // data reference to void (tool data)
MR_PROP(TargetPolicy, PT_INT)        // data reference: SW-IMPL-POLICY of the target, 0 none (STANDARD), 1 const
MR_PROP(ImplPolicy, PT_INT)          // data reference: SW-IMPL-POLICY of the reference itself, 0 none, 1 const
MR_PROP(LayoutAnnotation, PT_INT)    // structure element: record layout annotation type 0-9 (tool data)
MR_PROP(IndexMode, PT_INT)           // array, structure element: record layout index mode 0 none, 1 column, 2 row (tool data)
MR_PROP(AxisIndex, PT_INT)           // axis index from 1 (326)
MR_PROP(Embedded, PT_BOOL)           // axis embedded flag (tool data)
MR_PROP(IndividualAxis, PT_BOOL)     // axis has its own (individual) axis description
MR_PROP(SharedAxis, PT_REF)          // axis: shared axis type
MR_PROP(Encoding, PT_INT)            // base type encoding 0-15 in the base type dialog's order
MR_PROP(SizeKind, PT_INT)            // base type size kind (tool data)
MR_PROP(Alignment, PT_INT)           // base type MEM-ALIGNMENT
MR_PROP(ByteOrder, PT_INT)           // base type byte order (tool data)
MR_PROP(PlatformSpecific, PT_BOOL)   // base type platform-specific flag (tool data)
MR_PROP(ContentDirection, PT_INT)    // compu content: 0 physical to internal, 1 internal to physical
MR_PROP(LowerLimit, PT_TEXT)         // compu scale / limits
MR_PROP(UpperLimit, PT_TEXT)
MR_PROP(LowerClosed, PT_BOOL)
MR_PROP(UpperClosed, PT_BOOL)
MR_PROP(ConstantText, PT_TEXT)       // compu scale COMPU-CONST/VT
MR_PROP(Symbol, PT_TEXT)             // compu scale SYMBOL
MR_PROP(Excluded, PT_BOOL)           // compu scale exclusion (tool data)
MR_PROP(LowerUnbounded, PT_BOOL)     // the limit's INTERVAL-TYPE is INFINITE
MR_PROP(UpperUnbounded, PT_BOOL)
MR_PROP(ScaleKey, PT_INT)            // 0-based position of the scale in its content
MR_PROP(PhysLimitsPresent, PT_BOOL)  // data constraint: physical limits given
MR_PROP(PhysLowerLimit, PT_TEXT)
MR_PROP(PhysUpperLimit, PT_TEXT)
MR_PROP(PhysLowerIncluded, PT_BOOL)
MR_PROP(PhysUpperIncluded, PT_BOOL)
MR_PROP(PhysLowerInfinite, PT_BOOL)  // INTERVAL-TYPE INFINITE
MR_PROP(PhysUpperInfinite, PT_BOOL)  // INTERVAL-TYPE INFINITE
MR_PROP(IntLimitsPresent, PT_BOOL)   // data constraint: internal limits given
MR_PROP(IntLowerLimit, PT_TEXT)
MR_PROP(IntUpperLimit, PT_TEXT)
MR_PROP(IntLowerIncluded, PT_BOOL)
MR_PROP(IntUpperIncluded, PT_BOOL)
MR_PROP(IntLowerInfinite, PT_BOOL)   // INTERVAL-TYPE INFINITE
MR_PROP(IntUpperInfinite, PT_BOOL)   // INTERVAL-TYPE INFINITE
MR_PROP(AttachedValueSet, PT_BOOL)   // value details 254/255: attached value given (tool data)
MR_PROP(AttachedValueText, PT_TEXT)  // value details 254/255: attached value text (tool data)
MR_PROP(FileName, PT_TEXT)           // observed service component file: file name (360)
MR_PROP(TimeStamp, PT_TEXT)          // observed service component file: last import "%Y-%m-%d_%H:%M:%S"
MR_PROP(MappedApplicationType, PT_REF)     // type map (269): the application data type
MR_PROP(MappedImplementationType, PT_REF)  // type map (269) and mode request type map (265): the implementation data type
MR_PROP(LiteralPrefix, PT_TEXT)      // included data type set (267): LITERAL-PREFIX
MR_PROP(ExtInteger, PT_INT)          // extended roles: mode group ordering CATEGORY 0 alphabetic, 1 explicit; data element: handle invalid 0 keep, 1 replace, 2 none (its interface's INVALIDATION-POLICY)
MR_PROP(ExtText, PT_TEXT)            // extended roles: mode group ON-TRANSITION-VALUE; mode declaration (tool data)
MR_PROP(InitValue, PT_REF)           // init value constant of com specs 79/237 and blueprint init values 279
MR_PROP(AccessKind, PT_INT)          // data access point 146: 2 implicit read or write, 3 send, 4 receive by argument, 1 by value
MR_PROP(CallKind, PT_INT)            // server call point 166: 1 synchronous, 2 asynchronous
MR_PROP(ModeSwitchPointFlag, PT_BOOL)  // mode switch point 216 (tool data)
MR_PROP(MappedSignal, PT_REF)        // trigger-to-signal mapping 348 and mapped signal 90: the system signal (group)
MR_PROP(ComponentCategoryFlag1, PT_BOOL)  // component type 72: the three category flags, in this order, by the tag:
MR_PROP(ComponentCategoryFlag2, PT_BOOL)  // hardware abstraction, complex driver, service proxy (a SERVICE-PROXY-SW-COMPONENT-TYPE, an application realization 73)
MR_PROP(ComponentCategoryFlag3, PT_BOOL)
MR_PROP(DataInterfaceFlag1, PT_BOOL)  // sender/receiver, mode and non-volatile data interfaces 70: two flags (tool data)
MR_PROP(DataInterfaceFlag2, PT_BOOL)
MR_PROP(InterfaceHidden, PT_BOOL)     // port interface 70: its ports are left out of the diagrams (tool data)
MR_PROP(RootComposition, PT_REF)     // ECU project 106: its ECU software composition (the root composition)
MR_PROP(EcuSignalFlag, PT_BOOL)       // signal 9: dynamic length; signal group 55: its own flag (tool data)
MR_PROP(EcuSignalEntryFlag, PT_BOOL)  // signal 9 and signal group 55 as an entry of its container: queued source (tool data)
MR_PROP(PlacedSignal, PT_REF)        // placement 61: the mapped signal (I-signal or I-signal group) it places in a PDU
MR_PROP(SignalLength, PT_INT)        // mapped signal 90: length in bits
MR_PROP(SignalType, PT_INT)          // mapped signal 90: 0 not given, 1 primitive, 2 array
MR_PROP(Transformed, PT_BOOL)        // mapped signal 90: the I-signal has DATA-TRANSFORMATIONS
MR_PROP(TpTransmitted, PT_BOOL)      // signal 9 and the data element 71 made for it: sent by a transport protocol (tool data)
MR_PROP(TransformationFlag, PT_BOOL)  // signal 9: data transformation switched on (tool data)
MR_PROP(NvBlockSymbol, PT_TEXT)      // NV block descriptor 273: the symbol of its NvM block (tool data)
// NV block descriptors 273, their RAM and ROM blocks 274 and data mappings 275
MR_PROP(SupportDirtyFlag, PT_BOOL)   // 273: SUPPORT-DIRTY-FLAG
MR_PROP(SupportDirtyFlagDefined, PT_BOOL)  // 273: a SUPPORT-DIRTY-FLAG is given (clearing it removes the flag)
MR_PROP(TimingEvent, PT_REF)         // 273: TIMING-EVENT-REF, the periodic trigger of cyclic writing
MR_PROP(NvBlockPart, PT_INT)         // 274: 0 the RAM block, 1 the ROM block (from the element's tag)
MR_PROP(NvMappingIndex, PT_INT)      // 275: the array index of the RAM block element it maps: the INDEX of the target reference
MR_PROP(NvBlockElement, PT_REF)      // 275: the record element of the RAM block it maps (or that holds the mapped array)
MR_PROP(NvRootElement, PT_REF)       // 275: the RAM block itself, when the whole block is mapped (LOCAL-VARIABLE-REF)
MR_PROP(ReadPort, PT_REF)            // 275: READ-NV-DATA, its port
MR_PROP(ReadElement, PT_REF)         // 275: READ-NV-DATA, its data element
MR_PROP(WrittenPort, PT_REF)         // 275: WRITTEN-NV-DATA, its port
MR_PROP(WrittenElement, PT_REF)      // 275: WRITTEN-NV-DATA, its data element
MR_PROP(RamBlockInitValue, PT_REF)   // NV provide com spec 79: RAM-BLOCK-INIT-VALUE's constant (InitValue is the ROM block's)
MR_PROP(Blueprint, PT_REF)           // blueprint mapping 280: the blueprint
MR_PROP(DerivedElement, PT_REF)      // blueprint mapping 280: the element derived from the blueprint
MR_PROP(ApplicationConstant, PT_REF)     // constant mapping 271: the application constant
MR_PROP(ImplementationConstant, PT_REF)  // constant mapping 271: the implementation constant
MR_PROP(VariantCriterion, PT_REF)    // post-build criterion value 316 and condition 318: the criterion
MR_PROP(AliveTimeout, PT_TEXT)       // receiver com spec 79: ALIVE-TIMEOUT
MR_PROP(QueueLength, PT_INT)         // queued receiver com spec 79 and server com spec 172: QUEUE-LENGTH
MR_PROP(TransmissionAcknowledge, PT_BOOL)  // sender com spec 79: a TRANSMISSION-ACKNOWLEDGE is given
MR_PROP(TransmissionAcknowledgeTimeout, PT_DOUBLE)  // sender com spec 79: its TIMEOUT in seconds
MR_PROP(ReceiveFilter, PT_INT)       // receiver com spec 79: FILTER/DATA-FILTER-TYPE, index of the schema's texts
MR_PROP(UsesEndToEndProtection, PT_BOOL)  // sender/receiver com spec 79: USES-END-TO-END-PROTECTION
MR_PROP(HandleNeverReceived, PT_BOOL)  // receiver com spec 79: HANDLE-NEVER-RECEIVED
MR_PROP(EnableUpdate, PT_BOOL)       // receiver com spec 79: ENABLE-UPDATE
MR_PROP(EnhancedModeApi, PT_BOOL)    // mode-switch com spec 212: ENHANCED-MODE-API
MR_PROP(ModeSwitchAcknowledge, PT_BOOL)  // mode-switch sender com spec 212: a MODE-SWITCHED-ACK is given
MR_PROP(ModeSwitchAcknowledgeTimeout, PT_DOUBLE)  // mode-switch sender com spec 212: its TIMEOUT in seconds
// transformation com spec props 400 of receiver and client/server com specs; the ten counters
// of the end-to-end form are absent (null) when not given (MaxNoNewOrRepeatedData and
// SyncCounterInit are told with the end-to-end protections)
MR_PROP(TransformationKind, PT_INT)  // 0 user-defined, 1 end-to-end (from the element's tag)
MR_PROP(EndToEndCheckDisabled, PT_BOOL)  // DISABLE-END-TO-END-CHECK
MR_PROP(MaxDeltaCounter, PT_INT)     // MAX-DELTA-COUNTER
MR_PROP(MaxErrorStateInit, PT_INT)   // MAX-ERROR-STATE-INIT
MR_PROP(MaxErrorStateInvalid, PT_INT)  // MAX-ERROR-STATE-INVALID
MR_PROP(MaxErrorStateValid, PT_INT)  // MAX-ERROR-STATE-VALID
MR_PROP(MinOkStateInit, PT_INT)      // MIN-OK-STATE-INIT
MR_PROP(MinOkStateInvalid, PT_INT)   // MIN-OK-STATE-INVALID
MR_PROP(MinOkStateValid, PT_INT)     // MIN-OK-STATE-VALID
MR_PROP(WindowSize, PT_INT)          // WINDOW-SIZE
// port groups 284: outer port entries 401, inner group references 402; PNC mappings 403 and
// their port group references 404
MR_PROP(MemberPort, PT_REF)          // 401: PORT-PROTOTYPE-REF
MR_PROP(TargetPortGroup, PT_REF)     // 402, 404: TARGET-REF
// ContextComponent (with the end-to-end protections): 402 CONTEXT-REF, 404 CONTEXT-COMPONENT-REF
MR_PROP(PncIdentifier, PT_INT)       // 403: PNC-IDENTIFIER
// data mappings of an ECU project: 118 (a data element onto a signal or signal group), the
// element mappings 435 and 436 of a group mapping, 437 (an operation onto its call and return
// signals); port, element and context component are AccessedPort, AccessedElement and
// ContextComponent, the (call) signal is MappedSignal
MR_PROP(ApplicationMember, PT_REF)   // 435: APPLICATION-RECORD-ELEMENT-REF; 436: the APPLICATION-ARRAY-ELEMENT-REF of its array element
MR_PROP(ImplementationMember, PT_REF)  // 435: IMPLEMENTATION-RECORD-ELEMENT-REF; 436: the IMPLEMENTATION-ARRAY-ELEMENT-REF
MR_PROP(MappedIndex, PT_INT)         // 436: the INDEX of its array element
MR_PROP(ReturnSignal, PT_REF)        // 437: RETURN-SIGNAL-REF
MR_PROP(TriggeredSignal, PT_REF)     // signal triggering 438: the I-signal or I-signal group it transmits
MR_PROP(CommunicationDirection, PT_INT)  // signal port 439: COMMUNICATION-DIRECTION 0 IN (received), 1 OUT (sent)
// port API options (392) and port-defined argument values (194)
MR_PROP(IndirectApi, PT_BOOL)        // INDIRECT-API
MR_PROP(EnableTakeAddress, PT_BOOL)  // ENABLE-TAKE-ADDRESS (API usage by address)
MR_PROP(TransformerErrorHandling, PT_BOOL)  // ERROR-HANDLING is TRANSFORMER-ERROR-HANDLING
// port interface elements
MR_PROP(SwImplPolicy, PT_INT)        // trigger 345, internal triggering point 350: SW-IMPL-POLICY 0 none, 1 CONST, 2 FIXED, 3 MEASUREMENT-POINT, 4 QUEUED, 5 STANDARD
MR_PROP(ServerArgumentImplPolicy, PT_INT)  // argument 162: 0 USE-ARGUMENT-TYPE, 1 USE-ARRAY-BASE-TYPE, 2 USE-VOID
MR_PROP(AddressingMethod, PT_REF)    // parameter data prototype 201, calibration parameter 198, per-instance memory 199: SW-ADDR-METHOD-REF
MR_PROP(DiagArgIntegrity, PT_BOOL)   // operation 161: DIAG-ARG-INTEGRITY
// component types: atomic kinds' internal behaviour, calibration parameters 198, per-instance memories 199
MR_PROP(MultipleInstantiation, PT_BOOL)  // atomic kinds: SUPPORTS-MULTIPLE-INSTANTIATION of the internal behaviour
MR_PROP(SharedParameter, PT_BOOL)    // calibration parameter 198: one of SHARED-PARAMETERS, not PER-INSTANCE-PARAMETERS (read only)
MR_PROP(TypedByDataType, PT_BOOL)    // per-instance memory 199: typed by a data type (AR-TYPED-PER-INSTANCE-MEMORYS; read only)
MR_PROP(TypeText, PT_TEXT)           // untyped per-instance memory 199: TYPE (the C type)
MR_PROP(TypeDefinition, PT_TEXT)     // untyped per-instance memory 199: TYPE-DEFINITION
// interface mappings: data prototype mappings 310, sub-element mappings 311, text-table mappings 390 and their pairs 391
// 309: the two interfaces a variable and parameter mapping maps; AUTOSAR gives a mapping none of
// its own, so they are references in the mapping's tool data
MR_PROP(FirstPortInterface, PT_REF)
MR_PROP(SecondPortInterface, PT_REF)
MR_PROP(FirstElement, PT_REF)        // 310: FIRST-DATA-PROTOTYPE-REF; 311: the first side's target data prototype
MR_PROP(SecondElement, PT_REF)       // 310: SECOND-DATA-PROTOTYPE-REF; 311: the second side's target data prototype
MR_PROP(FirstRootElement, PT_REF)    // 311: the first side's root data prototype
MR_PROP(SecondRootElement, PT_REF)   // 311: the second side's root data prototype
MR_PROP(DataTransformation, PT_REF)  // 310: FIRST-TO-SECOND-DATA-TRANSFORMATION-REF
MR_PROP(IdenticalMapping, PT_BOOL)   // 390: IDENTICAL-MAPPING
MR_PROP(MappingDirection, PT_INT)    // 390: MAPPING-DIRECTION 0 FIRST-TO-SECOND, 1 SECOND-TO-FIRST, 2 BIDIRECTIONAL
MR_PROP(FirstMask, PT_TEXT)          // 390: BITFIELD-TEXT-TABLE-MASK-FIRST as written (an unsigned 64-bit number)
MR_PROP(SecondMask, PT_TEXT)         // 390: BITFIELD-TEXT-TABLE-MASK-SECOND as written
MR_PROP(FirstValue, PT_INT)          // 391: FIRST-VALUE
MR_PROP(SecondValue, PT_INT)         // 391: SECOND-VALUE
// arrays, records, axes and characteristic tables of the application data type sheets
MR_PROP(SwIntendedResolution, PT_TEXT)  // SW-INTENDED-RESOLUTION of data types and record elements
MR_PROP(AxisCategory, PT_INT)        // axis 326: CATEGORY 0 STD_AXIS, 1 COM_AXIS (further texts kept)
MR_PROP(MaxAxisPoints, PT_INT)       // axis 326: SW-MAX-AXIS-POINTS of its individual description
MR_PROP(MinAxisPoints, PT_INT)       // axis 326: SW-MIN-AXIS-POINTS of its individual description
MR_PROP(ValueAxisType, PT_REF)       // characteristic table 325: VALUE-AXIS-DATA-TYPE-REF
MR_PROP(TableCategory, PT_INT)       // characteristic table 325: 0 CURVE, 1 MAP, 2 CUBOID (further texts kept)
// compu methods
MR_PROP(DefaultValue, PT_TEXT)       // compu content COMPU-DEFAULT-VALUE (249 content 250)
MR_PROP(Mask, PT_TEXT)               // compu scale MASK of bitfield text tables, as the file writes it (251)
MR_PROP(CoeffOffsetText, PT_TEXT)    // compu scale: first numerator coefficient as written (251)
MR_PROP(CoeffDenominatorText, PT_TEXT)  // compu scale: the denominator as written (251)
// data constraints (263) and string data types (253)
MR_PROP(PhysLowerDefined, PT_BOOL)   // data constraint: the physical lower limit is given (read only)
MR_PROP(PhysUpperDefined, PT_BOOL)
MR_PROP(IntLowerDefined, PT_BOOL)    // data constraint: the internal lower limit is given (read only)
MR_PROP(IntUpperDefined, PT_BOOL)
MR_PROP(MaxTextSize, PT_INT)         // string content: SW-TEXT-PROPS/SW-MAX-TEXT-SIZE
MR_PROP(FillCharacter, PT_INT)       // string content: SW-TEXT-PROPS/SW-FILL-CHARACTER, a character code
// data type dialogs: the invalid value
MR_PROP(InvalidValuePresent, PT_BOOL)   // data types: an INVALID-VALUE is given (cleared once its value is deleted)
// service needs (230-236, 288-307, 328-334; absent elements are attributes not set) and their
// port and data assignments (396, 397)
MR_PROP(NeedName, PT_TEXT)           // the short name of the need's SERVICE-NEEDS element
MR_PROP(AutoNeedName, PT_BOOL)       // the need name is made from the need's name (tool data)
MR_PROP(RepresentedPortGroup, PT_REF)  // REPRESENTED-PORT-GROUP-REF
MR_PROP(Role, PT_TEXT)               // 396, 397: ROLE
MR_PROP(UsedVariable, PT_REF)        // 397: USED-DATA-ELEMENT/LOCAL-VARIABLE-REF (an NvM block need's RAM block)
MR_PROP(UsedPim, PT_REF)             // 397: USED-PIM-REF (a RAM block that is a C-typed per-instance memory)
MR_PROP(UsedParameter, PT_REF)       // 397: USED-PARAMETER-ELEMENT/LOCAL-PARAMETER-REF (an NvM block need's default value)
MR_PROP(SecurityAccessLevel, PT_INT)  // SECURITY-ACCESS-LEVEL of the diagnostic needs
MR_PROP(NDataSets, PT_INT)           // 230: N-DATA-SETS
MR_PROP(NRomBlocks, PT_INT)          // 230: N-ROM-BLOCKS
MR_PROP(Reliability, PT_INT)         // 230: 0 no protection, 1 error detection, 2 error correction
MR_PROP(WritingPriority, PT_INT)     // 230: 0 low, 1 medium, 2 high
MR_PROP(WritingFrequency, PT_INT)    // 230: write accesses per year
MR_PROP(RamBlockStatusControl, PT_INT)  // 230: 0 API, 1 NV RAM manager
MR_PROP(NvReadOnly, PT_BOOL)         // 230: READONLY
MR_PROP(ResistantToChangedSw, PT_BOOL)
MR_PROP(RestoreAtStart, PT_BOOL)
MR_PROP(WriteOnlyOnce, PT_BOOL)
MR_PROP(CalcRamBlockCrc, PT_BOOL)
MR_PROP(CheckStaticBlockId, PT_BOOL)
MR_PROP(StoreAtShutdown, PT_BOOL)
MR_PROP(WriteVerification, PT_BOOL)
MR_PROP(StoreCyclic, PT_BOOL)
MR_PROP(StoreEmergency, PT_BOOL)
MR_PROP(StoreImmediate, PT_BOOL)
MR_PROP(AutoValidationAtShutdown, PT_BOOL)  // 230: USE-AUTO-VALIDATION-AT-SHUT-DOWN
MR_PROP(CrcCompMechanism, PT_BOOL)   // 230: USE-CRC-COMP-MECHANISM
MR_PROP(PeriodUnit, PT_INT)          // 230: the unit the cyclic writing period is shown in, 0 us, 1 ms, 2 s (tool data)
MR_PROP(MaxCommMode, PT_INT)         // 231: 0 none, 1 silent, 2 full
MR_PROP(DtcKind, PT_INT)             // 233, 294: 0 emission related, 1 non emission related
MR_PROP(DtcNumber, PT_INT)           // 233, 294: DTC-NUMBER
MR_PROP(ObdDtcNumber, PT_INT)
MR_PROP(UdsDtcNumber, PT_INT)
MR_PROP(ConsiderPtoStatus, PT_BOOL)  // 233
MR_PROP(ReportBehavior, PT_INT)      // 233: 0 report after init, 1 report before init
MR_PROP(InhibitingFid, PT_REF)       // 233: the function inhibition need
MR_PROP(DebounceAlgorithm, PT_INT)   // 233: 0 monitor internal, 1 time based, 2 counter based
MR_PROP(TimeFailedThreshold, PT_DOUBLE)  // 233: time based, in seconds
MR_PROP(TimePassedThreshold, PT_DOUBLE)
MR_PROP(CounterIncrementStepSize, PT_INT)  // 233: counter based
MR_PROP(CounterDecrementStepSize, PT_INT)
MR_PROP(CounterFailedThreshold, PT_INT)
MR_PROP(CounterPassedThreshold, PT_INT)
MR_PROP(CounterJumpDown, PT_BOOL)
MR_PROP(CounterJumpDownValue, PT_INT)
MR_PROP(CounterJumpUp, PT_BOOL)
MR_PROP(CounterJumpUpValue, PT_INT)
MR_PROP(ServiceRequestCallbackType, PT_INT)  // 235: 0 manufacturer, 1 supplier
MR_PROP(ExpectedAliveCycle, PT_DOUBLE)  // 236
MR_PROP(MaxAliveCycle, PT_DOUBLE)
MR_PROP(MinAliveCycle, PT_DOUBLE)
MR_PROP(ToleratedFailedCycles, PT_INT)
MR_PROP(ActivateAtStart, PT_BOOL)
MR_PROP(EnableDeactivation, PT_BOOL)
MR_PROP(MaxKeyLength, PT_INT)        // 289: MAXIMUM-KEY-LENGTH
MR_PROP(InfoType, PT_INT)            // 291
MR_PROP(ParameterId, PT_INT)         // 292
MR_PROP(StandardText, PT_TEXT)       // 292: STANDARD
MR_PROP(InitialStatus, PT_INT)       // 293, 296: 0 enabled, 1 disabled
MR_PROP(OperationCycle, PT_INT)      // 295: 0 ignition, 1 OBD driving cycle, 2 warm-up, 3 power, 4 time, 5 other
MR_PROP(OperationCycleAutomaticEnd, PT_BOOL)
MR_PROP(OperationCycleAutostart, PT_BOOL)
MR_PROP(DtcFormatType, PT_INT)       // 297: 0 OBD, 1 UDS, 2 J1939
MR_PROP(ConnectionType, PT_INT)      // 298: 0 API use, 1 observer
MR_PROP(IumprGroup, PT_TEXT)         // 298: IUMPR-GROUP
MR_PROP(UsedFid, PT_REF)             // 298: the function inhibition need
MR_PROP(MonitoredEvent, PT_REF)      // 298: the rate-based monitored diagnostic event need
MR_PROP(DataLengthRequest, PT_INT)   // 305, 306
MR_PROP(DataLengthResponse, PT_INT)
MR_PROP(RoutingActivationType, PT_TEXT)
MR_PROP(DidNumber, PT_INT)           // 328, 330
MR_PROP(ProcessingStyle, PT_INT)     // 328: 0 asynchronous, 1 synchronous, 2 asynchronous with error
MR_PROP(FixedLength, PT_BOOL)        // 328
MR_PROP(CurrentValue, PT_REF)        // 330: the diagnostic value need of the current value
MR_PROP(ResetToDefault, PT_BOOL)     // 330: RESET-TO-DEFAULT-SUPPORTED
MR_PROP(TestId, PT_INT)              // 332, 334
MR_PROP(RidNumber, PT_INT)           // 333
MR_PROP(RoutineType, PT_INT)         // 333: 0 asynchronous, 1 synchronous
MR_PROP(OnBoardMonitorId, PT_INT)    // 334
MR_PROP(UnitAndScalingId, PT_INT)
// end-to-end protections (239) and their data IDs (367)
MR_PROP(DataLength, PT_INT)          // END-TO-END-PROFILE/DATA-LENGTH in bits
// profile by END-TO-END-PROFILE/CATEGORY: 0 none; 1, 2, 10-12 PROFILE_01, _02, _04-_06; 6 any other
MR_PROP(E2EProfile, PT_INT)
MR_PROP(CounterOffset, PT_INT)       // 239: END-TO-END-PROFILE/COUNTER-OFFSET in bits
MR_PROP(CrcOffset, PT_INT)           // 239: END-TO-END-PROFILE/CRC-OFFSET in bits
MR_PROP(DataIdMode, PT_INT)          // 239: END-TO-END-PROFILE/DATA-ID-MODE 0 ALL-16-BIT, 1 ALTERNATING-8-BIT, 2 LOWER-12-BIT, 3 LOWER-8-BIT
MR_PROP(DataIdNibbleOffset, PT_INT)  // 239: END-TO-END-PROFILE/DATA-ID-NIBBLE-OFFSET
MR_PROP(MaxDeltaCounterInit, PT_INT)  // 239: END-TO-END-PROFILE/MAX-DELTA-COUNTER-INIT
MR_PROP(MaxNoNewOrRepeatedData, PT_INT)  // 239: END-TO-END-PROFILE/MAX-NO-NEW-OR-REPEATED-DATA
MR_PROP(SyncCounterInit, PT_INT)     // 239: END-TO-END-PROFILE/SYNC-COUNTER-INIT
// 336: EXECUTE-DESPITE-DATA-UNAVAILABILITY
MR_PROP(ExecuteDespiteDataUnavailability, PT_BOOL)
MR_PROP(InterfaceMapping, PT_REF)    // connector 104: MAPPING-REF, its port interface mapping
MR_PROP(SystemVersion, PT_TEXT)      // ECU project 106: SYSTEM-VERSION
MR_PROP(ExtractVersion, PT_TEXT)     // ECU project 106: ECU-EXTRACT-VERSION
MR_PROP(SystemName, PT_TEXT)         // ECU project 106: the name of its system (tool data)
MR_PROP(SubElementCompositionName, PT_TEXT)  // ECU software composition 167: its sub-element composition's name (tool data)
MR_PROP(SubElementPackage, PT_REF)   // ECU software composition 167: the package of its sub-element composition type (tool data)
MR_PROP(EndToEndProtectionSet, PT_REF)  // ECU software composition 167: its end-to-end protection set 238 (tool data)
MR_PROP(ContextComponent, PT_REF)    // end-to-end protection 239: the component prototype of the protected port
MR_PROP(ProtectedSignalGroup, PT_REF)  // end-to-end protection 239: the system signal group it protects (tool data)
// end-to-end protection 239: what AUTOSAR keeps in the transformer's and the signals' properties,
// not in the protection (tool data)
MR_PROP(E2EDirection, PT_INT)        // 0 call (and data elements), 1 return
MR_PROP(E2EHasDirection, PT_BOOL)
MR_PROP(E2EProfileBehavior, PT_INT)  // 0 PRE_R4_2, 1 R4_2
MR_PROP(E2EProfileName, PT_TEXT)     // name of a generic profile; the data ID of profiles 04 to 06
MR_PROP(E2EResynchronization, PT_BOOL)
MR_PROP(E2EInPlace, PT_BOOL)
MR_PROP(E2EDisableCheck, PT_BOOL)
MR_PROP(E2EWindowSize, PT_INT)
MR_PROP(E2EMinOkStateInit, PT_INT)
MR_PROP(E2EMaxErrorStateInit, PT_INT)
MR_PROP(E2EMinOkStateValid, PT_INT)
MR_PROP(E2EMaxErrorStateValid, PT_INT)
MR_PROP(E2EMinOkStateInvalid, PT_INT)
MR_PROP(E2EMaxErrorStateInvalid, PT_INT)
MR_PROP(E2EHeaderLength, PT_INT)
MR_PROP(E2EUpperHeaderBitsToShift, PT_INT)
MR_PROP(E2EOffset, PT_TEXT)
MR_PROP(E2EOffsetFromStart, PT_TEXT)  // "true" or "false"
MR_PROP(E2EMinDataLength, PT_TEXT)
MR_PROP(E2EMaxDataLength, PT_TEXT)
MR_PROP(E2EExtensionFlag1, PT_TEXT)  // the extension's two flags ("true" or "false") and six texts
MR_PROP(E2EExtensionFlag2, PT_TEXT)
MR_PROP(E2EExtensionText1, PT_TEXT)
MR_PROP(E2EExtensionText2, PT_TEXT)
MR_PROP(E2EExtensionText3, PT_TEXT)
MR_PROP(E2EExtensionText4, PT_TEXT)
MR_PROP(E2EExtensionText5, PT_TEXT)
MR_PROP(E2EExtensionText6, PT_TEXT)
// transformation technologies 399
MR_PROP(Protocol, PT_TEXT)           // PROTOCOL
MR_PROP(TransformerClass, PT_INT)    // TRANSFORMER-CLASS 0 CUSTOM, 1 SAFETY, 2 SECURITY, 3 SERIALIZER
MR_PROP(TechnologyVersion, PT_TEXT)  // VERSION
MR_PROP(NeedsOriginalData, PT_BOOL)  // NEEDS-ORIGINAL-DATA
MR_PROP(HeaderLength, PT_INT)        // BUFFER-PROPERTIES/HEADER-LENGTH in bits
MR_PROP(InPlace, PT_BOOL)            // BUFFER-PROPERTIES/IN-PLACE
MR_PROP(BufferScaling, PT_BOOL)      // BUFFER-PROPERTIES/BUFFER-COMPUTATION is given (its SYMBOL, limits,
                                     // factor and offset are Symbol, LowerLimit, ... of the technology)
MR_PROP(BufferLowerLimitType, PT_INT)  // INTERVAL-TYPE of its LOWER-LIMIT: 0 CLOSED, 1 OPEN, 2 INFINITE
MR_PROP(BufferUpperLimitType, PT_INT)  // the same of its UPPER-LIMIT
MR_PROP(HasE2eDescription, PT_BOOL)     // the technology describes an end-to-end profile
MR_PROP(HasSomeIpDescription, PT_BOOL)  // the technology describes a SOME/IP serializer
MR_PROP(SomeIpInterfaceVersion, PT_INT)  // the SOME/IP description's INTERFACE-VERSION
// the transformer properties of an I-signal or I-signal group 90 (TRANSFORMATION-I-SIGNAL-PROPSS)
MR_PROP(SomeIpTransformer, PT_REF)        // SOME/IP: TRANSFORMER-REF
MR_PROP(SomeIpCsErrorReaction, PT_INT)    // 0 not given, 1 AUTONOMOUS, 2 APPLICATION-ONLY
MR_PROP(SomeIpSignalInterfaceVersion, PT_INT)
MR_PROP(SomeIpMessageType, PT_INT)        // 0 not given, 1 ERROR .. 5 RESPONSE
MR_PROP(SomeIpSessionHandling, PT_INT)    // 0 not given, 1 active, 2 inactive
MR_PROP(SomeIpArrayLength, PT_INT)        // SIZE-OF-ARRAY-LENGTH-FIELDS
MR_PROP(SomeIpStructLength, PT_INT)       // SIZE-OF-STRUCT-LENGTH-FIELDS
MR_PROP(SomeIpUnionLength, PT_INT)        // SIZE-OF-UNION-LENGTH-FIELDS
MR_PROP(SomeIpLegacyStrings, PT_BOOL)     // IMPLEMENTS-LEGACY-STRING-SERIALIZATION
MR_PROP(E2eSignalTransformer, PT_REF)     // end-to-end: TRANSFORMER-REF
MR_PROP(E2eSignalCsErrorReaction, PT_INT)  // as SomeIpCsErrorReaction
MR_PROP(E2eSignalDataIds, PT_TEXT)        // the first DATA-IDS/DATA-ID
MR_PROP(E2eSignalDataLength, PT_INT)
MR_PROP(E2eSignalMinDataLength, PT_INT)
MR_PROP(E2eSignalMaxDataLength, PT_INT)
// component types: the internal behaviour and the implementation of atomic kinds
MR_PROP(InternalBehaviorName, PT_TEXT)       // the SWC-INTERNAL-BEHAVIOR's short name (a write renames it)
MR_PROP(InternalBehaviorAutoNamed, PT_BOOL)  // the behaviour's name follows the component type (tool data)
MR_PROP(ImplementationAutoNamed, PT_BOOL)    // the implementation's name and package follow the component type (tool data)
MR_PROP(Implementation, PT_REF)              // the SWC-IMPLEMENTATION 450 whose BEHAVIOR-REF names the behaviour (read only)
// NV data mappings 275: the union member of the RAM block element it maps (the instance reference's
// target; the element that holds the union is then its last context)
MR_PROP(NvUnionMember, PT_REF)
// communication of a system description (440-447) and the I-signal port 439
MR_PROP(SignalPortTimeout, PT_DOUBLE)  // signal port 439: TIMEOUT in seconds (the reception deadline)
MR_PROP(PduLength, PT_INT)           // I-PDU 440: LENGTH in bytes
MR_PROP(FrameLength, PT_INT)         // frame 441: FRAME-LENGTH in bytes
MR_PROP(StartPosition, PT_INT)       // placement 61, PDU-to-frame mapping 442: START-POSITION in bits
MR_PROP(PlacedPdu, PT_REF)           // PDU-to-frame mapping 442: PDU-REF
MR_PROP(TriggeredFrame, PT_REF)      // frame triggering 443: FRAME-REF
MR_PROP(TriggeredPdu, PT_REF)        // PDU triggering 444: I-PDU-REF
MR_PROP(ContextComposition, PT_REF)  // data mappings 118, 348, 437, 447 and PNC port group references 404: the system whose root composition is the context
// component types: how the implementation is delivered, 1 object code, 0 source code (the
// category of the artifacts of its implementation's code descriptor)
MR_PROP(CodeType, PT_INT)
// runnables and their points: what the generated code and the scheduling take from them
MR_PROP(CanBeInvokedConcurrently, PT_BOOL)  // runnable 39: CAN-BE-INVOKED-CONCURRENTLY
MR_PROP(MinimumStartInterval, PT_DOUBLE)    // runnable 39: MINIMUM-START-INTERVAL in seconds
MR_PROP(Timeout, PT_DOUBLE)                 // server call point 166, wait point 460: TIMEOUT in seconds
MR_PROP(WaitTrigger, PT_REF)                // wait point 460: TRIGGER-REF, the event the runnable waits for
MR_PROP(BitPosition, PT_INT)                // activation reason 324: BIT-POSITION
MR_PROP(ActivationReason, PT_REF)           // events: ACTIVATION-REASON-REPRESENTATION-REF, the reason they stand for
MR_PROP(AccessContainer, PT_INT)            // data access point 146: its container 0 DATA-READ-ACCESSS, 1 DATA-WRITE-ACCESSS,
                                            // 2 DATA-SEND-POINTS, 3 DATA-RECEIVE-POINT-BY-ARGUMENTS, 4 ...-BY-VALUES
MR_PROP(TransitionPort, PT_REF)             // mode switch event 213 on a transition: the second MODE-IREF (the mode
MR_PROP(TransitionModeGroup, PT_REF)        // entered; the first is the mode left): its port, its group prototype
MR_PROP(TransitionMode, PT_REF)             // and its mode
MR_PROP(ResultOfCall, PT_REF)               // asynchronous server call result point 464: ASYNCHRONOUS-SERVER-CALL-POINT-REF
MR_PROP(ServiceKind, PT_TEXT)               // SERVICE-KIND of port interfaces (70): the basic-software module it serves
#undef MR_PROP
