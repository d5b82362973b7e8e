// Typed properties of model elements: MR_PROP(Name, Type). Which kinds have a property and
// where it lives in the element's XML is the schema's business (schema.cpp); an element answers
// E_INVALIDARG ("kind has no property ...") for a property its kind does not have.
// Types: PT_TEXT (QString), PT_INT (int), PT_BOOL (bool), PT_DOUBLE (double), PT_REF (reference).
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
MR_PROP(FirstPort, PT_REF)           // connector: provider (assembly) or inner (delegation) port
MR_PROP(FirstComponent, PT_REF)      // connector: the first port's component prototype
MR_PROP(SecondPort, PT_REF)          // connector: requester or outer port
MR_PROP(SecondComponent, PT_REF)     // connector: the second port's component prototype
MR_PROP(AccessedPort, PT_REF)        // access points and events: the port of the pair
MR_PROP(AccessedElement, PT_REF)     // access points and events: the data element / operation
MR_PROP(Queued, PT_BOOL)             // sender/receiver data element: SW-IMPL-POLICY QUEUED
MR_PROP(CalibrationAccess, PT_INT)   // 0 read-only, 1 not accessible, 2 read-write, 3 not specified
MR_PROP(DisplayFormat, PT_TEXT)      // DISPLAY-FORMAT
MR_PROP(Direction2, PT_INT)          // argument direction 0 In, 1 InOut, 2 Out (162)
MR_PROP(ErrorCode, PT_INT)           // application error code (163)
MR_PROP(Period, PT_DOUBLE)           // timing event period in seconds (36)
MR_PROP(InitialMode, PT_REF)         // mode group initial mode (210)
MR_PROP(Value, PT_INT)               // mode declaration / enumerator value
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
MR_PROP(ValueFlag, PT_BOOL)          // value specification / continuation flag (tool data)
MR_PROP(ContinuationMode, PT_INT)    // continuation mode, 1 = "..Max" (tool data)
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
MR_PROP(ServiceProxy, PT_BOOL)       // component type service-proxy flag (tool data)
MR_PROP(AttachedValueSet, PT_BOOL)   // value details 254/255: attached value given (tool data)
MR_PROP(AttachedValueText, PT_TEXT)  // value details 254/255: attached value text (tool data)
MR_PROP(FileName, PT_TEXT)           // observed service component file: file name (360)
MR_PROP(TimeStamp, PT_TEXT)          // observed service component file: last import "%Y-%m-%d_%H:%M:%S"
MR_PROP(MappedApplicationType, PT_REF)     // type map (269): the application data type
MR_PROP(MappedImplementationType, PT_REF)  // type map (269) and mode request type map (265): the implementation data type
MR_PROP(LiteralPrefix, PT_TEXT)      // included data type set (267): LITERAL-PREFIX
MR_PROP(ExtInteger, PT_INT)          // extended roles: mode group ordering CATEGORY 0 alphabetic, 1 explicit; data element (tool data)
MR_PROP(ExtText, PT_TEXT)            // extended roles: mode group ON-TRANSITION-VALUE; mode declaration (tool data)
MR_PROP(InitValue, PT_REF)           // init value constant of com specs 79/237 and blueprint init values 279
MR_PROP(AccessKind, PT_INT)          // data access point 146: 2 implicit read or write, 3 send, 4 receive by argument, 1 by value
MR_PROP(CallKind, PT_INT)            // server call point 166: 1 synchronous, 2 asynchronous
MR_PROP(ModeSwitchPointFlag, PT_BOOL)  // mode switch point 216 (tool data)
MR_PROP(MappedSignal, PT_REF)        // trigger-to-signal mapping 348 and mapped signal 90: the system signal (group)
MR_PROP(ComponentCategoryFlag1, PT_BOOL)  // component type 72: the three category flags, in this order (tool data)
MR_PROP(ComponentCategoryFlag2, PT_BOOL)
MR_PROP(ComponentCategoryFlag3, PT_BOOL)
MR_PROP(DataInterfaceFlag1, PT_BOOL)  // sender/receiver, mode and non-volatile data interfaces 70: two flags (tool data)
MR_PROP(DataInterfaceFlag2, PT_BOOL)
MR_PROP(RootComposition, PT_REF)     // ECU project 106: its ECU software composition (the root composition)
MR_PROP(EcuSignalFlag, PT_BOOL)       // signal 9: dynamic length; signal group 55: its own flag (tool data)
MR_PROP(EcuSignalEntryFlag, PT_BOOL)  // signal 9 and signal group 55 as an entry of its container: queued source (tool data)
MR_PROP(PlacedSignal, PT_REF)        // placement 61: the mapped signal (I-signal or I-signal group) it places in a PDU
MR_PROP(SignalLength, PT_INT)        // mapped signal 90: length in bits
MR_PROP(SignalType, PT_INT)          // mapped signal 90: 0 not given, 1 primitive, 2 array
MR_PROP(NvBlockSymbol, PT_TEXT)      // NV block descriptor 273: the symbol of its NvM block (tool data)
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
// transformation com spec props 395 of receiver and client/server com specs; the ten counters
// of the end-to-end form are absent (null) when not given
MR_PROP(TransformationKind, PT_INT)  // 0 user-defined, 1 end-to-end (from the element's tag)
MR_PROP(EndToEndCheckDisabled, PT_BOOL)  // DISABLE-END-TO-END-CHECK
MR_PROP(MaxDeltaCounter, PT_INT)     // MAX-DELTA-COUNTER
MR_PROP(MaxErrorStateInit, PT_INT)   // MAX-ERROR-STATE-INIT
MR_PROP(MaxErrorStateInvalid, PT_INT)  // MAX-ERROR-STATE-INVALID
MR_PROP(MaxErrorStateValid, PT_INT)  // MAX-ERROR-STATE-VALID
MR_PROP(MaxNoNewOrRepeatedData, PT_INT)  // MAX-NO-NEW-OR-REPEATED-DATA
MR_PROP(MinOkStateInit, PT_INT)      // MIN-OK-STATE-INIT
MR_PROP(MinOkStateInvalid, PT_INT)   // MIN-OK-STATE-INVALID
MR_PROP(MinOkStateValid, PT_INT)     // MIN-OK-STATE-VALID
MR_PROP(WindowSize, PT_INT)          // WINDOW-SIZE
MR_PROP(SyncCounterInit, PT_INT)     // SYNC-COUNTER-INIT
// port groups 284: outer port entries 396, inner group references 397; PNC mappings 398 and
// their port group references 399
MR_PROP(MemberPort, PT_REF)          // 396: PORT-PROTOTYPE-REF
MR_PROP(TargetPortGroup, PT_REF)     // 397, 399: TARGET-REF
MR_PROP(ContextComponent, PT_REF)    // 397: CONTEXT-REF; 399: CONTEXT-COMPONENT-REF (the component prototype)
MR_PROP(PncIdentifier, PT_INT)       // 398: PNC-IDENTIFIER
// port API options (392) and port-defined argument values (194)
MR_PROP(IndirectApi, PT_BOOL)        // INDIRECT-API
MR_PROP(EnableTakeAddress, PT_BOOL)  // ENABLE-TAKE-ADDRESS (API usage by address)
MR_PROP(TransformerErrorHandling, PT_BOOL)  // ERROR-HANDLING is TRANSFORMER-ERROR-HANDLING
// port interface elements
MR_PROP(SwImplPolicy, PT_INT)        // trigger 345: SW-IMPL-POLICY 0 none, 1 CONST, 2 FIXED, 3 MEASUREMENT-POINT, 4 QUEUED, 5 STANDARD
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
// end-to-end protections (239) and their data IDs (367)
MR_PROP(DataLength, PT_INT)          // END-TO-END-PROFILE/DATA-LENGTH in bits
// profile by END-TO-END-PROFILE/CATEGORY: 0 none; 1, 2, 10-12 PROFILE_01, _02, _04-_06; 6 any other
MR_PROP(E2EProfile, PT_INT)
#undef MR_PROP
