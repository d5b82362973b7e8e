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
MR_PROP(Queued, PT_BOOL)             // sender/receiver data element queued flag
MR_PROP(CalibrationAccess, PT_INT)   // 0 not accessible, 1 read-only, 2 read-write, 3 init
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
#undef MR_PROP
